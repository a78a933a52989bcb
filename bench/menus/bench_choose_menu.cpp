// Opening a 40-option question in the choice menu (the layout with its text
// measurements, the option buttons made and captioned, the focus entries,
// and the first frame drawn) beside measuring the same 40 texts with
// Engine::getTextSize alone, in the same run. The menu is the sample pack's;
// the question runs no loop, as the opening is what a script waits for
// before its first frame. Runs on the offscreen video driver with the
// sample font.

#include "BenchEngine.h"
#include "BenchPack.h"
#include "BenchSampleFiles.h"
#include "BenchRatios.h"
#include "SampleChooseMenu.h"

#include "engine/Engine.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "platform/routing/RoutingState.h"
#include "ui/components/core/BaseComponent.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kOptions = 40;

std::vector<std::string> questionOptions()
{
    std::vector<std::string> options;
    for (int i = 1; i <= kOptions; ++i)
        options.push_back("第" + std::to_string(i) + "条路：沿着河岸向东走");
    return options;
}

void writePack(const fs::path& pack)
{
    writeSampleFiles(pack, SampleGen::sampleChooseMenuFiles());
}

void BM_ChooseMenuOpenForty(benchmark::State& state)
{
    const auto menu = std::make_shared<ChooseMenu>();
    ChooseMenuRequest request;
    request.message = "往哪里去？";
    request.options = questionOptions();
    SDL_Renderer* renderer = benchRenderer();
    std::size_t buttons = 0;
    for (auto _ : state) {
        menu->open(request);
        menu->drawFrame();
        SDL_FlushRenderer(renderer);
        buttons = menu->optionButtons.size();
        state.PauseTiming();
        menu->selectOption(-1);  // closes the question
        state.ResumeTiming();
    }
    if (buttons == 0)
        state.SkipWithError("the question showed no option");
    state.counters["buttons"] = static_cast<double>(buttons);
}

// The peer: the 40 option texts measured, nothing laid out or made.
void BM_ChooseTextsMeasuredAlone(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    const std::vector<std::string> options = questionOptions();
    for (auto _ : state) {
        int total = 0;
        for (const std::string& text : options) {
            int width = 0;
            int height = 0;
            engine.getTextSize(text, 14, width, height);
            total += width + height;
        }
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_ChooseMenuOpenForty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseTextsMeasuredAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("choice menu benchmark", 1280, 720))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);

    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("choose-bench", [](const fs::path& at) { writePack(at); });
        result = BenchRatios::runAndCompare(
            argc, argv,
            {{"40-option question opened / its texts measured alone", "BM_ChooseMenuOpenForty",
              "BM_ChooseTextsMeasuredAlone", 0.0}},
            reporter);
    }
    engine.shutdown();
    return result;
}
