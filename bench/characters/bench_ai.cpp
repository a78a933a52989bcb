// The combat think of computer characters on a seeded 256 x 256 map with
// about 20 % walls: 100 and 500 characters in two hostile sides, each with
// three attack options (a melee blow, a flying magic and a diagonal-line
// area magic) and a target in sight. Per think: the steady think (a plan
// younger than 2 s is refreshed and carried out) and the re-plan (the
// target moved 4 tiles), with mean and 99th-percentile times; beside them,
// in the same run, one Map::findPath (limit 16384) between the same tiles
// and one canSeeTile. Each also counts the A* expansions it made (mean
// and 99th percentile per think or search). The summary ends with the think share of a 16.7 ms
// frame for 500 characters thinking every 80 ms and re-planning every 2 s.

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

World makeWorld(std::size_t count)
{
    World world;
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    world.manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
    prepareMap(world);
    Map& map = *world.manager->map();
    const IMPImagePtr sprite = benchSprite();
    const std::vector<AttackOption> options = {benchOption(benchMagic("blow.ini", 1, 0, 0), 1, 0),
                                               benchOption(benchMagic("bolt.ini", 8, 0, 16), 0, 1),
                                               benchOption(benchMagic("cross.ini", 11, 2, 0), 0, 2)};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> coordinate(16, kSide - 17);
    std::uniform_int_distribution<std::int32_t> offset(-5, 5);
    while (world.fighters.size() < count) {
        const TileCoord tile{coordinate(random), coordinate(random)};
        const TileCoord home{tile.x + offset(random), tile.y + 2 * offset(random)};
        const TileCoord movedTo{home.x, home.y + 8};  // 4 steps straight down
        if (!map.isWalkable(tile) || !map.isWalkable(home) || tile == home)
            continue;
        auto npc = benchCharacter(world, tile, 1, sprite);
        if (!npc->canSeeTile(home)) {
            world.manager->npcManager()->removeNpc(npc);
            continue;
        }
        npc->attackOptions = options;
        auto target = benchCharacter(world, home, 0, sprite);
        world.fighters.push_back({npc, target, home, movedTo});
    }
    return world;
}

World& worldOf(std::size_t count)
{
    static World small = makeWorld(100);
    static World large = makeWorld(500);
    return count == 100 ? small : large;
}

void setClock(World& world, std::uint64_t now)
{
    world.now = now;
    for (Fighter& fighter : world.fighters) {
        fighter.npc->setTime(now);
        fighter.target->setTime(now);
    }
}

void placeTarget(Fighter& fighter, TileCoord tile)
{
    fighter.target->tileX = tile.x;
    fighter.target->tileY = tile.y;
}

// One think: engage, then the combat step.
void BM_SteadyThink(benchmark::State& state)
{
    World& world = worldOf(static_cast<std::size_t>(state.range(0)));
    for (Fighter& fighter : world.fighters) {
        placeTarget(fighter, fighter.home);
        fighter.npc->actionPlan.reset();
    }
    setClock(world, world.now + 5000);
    for (Fighter& fighter : world.fighters)
        think(fighter);  // makes the plans
    Samples samples;
    std::uint64_t now = world.now;
    for (auto _ : state) {
        now += 1;  // the plans stay younger than 2 s
        setClock(world, now);
        for (Fighter& fighter : world.fighters)
            sample(world, samples, [&] { think(fighter); });
    }
    reportThinks(state, samples);
}

void BM_ReplanThink(benchmark::State& state)
{
    World& world = worldOf(static_cast<std::size_t>(state.range(0)));
    Samples samples;
    bool moved = false;
    for (auto _ : state) {
        state.PauseTiming();
        moved = !moved;
        for (Fighter& fighter : world.fighters) {
            placeTarget(fighter, fighter.home);
            fighter.npc->actionPlan.reset();
        }
        setClock(world, world.now + 1);
        for (Fighter& fighter : world.fighters)
            think(fighter);
        for (Fighter& fighter : world.fighters)
            placeTarget(fighter, fighter.movedTo);
        setClock(world, world.now + 1);
        state.ResumeTiming();
        for (Fighter& fighter : world.fighters)
            sample(world, samples, [&] { think(fighter); });
    }
    reportThinks(state, samples);
}

void BM_FindPathBaseline(benchmark::State& state)
{
    World& world = worldOf(static_cast<std::size_t>(state.range(0)));
    const Map& map = *world.manager->map();
    Samples samples;
    for (auto _ : state)
        for (Fighter& fighter : world.fighters)
            sample(world, samples, [&] {
                benchmark::DoNotOptimize(map.findPath(fighter.npc->tile(), fighter.movedTo, 8, 16384));
            });
    reportThinks(state, samples);
}

void BM_CanSeeTileBaseline(benchmark::State& state)
{
    World& world = worldOf(static_cast<std::size_t>(state.range(0)));
    Samples samples;
    for (auto _ : state)
        for (Fighter& fighter : world.fighters)
            sample(world, samples, [&] { benchmark::DoNotOptimize(fighter.npc->canSeeTile(fighter.home)); });
    reportThinks(state, samples);
}

BENCHMARK(BM_SteadyThink)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplanThink)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathBaseline)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanSeeTileBaseline)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("AI benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"500 steady thinks / 500 findPath", "BM_SteadyThink/500", "BM_FindPathBaseline/500"},
        {"500 re-plans / 500 findPath", "BM_ReplanThink/500", "BM_FindPathBaseline/500"},
        {"500 steady thinks / 500 canSeeTile", "BM_SteadyThink/500", "BM_CanSeeTileBaseline/500"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    // 500 characters thinking every 80 ms and re-planning every 2 s: per
    // 16.7 ms frame, 500 x 16.7 / 80 thinks, of which 1 in 25 re-plans.
    const std::optional<double> steady = reporter.seconds("BM_SteadyThink/500");
    const std::optional<double> replan = reporter.seconds("BM_ReplanThink/500");
    if (steady && replan) {
        const double thinksPerFrame = 500.0 * 16.7 / 80.0;
        const double perThink = (*steady / 500.0) * 24.0 / 25.0 + (*replan / 500.0) / 25.0;
        const double frameMs = thinksPerFrame * perThink * 1000.0;
        std::printf("think share of a 16.7 ms frame (500 characters): %.3f ms (%.1f %%), aim 1 ms\n", frameMs,
                    100.0 * frameMs / 16.7);
    }
    worldOf(100).fighters.clear();
    worldOf(500).fighters.clear();
    worldOf(100).manager.reset();
    worldOf(500).manager.reset();
    engine.shutdown();
    return result;
}
