// The effect manager's per-frame cost and its part in path searches.
//
// One frame's passes (time pass, start-of-frame bookkeeping, update pass,
// the manager's own update with its removal pass) over 1,000 and 4,000
// idle effects, beside a plain loop over as many shared pointers copied
// and touched the same way: the frame should stay linear, its ratio to the
// plain loop not growing from 1,000 to 4,000.
//
// The long path of the path-finding benchmark (seeded 512 x 2048 map, about
// 25 % walls) with 1,000 effects listed, 100 of them solid, beside the same
// search with no effect, in the same run: every tile the search tests asks
// the manager whether an effect blocks it. Aim: within 1.5 times.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"
#include "EffectSceneBuilder.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/pathfinding/PathSearch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr TileCoord kStart{256, 8};
constexpr TileCoord kFar{300, 2040};

std::shared_ptr<Magic> idleMagic(std::int32_t solid)
{
    std::shared_ptr<Magic> magic = TestSupport::generatedMagic(solid ? "bench/solid.ini" : "bench/idle.ini", 1);
    magic->Solid = solid;
    return magic;
}

// 1,000 effects over the map's tiles in a scatter that keeps them off the
// long path's ends; every tenth is solid.
std::vector<std::shared_ptr<Effect>> scatteredEffects(int count, std::int32_t width, std::int32_t height)
{
    TestSupport::EffectScene plain;
    plain.withMagic(idleMagic(0)).build(count, nullptr);
    std::shared_ptr<Magic> solid = idleMagic(1);
    std::mt19937 random(63);
    std::uniform_int_distribution<std::int32_t> column(0, width - 1);
    std::uniform_int_distribution<std::int32_t> row(0, height - 1);
    for (int i = 0; i < count; ++i) {
        Effect& effect = *plain.effects[static_cast<std::size_t>(i)];
        if (i % 10 == 0) {
            effect.setMagic(solid, nullptr);
            effect.startFlight();
        }
        effect.tileX = column(random);
        effect.tileY = row(random);
    }
    return plain.effects;
}

struct World {
    std::shared_ptr<GameManager> manager;
    std::shared_ptr<EffectManager> effects;

    World()
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = [] { return std::make_shared<Map>(); };
        manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
        effects = manager->effectManager();
        std::mt19937 random(25);
        std::bernoulli_distribution wall(0.25);
        const auto isWall = [&](std::int32_t, std::int32_t) { return wall(random); };
        std::shared_ptr<MapData> ground = BenchMaps::walledGround(512, 2048, isWall);
        for (const TileCoord end : {kStart, kFar}) {
            BenchMaps::setBarrier(*ground, end.x, end.y, 0);
            for (int d = 0; d < 8; ++d) {
                const TileCoord n = neighborTile(end, d);
                BenchMaps::setBarrier(*ground, n.x, n.y, 0);
            }
        }
        BenchMaps::commitGround(*manager->map(), std::move(ground), 512, 2048);
    }
};

World& world()
{
    static World made;
    return made;
}

// The passes of one frame as the element tree runs them for the manager.
void managerFrame(EffectManager& manager)
{
    manager.childDelta = 16;
    const auto timed = manager.children;
    for (const auto& child : timed)
        if (manager.acceptsChild(child))
            child->updateTime();
    manager.afterTimeUpdate();
    const auto updated = manager.children;
    for (const auto& child : updated)
        if (manager.acceptsChild(child))
            child->update();
    manager.update();
}

void BM_ManagerFrame(benchmark::State& state)
{
    EffectManager& manager = *world().effects;
    manager.freeResource();
    for (const auto& effect : scatteredEffects(static_cast<int>(state.range(0)), 512, 2048)) {
        // Idle: waiting for a start that never comes, so that no flight
        // ends and the list keeps its size.
        effect->Doing = 2;
        effect->WaitTime = ~std::uint64_t{0};
        manager.addEffect(effect);
    }
    for (auto _ : state)
        managerFrame(manager);
    if (manager.effects().size() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("effects were removed");
    manager.freeResource();
}

// The floor: the two copied child lists and two virtual calls per entry.
void BM_SharedPointerLoop(benchmark::State& state)
{
    std::vector<std::shared_ptr<Element>> list;
    for (int i = 0; i < state.range(0); ++i)
        list.push_back(std::make_shared<Element>());
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const auto walked = list;
            for (const auto& element : walked)
                benchmark::DoNotOptimize(element->time());
        }
    }
}

void runLongPath(benchmark::State& state, int effectCount)
{
    EffectManager& manager = *world().effects;
    manager.freeResource();
    for (const auto& effect : scatteredEffects(effectCount, 512, 2048))
        manager.addEffect(effect);
    const MapPassability view = world().manager->map()->passability();
    std::size_t tiles = 0;
    for (auto _ : state) {
        const PathFinding::TilePath path = PathFinding::findPath(view, kStart, kFar, 8, -1, nullptr);
        tiles = path.size();
        benchmark::DoNotOptimize(tiles);
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    manager.freeResource();
}

void BM_LongPathWithEffects(benchmark::State& state)
{
    runLongPath(state, 1000);
}

void BM_LongPathWithoutEffects(benchmark::State& state)
{
    runLongPath(state, 0);
}

}  // namespace

BENCHMARK(BM_ManagerFrame)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedPointerLoop)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongPathWithoutEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongPathWithEffects)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("effect manager benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"manager frame / shared pointer loop, 1,000", "BM_ManagerFrame/1000", "BM_SharedPointerLoop/1000"},
        {"manager frame / shared pointer loop, 4,000", "BM_ManagerFrame/4000", "BM_SharedPointerLoop/4000"},
        // The plain loop itself grows faster than 4 times once 4,000
        // objects leave the cache, so linear shows as a ratio to it that
        // does not grow.
        {"manager frame 4,000 / 1,000 effects", "BM_ManagerFrame/4000", "BM_ManagerFrame/1000"},
        {"long path with 1,000 effects / without", "BM_LongPathWithEffects", "BM_LongPathWithoutEffects", 1.5},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    world().effects.reset();
    world().manager.reset();
    engine.shutdown();
    return result;
}
