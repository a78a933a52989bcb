// The loading screen at 1280 x 720 with a full-screen background picture
// and the title "读取地图中" in the sample font: one frame while a task
// prepares (the runner's frame, its task waiting meanwhile) and one
// keep-alive frame of a commit, each beside an empty frame (prepareFrame
// and presentFrame only) in the same run. The engine's sleep is replaced by
// a no-op, so the figures are the work of a frame and not its pacing.
#include "BenchEngine.h"
#include "BenchRatios.h"

#include "engine/Engine.h"
#include "engine/core/TickSource.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "script/api/loading/screen/LoadingDisplay.h"
#include "script/api/loading/screen/LoadingDisplayFrame.h"
#include "script/api/loading/screen/LoadingFrame.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <latch>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void skipSleep(std::uint32_t) {}

// A picture of the screen's size: a colour gradient, so that the stretch
// copies real pixels.
Image backgroundPicture()
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[static_cast<std::size_t>(y) * kWidth + x] =
                0xFF000000u | (static_cast<std::uint32_t>(x * 255 / kWidth) << 16)
                | (static_cast<std::uint32_t>(y * 255 / kHeight) << 8) | 0x40u;
    return Engine::getInstance().createImageFromPixels(pixels.data(), kWidth, kHeight);
}

ScriptLoading::LoadingDisplay loadingDisplay()
{
    Engine& engine = Engine::getInstance();
    return ScriptLoading::startLoadingDisplay(engine, "读取地图中", backgroundPicture(), [] {});
}

void BM_EmptyFrame(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    for (auto _ : state) {
        engine.prepareFrame();
        engine.presentFrame();
    }
}

void BM_LoadingFrame(benchmark::State& state)
{
    ScriptLoading::LoadingDisplay display = loadingDisplay();
    // The task waits for the whole run, as a long preparation does.
    auto gate = std::make_shared<std::latch>(1);
    auto runner = std::make_unique<GameLoading::ExclusiveLoadingRunner>(
        [gate](const GameLoading::LoadingCancellationToken&) {
            gate->wait();
            return GameLoading::LoadingTaskResult::success();
        });
    for (auto _ : state)
        ScriptLoading::runLoadingFrame(display, *runner);
    gate->count_down();
    runner.reset();
}

void BM_LoadingDisplayFrame(benchmark::State& state)
{
    ScriptLoading::LoadingDisplay display = loadingDisplay();
    Engine& engine = Engine::getInstance();
    for (auto _ : state) {
        // A frame is due on every call.
        display.lastPresent = engine.getTicks() - ScriptLoading::kLoadingFrameMs;
        benchmark::DoNotOptimize(ScriptLoading::loadingDisplayFrame(display));
    }
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"loading frame during a task, 1280 x 720 / empty frame", "BM_LoadingFrame", "BM_EmptyFrame", 0.0},
        {"keep-alive loading frame of a commit, 1280 x 720 / empty frame", "BM_LoadingDisplayFrame", "BM_EmptyFrame",
         0.0},
    };
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadingDisplayFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("loading screen bench", kWidth, kHeight))
        return 1;
    Engine::getInstance().setFontFile(VESKARA_SAMPLE_FONT);
    setSleepFunction(&skipSleep);
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    setSleepFunction(nullptr);
    Engine::getInstance().shutdown();
    return result;
}
