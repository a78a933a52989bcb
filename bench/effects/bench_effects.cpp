// Setting up effects: 1,000 effects of a ten-level magic with linked
// magics, each given its magic and started as a launcher does, beside
// 1,000 bare effect constructions and 1,000 copies of the same magic in the
// same run. Every effect keeps a private copy of its magic, so the set-up
// is expected to cost about one construction plus one copy per effect; the
// ratios show how much the launch state and the timing add to that.

#include "BenchRatios.h"
#include "EffectSceneBuilder.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int kEffects = 1000;

const std::shared_ptr<Magic>& benchMagic()
{
    static const std::shared_ptr<Magic> magic = TestSupport::linkedMagic("bench");
    return magic;
}

void BM_EffectSetUpAndStart(benchmark::State& state)
{
    const std::shared_ptr<Magic>& magic = benchMagic();
    for (auto _ : state) {
        TestSupport::EffectScene scene;
        scene.withMagic(magic).build(kEffects, nullptr);
        if (scene.effects.size() != static_cast<std::size_t>(kEffects))
            state.SkipWithError("the scene is incomplete");
        benchmark::DoNotOptimize(scene.effects.back()->LifeTime);
    }
}

void BM_EffectBareConstruction(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::shared_ptr<Effect>> effects;
        effects.reserve(kEffects);
        for (int i = 0; i < kEffects; ++i)
            effects.push_back(std::make_shared<Effect>());
        benchmark::DoNotOptimize(effects.back().get());
    }
}

void BM_MagicCopy(benchmark::State& state)
{
    const std::shared_ptr<Magic>& magic = benchMagic();
    for (auto _ : state) {
        std::vector<Magic> copies;
        copies.reserve(kEffects);
        for (int i = 0; i < kEffects; ++i)
            copies.push_back(*magic);
        benchmark::DoNotOptimize(copies.back().levels[1].Speed);
    }
}

}  // namespace

BENCHMARK(BM_EffectBareConstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagicCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectSetUpAndStart)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Each iteration allocates and frees some 15 MB. glibc returns freed
    // heap tops to the system until a large block has raised its trim
    // threshold, so without fixed thresholds the page faults would land on
    // whichever benchmark happens to run first.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"1,000 effects set up and started / 1,000 bare constructions", "BM_EffectSetUpAndStart",
         "BM_EffectBareConstruction", 2.5},
        {"1,000 effects set up and started / 1,000 magic copies", "BM_EffectSetUpAndStart", "BM_MagicCopy", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
