// Path movement requests of 500 walkers on a seeded 512 x 2048 map with
// about 25 % walls (the path benchmark's map): every frame each walker,
// already walking, asks again for a scripted walk to a tile about 60 rows
// away, as scripts and AI may do; beside the same walkers each asking once from
// standing (the cost of one fresh decision), in the same run, in ms per
// frame. A repeat toward the target the path already leads to keeps the
// path, so the ratio shows that repeats cost next to nothing.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPImage.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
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

constexpr std::int32_t kWidth = 512;
constexpr std::int32_t kHeight = 2048;
constexpr std::size_t kWalkers = 500;
constexpr std::int32_t kRowsAway = 60;
constexpr std::uint64_t kFrameMs = 16;

struct Walker {
    std::shared_ptr<NPC> npc;
    TileCoord target;
};

struct World {
    std::shared_ptr<GameManager> manager;
    std::vector<Walker> walkers;
    std::uint64_t now = 1000;
};

// Eight directions, two frames each: what the walk needs to start.
IMPImagePtr walkSprite()
{
    auto image = std::make_shared<IMPImage>();
    image->directions = 8;
    image->interval = 100;
    image->frames.resize(16);
    return image;
}

World makeWorld()
{
    World world;
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    world.manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));

    std::mt19937 random(25);
    std::bernoulli_distribution wall(0.25);
    const auto isWall = [&](std::int32_t, std::int32_t) { return wall(random); };
    std::shared_ptr<MapData> ground = BenchMaps::walledGround(kWidth, kHeight, isWall);
    Map& map = *world.manager->map();
    BenchMaps::commitGround(map, std::move(ground), kWidth, kHeight);

    // Walkers on free tiles of the upper half, each with a free target
    // about 60 rows below it.
    std::uniform_int_distribution<std::int32_t> column(8, kWidth - 9);
    std::uniform_int_distribution<std::int32_t> row(8, kHeight / 2);
    const IMPImagePtr sprite = walkSprite();
    while (world.walkers.size() < kWalkers) {
        const TileCoord tile{column(random), row(random)};
        const TileCoord target{tile.x, tile.y + kRowsAway};
        if (!map.isWalkable(tile) || !map.isWalkable(target))
            continue;
        auto npc = std::make_shared<NPC>();
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->actionResources[2].image = sprite;
        npc->actionResources[0].image = sprite;
        // A scripted walk: its searches may expand 16384 tiles, so the far
        // targets are found.
        npc->Kind = 6;
        npc->scriptMoveActive = true;
        world.manager->npcManager()->addNpc(npc, false);
        world.walkers.push_back({npc, target});
    }
    return world;
}

World& world()
{
    static World made = makeWorld();
    return made;
}

// Every walker's clock moves one frame on, so a failure gate opens again
// after five frames as in the game.
void nextFrame(World& w)
{
    w.now += kFrameMs;
    for (Walker& walker : w.walkers)
        walker.npc->setTime(w.now);
}

void BM_RepeatedWalkRequests(benchmark::State& state)
{
    World& w = world();
    for (Walker& walker : w.walkers) {
        walker.npc->stand();
        walker.npc->walkTo(walker.target);
        walker.npc->stepState = 1;  // in the first half of a step
    }
    std::int64_t walking = 0;
    for (auto _ : state) {
        nextFrame(w);
        for (Walker& walker : w.walkers)
            walker.npc->walkTo(walker.target);
    }
    for (const Walker& walker : w.walkers)
        walking += NPCActionKind::isWalkKind(walker.npc->actionKind) ? 1 : 0;
    state.counters["walking"] = static_cast<double>(walking);
}

void BM_SingleWalkRequestBaseline(benchmark::State& state)
{
    World& w = world();
    std::int64_t walking = 0;
    for (auto _ : state) {
        nextFrame(w);
        for (Walker& walker : w.walkers) {
            walker.npc->stand();
            walker.npc->walkTo(walker.target);
        }
    }
    for (const Walker& walker : w.walkers)
        walking += NPCActionKind::isWalkKind(walker.npc->actionKind) ? 1 : 0;
    state.counters["walking"] = static_cast<double>(walking);
}

BENCHMARK(BM_RepeatedWalkRequests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleWalkRequestBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("NPC movement benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"walk re-requested while walking / requested once", "BM_RepeatedWalkRequests",
         "BM_SingleWalkRequestBaseline"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    world().manager.reset();
    world().walkers.clear();
    engine.shutdown();
    return result;
}
