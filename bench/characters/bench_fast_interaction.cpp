// The touch controls' fast interaction list, refilled every frame:
// GameController::refreshFastInteractionList from the middle of a 128 x 128
// open map with 4,096 characters (talking characters and hostile fighters,
// half of each) and 4,096 objects with a script scattered up to 24 tiles
// around the player, so that a handful stand within its 3 steps. Beside a
// plain loop computing the tile distance of every character and object
// from the same origin and keeping those within the 3 steps, measured in
// the same run.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "InteractionBenchWorld.h"

#include "game/GameController.h"
#include "npc/core/NPCKinds.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using interaction_bench::kCentre;

constexpr std::size_t kEach = 4096;
constexpr std::int32_t kSpread = 24;
constexpr std::int32_t kRange = 3;

std::shared_ptr<GameManager> makeFastListWorld()
{
    auto world = interaction_bench::makeWorld([](std::int32_t, std::int32_t) { return false; });
    std::mt19937 random(181);
    std::uniform_int_distribution<std::int32_t> offset(-kSpread, kSpread);
    const auto nearTile = [&] {
        for (;;) {
            const TileCoord tile{kCentre.x + offset(random), kCentre.y + offset(random)};
            if (!(tile == kCentre))
                return tile;
        }
    };
    for (std::size_t i = 0; i < kEach; ++i) {
        const bool talker = i % 2 == 0;
        interaction_bench::addCharacter(*world, nearTile(), talker ? "villager" : "bandit",
                                        talker ? 0 : NPCKind::Fighter,
                                        talker ? NPCRelation::Friend : NPCRelation::Enemy);
    }
    for (std::size_t i = 0; i < kEach; ++i)
        interaction_bench::listedObjects(*world).add(nearTile(), "chest");
    return world;
}

std::shared_ptr<GameManager>& fastListWorld()
{
    static std::shared_ptr<GameManager> made = makeFastListWorld();
    return made;
}

void BM_FastInteractionList(benchmark::State& state)
{
    GameManager& world = *fastListWorld();
    GameController& controller = *world.gameController();
    for (auto _ : state) {
        controller.refreshFastInteractionList();
        benchmark::DoNotOptimize(world.fastInteractionList.data());
    }
    state.counters["listed"] = static_cast<double>(world.fastInteractionList.size());
}

// The tile distance of every character and object from the same origin,
// counting those within the 3 steps.
void BM_PlainDistanceScanBaseline(benchmark::State& state)
{
    interaction_bench::runPlainDistanceLoop(state, *fastListWorld(), kRange);
}

BENCHMARK(BM_FastInteractionList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDistanceScanBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("fast interaction benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"fast interaction list / plain distance scan", "BM_FastInteractionList", "BM_PlainDistanceScanBaseline"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    fastListWorld().reset();
    engine.shutdown();
    return result;
}
