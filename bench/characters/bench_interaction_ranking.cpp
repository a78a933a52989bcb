// The interaction ranking the gamepad and touch buttons ask for:
// GameManager::rankInteractionTargets from the middle of a 128 x 128 map
// crossed by walls with gaps, over 4,096 characters (enemy fighters with a
// script, so every one counts for talk and for attack) and 4,096 objects
// with a script, up to 20 steps away; in mode 0 (talk or use: characters
// and objects) and mode 2 (attack: characters in sight only). Beside a
// plain loop computing the same tile distances over both lists and keeping
// those within the 20 steps, measured in the same run.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "game/GameManager.h"
#include "game/interaction/InteractionRanking.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kSize = 128;
constexpr std::size_t kEach = 4096;
constexpr TileCoord kCentre{64, 64};
constexpr std::int32_t kMaxSteps = 20;
constexpr std::int32_t kCloseRange = 2;

// Walls on every sixth column, open for two rows in every ten: some
// characters stand out of sight.
bool isRankingWall(std::int32_t x, std::int32_t y)
{
    return x % 6 == 3 && y % 10 >= 2;
}

class ListedObjects : public ObjectManager {
public:
    void add(TileCoord tile)
    {
        auto object = std::make_shared<Object>();
        object->ScriptFile = "use.txt";
        object->setTilePosition(tile.x, tile.y);
        listObject(object);
    }
};

std::shared_ptr<GameManager> makeRankingWorld()
{
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    factories.objectManager = [] { return std::make_shared<ListedObjects>(); };
    auto world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));

    PreparedMap prepared;
    prepared.mapData = BenchMaps::openGround(kSize, kSize);
    for (std::int32_t y = 0; y < kSize; ++y)
        for (std::int32_t x = 0; x < kSize; ++x)
            if (isRankingWall(x, y))
                BenchMaps::setBarrier(*prepared.mapData, x, y, 0x80);
    prepared.occupancy.resize(kSize, kSize);
    prepared.tileSets = std::make_shared<MapMpc>();
    prepared.tileSetsReady = true;
    world->map()->commitPreparedMap(std::move(prepared), {}, {});
    world->player()->moveToTile(kCentre, true, false);

    std::mt19937 random(176);
    std::uniform_int_distribution<std::int32_t> coordinate(0, kSize - 1);
    const auto freeTile = [&] {
        for (;;) {
            const TileCoord tile{coordinate(random), coordinate(random)};
            if (!isRankingWall(tile.x, tile.y) && !(tile == kCentre))
                return tile;
        }
    };
    for (std::size_t i = 0; i < kEach; ++i) {
        auto npc = std::make_shared<NPC>();
        const TileCoord tile = freeTile();
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->Kind = NPCKind::Fighter;
        npc->Relation = NPCRelation::Enemy;
        npc->ScriptFile = "talk.txt";
        world->npcManager()->addNpc(npc, false);
    }
    auto& objects = static_cast<ListedObjects&>(*world->objectManager());
    for (std::size_t i = 0; i < kEach; ++i)
        objects.add(freeTile());
    return world;
}

std::shared_ptr<GameManager>& rankingWorld()
{
    static std::shared_ptr<GameManager> made = makeRankingWorld();
    return made;
}

void BM_RankInteractionTargets(benchmark::State& state)
{
    const auto mode = static_cast<std::int32_t>(state.range(0));
    GameManager& world = *rankingWorld();
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<InteractionCandidate> ranked = world.rankInteractionTargets(mode, kMaxSteps, kCloseRange, {});
        found = ranked.size();
        benchmark::DoNotOptimize(ranked.data());
    }
    state.counters["ranked"] = static_cast<double>(found);
}

// The tile distance of every character and object from the same origin,
// keeping the count of those within reach of the search.
void BM_PlainDistanceLoopBaseline(benchmark::State& state)
{
    GameManager& world = *rankingWorld();
    const NPCManager::NpcList& npcs = world.npcManager()->npcs();
    const std::vector<std::shared_ptr<Object>>& objects = world.objectManager()->objects();
    std::size_t within = 0;
    for (auto _ : state) {
        within = 0;
        for (const std::shared_ptr<NPC>& npc : npcs)
            within += tileStepDistance(kCentre, npc->tile()) <= kMaxSteps ? 1 : 0;
        for (const std::shared_ptr<Object>& object : objects)
            within += tileStepDistance(kCentre, object->tile()) <= kMaxSteps ? 1 : 0;
        benchmark::DoNotOptimize(within);
    }
    state.counters["within"] = static_cast<double>(within);
}

BENCHMARK(BM_RankInteractionTargets)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDistanceLoopBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("interaction ranking benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"ranking, talk (characters and objects) / plain distance loop", "BM_RankInteractionTargets/0",
         "BM_PlainDistanceLoopBaseline"},
        {"ranking, attack (characters in sight) / plain distance loop", "BM_RankInteractionTargets/2",
         "BM_PlainDistanceLoopBaseline"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    rankingWorld().reset();
    engine.shutdown();
    return result;
}
