// One frame of the water surface: the mesh update at the default grid of 60
// and at the largest grid of 256 with the default waves, in three kinds of
// frame: the camera still, the camera walking (two pixels right and one down
// a frame), and the camera still with five ripples crossing the screen
// (each started again where it was when its 1.8 s end), each beside a plain
// copy of the same vertex bytes (what a static mesh would cost to hand
// over). Runs on the offscreen video driver.

#include "BenchEngine.h"
#include "BenchRatios.h"

#include "engine/Engine.h"
#include "world/water/WaterEffect.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRippleCount = 5;
constexpr std::uint64_t kRippleLifetime = 1800;

enum FrameKind : int { kCameraStill = 0, kCameraWalking = 1, kRipplesCrossing = 2 };

// Where ripple `i` starts, in screen pixels, spread around the centre.
PointF rippleSpot(int i)
{
    return {kWidth / 2.0f + 90.0f * static_cast<float>(i - 2), kHeight / 2.0f + 40.0f * static_cast<float>(i % 2)};
}

void BM_WaterMeshUpdate(benchmark::State& state)
{
    WaterEffect water;
    water.setGridSize(static_cast<unsigned>(state.range(0)));
    const auto kind = static_cast<FrameKind>(state.range(1));
    water.setMaxRipples(kRippleCount);
    water.setRippleSettings(0, 0, kRippleLifetime);
    PointF camera{250.0f, 130.0f};
    std::uint64_t time = 10000;
    if (kind == kRipplesCrossing) {
        // Staggered ages, so a ripple ends every 360 ms.
        for (int i = 0; i < kRippleCount; ++i) {
            const PointF spot = rippleSpot(i);
            water.addRippleRecord({spot.x + camera.x, spot.y + camera.y,
                                   time - static_cast<std::uint64_t>(i) * kRippleLifetime / kRippleCount,
                                   kRippleLifetime});
        }
    }
    int nextSpot = 0;
    for (auto _ : state) {
        time += 16;
        if (kind == kCameraWalking) {
            camera.x += 2.0f;
            camera.y += 1.0f;
        }
        water.updateMesh(time, camera);
        benchmark::DoNotOptimize(water.vertices().data());
        if (kind == kRipplesCrossing && water.ripples().size() < static_cast<std::size_t>(kRippleCount)) {
            const PointF spot = rippleSpot(nextSpot);
            nextSpot = (nextSpot + 1) % kRippleCount;
            water.addRipple(time, spot.x + camera.x, spot.y + camera.y);
        }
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

BENCHMARK(BM_WaterMeshUpdate)
    ->ArgsProduct({{60, 256}, {kCameraStill, kCameraWalking, kRipplesCrossing}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VertexCopyBaseline)->Arg(60)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("water benchmark", kWidth, kHeight))
        return 1;
    std::vector<BenchRatios::Comparison> comparisons;
    const char* const kinds[] = {"camera still", "camera walking", "five ripples crossing"};
    for (const int grid : {60, 256}) {
        for (int kind = kCameraStill; kind <= kRipplesCrossing; ++kind) {
            const std::string size = std::to_string(grid);
            comparisons.push_back({"water mesh update, grid " + size + ", " + kinds[kind] + " / copy of its vertices",
                                   "BM_WaterMeshUpdate/" + size + "/" + std::to_string(kind),
                                   "BM_VertexCopyBaseline/" + size});
        }
    }
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    Engine::getInstance().shutdown();
    return result;
}
