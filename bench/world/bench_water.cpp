// One frame of the water surface: the mesh update at the default grid of 60
// and at the largest grid of 256, with the default waves and five live
// ripples, beside a plain copy of the same vertex bytes (what a static mesh
// would cost to hand over). Runs on the offscreen video driver.

#include "BenchEngine.h"
#include "BenchRatios.h"

#include "engine/Engine.h"
#include "world/water/WaterEffect.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The default water at grid `n` with five ripples that stay live for the
// whole run, spread around the screen's centre.
void prepareWater(WaterEffect& water, unsigned n)
{
    water.setGridSize(n);
    water.setRippleSettings(0, 0, 1000000000);
    for (int i = 0; i < 5; ++i)
        water.addRipple(0, kWidth / 2.0f + 90.0f * static_cast<float>(i - 2), kHeight / 2.0f + 40.0f * (i % 2));
}

void BM_WaterMeshUpdate(benchmark::State& state)
{
    WaterEffect water;
    prepareWater(water, static_cast<unsigned>(state.range(0)));
    std::uint64_t time = 1000;
    for (auto _ : state) {
        time += 16;
        water.updateMesh(time, {250.0f, 130.0f});
        benchmark::DoNotOptimize(water.vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(water.vertices().size());
    state.counters["ripples"] = static_cast<double>(water.ripples().size());
}

void BM_VertexCopyBaseline(benchmark::State& state)
{
    const auto side = static_cast<std::size_t>(state.range(0)) + 1;
    const std::vector<SDL_Vertex> source(side * side, SDL_Vertex{{1.0f, 2.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f}});
    std::vector<SDL_Vertex> destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size() * sizeof(SDL_Vertex));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_WaterMeshUpdate)->Arg(60)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VertexCopyBaseline)->Arg(60)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("water benchmark", kWidth, kHeight))
        return 1;
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"water mesh update, grid 60 / copy of its vertices", "BM_WaterMeshUpdate/60", "BM_VertexCopyBaseline/60"},
        {"water mesh update, grid 256 / copy of its vertices", "BM_WaterMeshUpdate/256", "BM_VertexCopyBaseline/256"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    Engine::getInstance().shutdown();
    return result;
}
