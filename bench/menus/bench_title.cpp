// The title screen on the sample pack from construction to its first
// presented frame (the menu built in start, the focus in enter, the first
// frame drawn and presented), beside starting the engine alone, in the same
// run. Runs on the offscreen video driver with the sample font.

#include "BenchEngine.h"
#include "BenchPack.h"
#include "BenchSampleFiles.h"
#include "BenchRatios.h"
#include "SampleTitle.h"

#include "engine/Engine.h"
#include "menus/system/title/Title.h"
#include "ui/components/core/BaseComponent.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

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

void BM_TitleToFirstFrame(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    std::size_t buttons = 0;
    for (auto _ : state) {
        // Each pass of the title loop reads the pack afresh.
        state.PauseTiming();
        BaseComponent::purgeImageCache();
        state.ResumeTiming();
        const auto title = std::make_shared<Title>(true);
        title->start();
        title->enter();
        engine.prepareFrame();
        title->drawFrame();
        engine.presentFrame();
        buttons = (title->initBtn ? 1 : 0) + (title->loadBtn ? 1 : 0) + (title->teamBtn ? 1 : 0) +
                  (title->exitBtn ? 1 : 0);
        state.PauseTiming();
        title->exit();
        state.ResumeTiming();
    }
    if (buttons != 4)
        state.SkipWithError("the title lacks its buttons");
    state.counters["buttons"] = static_cast<double>(buttons);
}

// The peer: the engine started on the same drivers and size, nothing drawn.
void BM_EngineInitAlone(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        engine.shutdown();
        state.ResumeTiming();
        if (!startHeadlessBenchEngine("title benchmark", kWidth, kHeight)) {
            state.SkipWithError("the engine did not start");
            break;
        }
    }
    engine.setFontFile(VESKARA_SAMPLE_FONT);
}

BENCHMARK(BM_TitleToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineInitAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("title benchmark", kWidth, kHeight))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);

    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("title-bench", [](const fs::path& at) { writePack(at); });
        result = BenchRatios::runAndCompare(
            argc, argv, {{"title to its first frame / the engine started alone", "BM_TitleToFirstFrame",
                          "BM_EngineInitAlone", 0.0}},
            reporter);
    }
    engine.shutdown();
    return result;
}
