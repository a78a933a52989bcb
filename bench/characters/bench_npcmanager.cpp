// The NPC manager's interaction search: interactionCandidates from the
// centre of a 256 x 256 map crossed by walls with gaps, with 200 script
// characters around it, at radius 10 and 20; beside one plain breadth-first
// search of the same window over the same map (the walk a single candidate
// may need), measured in the same run.
//
// Also the combat think of every fighter of a crowd, as the characters'
// update pass runs it (the target scan through the manager's index, checked
// against the list at each pass) beside the same thinks outside a pass (the scan walks
// the list): 500 characters in a 20 x 50 block, as in the world frame, and
// 4096 over a 128 x 128 map.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kSize = 256;
constexpr std::size_t kCharacters = 200;
constexpr TileCoord kCentre{128, 128};

// Walls on every sixth column, open for two rows in every ten, so that most
// walks must go round them.
bool isWall(std::int32_t x, std::int32_t y)
{
    return x % 6 == 3 && y % 10 >= 2;
}

std::shared_ptr<GameManager> makeWorld()
{
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    auto world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));

    std::shared_ptr<MapData> ground = BenchMaps::walledGround(kSize, kSize, isWall);
    BenchMaps::commitGround(*world->map(), std::move(ground), kSize, kSize);

    // Script characters on free tiles of a 48 x 96 block round the centre,
    // which holds the radius-20 window.
    std::mt19937 random(101);
    std::uniform_int_distribution<std::int32_t> column(kCentre.x - 24, kCentre.x + 23);
    std::uniform_int_distribution<std::int32_t> row(kCentre.y - 48, kCentre.y + 47);
    std::size_t added = 0;
    while (added < kCharacters) {
        const TileCoord tile{column(random), row(random)};
        if (isWall(tile.x, tile.y) || tile == kCentre)
            continue;
        auto npc = std::make_shared<NPC>();
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->ScriptFile = "talk.txt";
        world->npcManager()->addNpc(npc, false);
        ++added;
    }
    return world;
}

std::shared_ptr<GameManager>& world()
{
    static std::shared_ptr<GameManager> made = makeWorld();
    return made;
}

void BM_InteractionCandidates(benchmark::State& state)
{
    const auto radius = static_cast<std::int32_t>(state.range(0));
    const NPCManager& manager = *world()->npcManager();
    std::size_t found = 0;
    for (auto _ : state) {
        found = manager.interactionCandidates(kCentre, radius).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["near"] = static_cast<double>(manager.interactableNpcsNear(kCentre, radius).size());
}

// One breadth-first search over the same window, depth at most the radius,
// with the map's own step test: what a single unreachable candidate costs.
void BM_PlainWindowSearchBaseline(benchmark::State& state)
{
    const auto radius = static_cast<std::int32_t>(state.range(0));
    const Map& map = *world()->map();
    const std::int32_t left = kCentre.x - radius - 1;
    const std::int32_t top = kCentre.y - 2 * radius;
    const std::int32_t width = 2 * radius + 3;
    const std::int32_t height = 4 * radius + 1;
    std::vector<bool> visited;
    std::size_t reached = 0;
    for (auto _ : state) {
        visited.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
        const auto mark = [&](TileCoord t) {
            const std::int32_t c = t.x - left;
            const std::int32_t r = t.y - top;
            if (c < 0 || r < 0 || c >= width || r >= height)
                return false;
            const auto slot =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c);
            if (visited[slot])
                return false;
            visited[slot] = true;
            return true;
        };
        std::deque<std::pair<TileCoord, std::int32_t>> queue{{kCentre, 0}};
        mark(kCentre);
        reached = 0;
        while (!queue.empty()) {
            const auto [tile, depth] = queue.front();
            queue.pop_front();
            ++reached;
            if (depth >= radius)
                continue;
            for (int direction = 0; direction < 8; ++direction)
                if (map.canStep(tile, direction) && mark(neighborTile(tile, direction)))
                    queue.emplace_back(neighborTile(tile, direction), depth + 1);
        }
        benchmark::DoNotOptimize(reached);
    }
    state.counters["tiles"] = static_cast<double>(reached);
}

// A fighter that stands still: it chooses but neither walks nor strikes.
class StandingFighter : public NPC {
public:
    bool engageTarget(const std::shared_ptr<GameElement>&) override { return true; }
    bool combatStep() override { return true; }
    std::int32_t walkToWithin(TileCoord, std::int32_t, bool) override { return 0; }
    std::int32_t walkAlongPath(TileCoord, std::int32_t) override { return 0; }
};

constexpr std::int32_t kCrowdSide = 128;

// The world frame's crowd: the first 500 in a 20 x 50 block, the rest over
// the whole map; two thirds fight in two groups split down the middle.
std::shared_ptr<GameManager> makeCrowd(std::size_t count)
{
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    auto made = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
    std::shared_ptr<MapData> ground = BenchMaps::openGround(kCrowdSide, kCrowdSide);
    BenchMaps::commitGround(*made->map(), std::move(ground), kCrowdSide, kCrowdSide);
    for (std::size_t i = 0; i < count; ++i) {
        auto npc = std::make_shared<StandingFighter>();
        const auto slot = static_cast<std::int32_t>(i);
        const bool inView = i < 500;
        const std::int32_t width = inView ? 20 : kCrowdSide;
        npc->tileX = (inView ? kCrowdSide / 2 - 10 : 0) + (slot * 2) % width;
        npc->tileY = (inView ? kCrowdSide / 2 - 25 : 0) + ((slot * 2) / width) % (inView ? 50 : kCrowdSide);
        if (i % 3 != 0) {
            npc->Kind = NPCKind::Fighter;
            npc->Relation = NPCRelation::Enemy;
            npc->Group = npc->tileX < kCrowdSide / 2 ? 1 : 2;
        }
        made->npcManager()->addNpc(npc, false);
    }
    return made;
}

void thinkAll(benchmark::State& state, bool inPass)
{
    std::shared_ptr<GameManager> crowd = makeCrowd(static_cast<std::size_t>(state.range(0)));
    NPCManager& manager = *crowd->npcManager();
    const NPCManager::NpcList fighters = manager.npcs();
    std::size_t engaged = 0;
    for (auto _ : state) {
        if (inPass)
            manager.afterTimeUpdate();
        engaged = 0;
        for (const std::shared_ptr<NPC>& npc : fighters)
            engaged += manager.runCombatAI(npc) ? 1 : 0;
        benchmark::DoNotOptimize(engaged);
    }
    state.counters["engaged"] = static_cast<double>(engaged);
    manager.clear(true);
}

void BM_CombatThinkInPass(benchmark::State& state)
{
    thinkAll(state, true);
}

void BM_CombatThinkListWalkBaseline(benchmark::State& state)
{
    thinkAll(state, false);
}

BENCHMARK(BM_CombatThinkInPass)->Arg(500)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CombatThinkListWalkBaseline)->Arg(500)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InteractionCandidates)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWindowSearchBaseline)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("NPC manager benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"interaction candidates r10 / one plain window search", "BM_InteractionCandidates/10",
         "BM_PlainWindowSearchBaseline/10"},
        {"interaction candidates r20 / one plain window search", "BM_InteractionCandidates/20",
         "BM_PlainWindowSearchBaseline/20"},
        {"500 combat thinks in the pass / walking the list", "BM_CombatThinkInPass/500",
         "BM_CombatThinkListWalkBaseline/500"},
        {"4096 combat thinks in the pass / walking the list", "BM_CombatThinkInPass/4096",
         "BM_CombatThinkListWalkBaseline/4096"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    world().reset();
    engine.shutdown();
    return result;
}
