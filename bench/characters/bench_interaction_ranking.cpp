// The interaction ranking the gamepad and touch buttons ask for:
// GameManager::rankInteractionTargets from the middle of a 128 x 128 map
// crossed by walls with gaps, over 4,096 characters (enemy fighters with a
// script, so every one counts for talk and for attack) and 4,096 objects
// with a script, up to 20 steps away; in mode 0 (talk or use: characters
// and objects) and mode 2 (attack: characters in sight only). Beside a
// plain loop computing the same tile distances over both lists and keeping
// those within the 20 steps, measured in the same run.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "InteractionBenchWorld.h"

#include "game/interaction/InteractionRanking.h"
#include "npc/core/NPCKinds.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using interaction_bench::kCentre;
using interaction_bench::kSize;

constexpr std::size_t kEach = 4096;
constexpr std::int32_t kMaxSteps = 20;
constexpr std::int32_t kCloseRange = 2;

// Walls on every sixth column, open for two rows in every ten: some
// characters stand out of sight.
bool isRankingWall(std::int32_t x, std::int32_t y)
{
    return x % 6 == 3 && y % 10 >= 2;
}

std::shared_ptr<GameManager> makeRankingWorld()
{
    auto world = interaction_bench::makeWorld(isRankingWall);
    std::mt19937 random(176);
    std::uniform_int_distribution<std::int32_t> coordinate(0, kSize - 1);
    const auto freeTile = [&] {
        for (;;) {
            const TileCoord tile{coordinate(random), coordinate(random)};
            if (!isRankingWall(tile.x, tile.y) && !(tile == kCentre))
                return tile;
        }
    };
    for (std::size_t i = 0; i < kEach; ++i)
        interaction_bench::addCharacter(*world, freeTile(), "", NPCKind::Fighter, NPCRelation::Enemy);
    for (std::size_t i = 0; i < kEach; ++i)
        interaction_bench::listedObjects(*world).add(freeTile(), "");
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
    interaction_bench::runPlainDistanceLoop(state, *rankingWorld(), kMaxSteps);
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
