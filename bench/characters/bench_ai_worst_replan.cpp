// The worst combat re-plan: every target stands in a pocket closed to
// walking by a ring of tiles that stop walkers but not sight (barrier 0x40),
// on the AI benchmark's seeded 256 x 256 map with about 20 % walls, so that
// each stand tile of every attack option lies inside the ring and each
// reachability search of the plan runs to the search limit (16,384
// expansions) before it fails. 20 such characters re-plan; per think the
// mean, 99th percentile and largest time and the expansions, beside one
// findPath from the same character to its target with the same limit, which
// fails the same way, in the same run. Aim: one think within 1 ms.

#include "AiBenchWorld.h"
#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "engine/sprites/IMPImage.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "npc/magicuse/MagicReach.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"
#include "world/pathfinding/PathSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace ai_bench;

constexpr std::int32_t kPocketRadius = 6;
constexpr std::size_t kPocketFighters = 20;

World makePocketWorld()
{
    World world;
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    world.manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
    std::shared_ptr<MapData> ground = BenchMaps::openGround(kSide, kSide);
    std::mt19937 random(20);
    std::bernoulli_distribution wall(0.2);
    for (std::int32_t y = 0; y < kSide; ++y)
        for (std::int32_t x = 0; x < kSide; ++x)
            if (wall(random))
                BenchMaps::setBarrier(*ground, x, y, 0x80);
    // Pockets on a grid, each in a cleared band where its character stands.
    std::vector<TileCoord> pockets;
    for (std::int32_t y = 32; y + 32 < kSide && pockets.size() < kPocketFighters; y += 48)
        for (std::int32_t x = 24; x + 24 < kSide && pockets.size() < kPocketFighters; x += 40)
            pockets.push_back({x, y});
    const std::int32_t band = kPocketRadius + 3;
    for (const TileCoord centre : pockets)
        for (std::int32_t y = centre.y - 2 * band; y <= centre.y + 2 * band; ++y)
            for (std::int32_t x = centre.x - band; x <= centre.x + band; ++x) {
                const std::int32_t distance = tileStepDistance({x, y}, centre);
                if (distance == kPocketRadius)
                    BenchMaps::setBarrier(*ground, x, y, 0x40);
                else if (distance <= band)
                    BenchMaps::setBarrier(*ground, x, y, 0);
            }
    BenchMaps::commitGround(*world.manager->map(), std::move(ground), kSide, kSide);
    const IMPImagePtr sprite = benchSprite();
    const std::vector<AttackOption> options = {benchOption(benchMagic("blow.ini", 1, 0, 0), 1, 0),
                                               benchOption(benchMagic("bolt.ini", 8, 0, 16), 0, 1),
                                               benchOption(benchMagic("cross.ini", 11, 2, 0), 0, 2)};
    for (const TileCoord centre : pockets) {
        // Outside the ring, in the cleared band below the pocket.
        auto npc = benchCharacter(world, {centre.x, centre.y + 2 * (kPocketRadius + 2)}, 1, sprite);
        npc->attackOptions = options;
        auto target = benchCharacter(world, centre, 0, sprite);
        world.fighters.push_back({npc, target, centre, centre});
    }
    return world;
}

World& pocketWorld()
{
    static World made = makePocketWorld();
    return made;
}

void setClock(World& world, std::uint64_t now)
{
    world.now = now;
    for (Fighter& fighter : world.fighters) {
        fighter.npc->setTime(now);
        fighter.target->setTime(now);
    }
}

// One think: engage, then the combat step.
void reportMax(benchmark::State& state, const Samples& samples)
{
    if (!samples.micros.empty())
        state.counters["max_us"] = *std::max_element(samples.micros.begin(), samples.micros.end());
}

void BM_ReplanThinkUnreachable(benchmark::State& state)
{
    World& world = pocketWorld();
    Samples samples;
    for (auto _ : state) {
        state.PauseTiming();
        for (Fighter& fighter : world.fighters)
            fighter.npc->actionPlan.reset();
        setClock(world, world.now + 1);
        state.ResumeTiming();
        for (Fighter& fighter : world.fighters)
            sample(world, samples, [&] { think(fighter); });
    }
    reportMax(state, samples);
    reportThinks(state, samples);
    std::size_t seeing = 0;
    for (Fighter& fighter : world.fighters)
        seeing += fighter.npc->canSeeTile(fighter.home) ? 1 : 0;
    state.counters["seeing"] = static_cast<double>(seeing);
}

void BM_FindPathUnreachable(benchmark::State& state)
{
    World& world = pocketWorld();
    const Map& map = *world.manager->map();
    Samples samples;
    for (auto _ : state)
        for (Fighter& fighter : world.fighters)
            sample(world, samples, [&] {
                benchmark::DoNotOptimize(map.findPath(fighter.npc->tile(), fighter.home, 8, 16384));
            });
    reportMax(state, samples);
    reportThinks(state, samples);
}

BENCHMARK(BM_ReplanThinkUnreachable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathUnreachable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("worst re-plan benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"20 worst re-plans / 20 unreachable findPath", "BM_ReplanThinkUnreachable", "BM_FindPathUnreachable"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    if (const std::optional<double> replan = reporter.seconds("BM_ReplanThinkUnreachable"))
        std::printf("worst re-plan, one think: %.3f ms (the 20 thinks' mean), aim 1 ms\n",
                    *replan / static_cast<double>(kPocketFighters) * 1000.0);
    pocketWorld().fighters.clear();
    pocketWorld().manager.reset();
    engine.shutdown();
    return result;
}
