// GetEffectState with the key "count" over 4,000 live effects, half of them
// of the magic the filter names, beside a plain loop over the effect
// manager's list counting the same effects. The query rebuilds its
// collection on every call; the ratio is that price.
#include "BenchEngine.h"
#include "BenchRatios.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "script/queries/StateQueries.h"
#include "world/state/VariableList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Must stay even: the wanted name goes to the even indices, which make up exactly half only then,
// and both benchmarks check their count against half of this number.
constexpr int kEffectCount = 4000;
constexpr std::string_view kWantedFile = "ini/magic/fire.ini";

class BenchWorld {
public:
    BenchWorld()
    {
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr);
        manager_->variableList()->ensureStore();
        for (int i = 0; i < kEffectCount; ++i) {
            auto effect = std::make_shared<Effect>();
            // Doing follows the remainder by 3 and the file name the remainder by 2, so the wanted
            // half mixes both values: effect 0 has Doing 0, effect 2 has Doing 1. The expected
            // 2000 includes both kinds.
            effect->Doing = i % 3 == 0 ? 0 : 1;
            effect->FileName = i % 2 == 0 ? std::string(kWantedFile) : "ini/magic/ice" + std::to_string(i % 7) + ".ini";
            manager_->effectManager()->addEffect(effect);
        }
    }
    ~BenchWorld() { manager_.reset(); }
    GameManager& game() { return *manager_; }

private:
    std::shared_ptr<GameManager> manager_;
};

// Benchmark functions receive only their state, so main passes the shared world through here and
// must set it before the run begins.
BenchWorld* world = nullptr;

void BM_GetEffectStateCount(benchmark::State& state)
{
    GameManager& game = world->game();
    VariableList& variables = *world->game().variableList();
    for (auto _ : state) {
        // The filter has backslashes and capitals where the effects hold kWantedFile, so 2000 is
        // reached only if the query takes both spellings for one file.
        StateQueries::getEffectState(game, "INI\\MAGIC\\Fire.ini", "count", "n");
        benchmark::DoNotOptimize(variables.getInt("n"));
    }
    if (variables.getInt("n") != kEffectCount / 2)
        state.SkipWithError("the query counted other effects");
}

void BM_PlainLoopCount(benchmark::State& state)
{
    const std::vector<std::shared_ptr<Effect>>& effects = world->game().effectManager()->effects();
    // Lives outside the loop so that the last pass's total is left for the check below.
    int counted = 0;
    for (auto _ : state) {
        counted = 0;
        for (const std::shared_ptr<Effect>& effect : effects) {
            if (effect && effect->FileName == kWantedFile)
                ++counted;
        }
        benchmark::DoNotOptimize(counted);
    }
    if (counted != kEffectCount / 2)
        state.SkipWithError("the loop counted other effects");
}

std::vector<BenchRatios::Comparison> comparisons()
{
    // The two BM_ strings must match the registered function names; the compiler does not notice
    // when a rename misses them.
    return {
        {"GetEffectState \"count\" over 4000 effects / a plain loop counting them", "BM_GetEffectStateCount",
         "BM_PlainLoopCount", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_GetEffectStateCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopCount)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("effect state bench", 320, 240))
        return 1;
    int result = 0;
    {
        // The inner block ends the world, and its game manager with it, before the engine shuts
        // down.
        BenchWorld scene;
        world = &scene;
        BenchRatios::RecordingReporter reporter;
        result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
        world = nullptr;
    }
    Engine::getInstance().shutdown();
    return result;
}
