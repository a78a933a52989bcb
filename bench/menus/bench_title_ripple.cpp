// One title frame on the sample pack drawn through the off-screen picture
// with four live ripples (capture, distortion, the overlays on top), beside
// the same frame drawn directly, in the same run. Runs on the offscreen
// video driver with the sample font.

#include "BenchEngine.h"
#include "BenchPack.h"
#include "BenchSampleFiles.h"
#include "BenchRatios.h"
#include "SampleTitle.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "menus/system/title/Title.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void writePack(const fs::path& pack)
{
    writeSampleFiles(pack, SampleGen::sampleTitleFiles());
}

// A started title; with `ripples`, four presses 100 ms apart, the frame's
// time 300 ms after the last so that all four are spreading.
std::shared_ptr<Title> makeTitle(bool ripples)
{
    const auto title = std::make_shared<Title>(true);
    title->start();
    title->enter();
    if (!ripples) {
        title->fadeMirroredBars = false;
        return title;
    }
    for (int i = 0; i < 4; ++i) {
        title->setTime(100 + 100 * static_cast<std::uint64_t>(i));
        AEvent press;
        press.type = AEventType::MouseButtonDown;
        press.id = 1;
        press.x = kWidth / 5 + i * kWidth / 5;
        press.y = i % 2 == 0 ? kHeight / 3 : 2 * kHeight / 3;
        title->onPointerEvent(press);
    }
    title->setTime(700);
    return title;
}

void drawFrames(benchmark::State& state, const std::shared_ptr<Title>& title)
{
    Engine& engine = Engine::getInstance();
    for (auto _ : state) {
        engine.prepareFrame();
        title->drawFrame();
        engine.presentFrame();
    }
}

void BM_TitleFrameThroughRipples(benchmark::State& state)
{
    const auto title = makeTitle(true);
    if (title->ripples.size() != 4) {
        state.SkipWithError("the four ripples did not start");
        return;
    }
    drawFrames(state, title);
    if (!title->captureImage)
        state.SkipWithError("the title was not drawn through its capture");
    title->exit();
}

// The peer: the same title and frame, drawn straight to the screen.
void BM_TitleFrameDirect(benchmark::State& state)
{
    const auto title = makeTitle(false);
    drawFrames(state, title);
    title->exit();
}

BENCHMARK(BM_TitleFrameThroughRipples)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TitleFrameDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("title ripple benchmark", kWidth, kHeight))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);

    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("title-ripple-bench", [](const fs::path& at) { writePack(at); });
        result = BenchRatios::runAndCompare(
            argc, argv,
            {{"title frame with four ripples / the same frame drawn directly", "BM_TitleFrameThroughRipples",
              "BM_TitleFrameDirect", 0.0}},
            reporter);
    }
    engine.shutdown();
    return result;
}
