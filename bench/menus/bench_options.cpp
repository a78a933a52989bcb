// The settings panel writes the settings file whenever a control changes:
// a slider drag saves once per frame with a new position. Measured here: a
// frame of the sample pack's settings page in which the music slider moved
// (the volume applied and the settings file written, then the page drawn
// and presented) beside the same frame with the slider unchanged, in the
// same run. Offscreen video driver, sample font, a temporary user-data root.

#include "BenchEngine.h"
#include "BenchPack.h"
#include "BenchRatios.h"
#include "BenchSampleFiles.h"
#include "SampleOption.h"

#include "engine/Engine.h"
#include "menus/system/options/Option.h"
#include "platform/config/Config.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/components/scroll/Scrollbar.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::shared_ptr<Option>& panel()
{
    static std::shared_ptr<Option> option;
    return option;
}

// One frame of the page: its per-frame upkeep, then drawn and presented.
void pageFrame(Engine& engine, Option& option)
{
    option.onEventsDone();
    engine.prepareFrame();
    option.drawFrame();
    engine.presentFrame();
}

void BM_FrameWithMovedSlider(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    Option& option = *panel();
    std::int64_t position = 30;
    for (auto _ : state) {
        // A drag left the slider elsewhere: the frame applies and saves it.
        position = position == 30 ? 70 : 30;
        option.music->setPosition(static_cast<std::int32_t>(position));
        pageFrame(engine, option);
    }
    if (option.lastMusicValue != option.music->position)
        state.SkipWithError("the moved slider was not applied");
}

void BM_UnchangedFrame(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    Option& option = *panel();
    for (auto _ : state)
        pageFrame(engine, option);
}

BENCHMARK(BM_FrameWithMovedSlider)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("options benchmark", kWidth, kHeight))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);

    // The settings file goes to a user-data root of its own.
    const fs::path user = fs::temp_directory_path() / ("veskara-options-bench-user-" + std::to_string(getpid()));
    forgetUserDataRootForTesting();
    if (!File::initUserDataRoot(user.string(), "")) {
        engine.shutdown();
        return 1;
    }

    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("options-bench",
                                   [](const fs::path& at) { writeSampleFiles(at, SampleGen::sampleOptionFiles()); });
        panel() = std::make_shared<Option>(false);
        if (!panel()->music) {
            engine.shutdown();
            return 1;
        }
        result = BenchRatios::runAndCompare(
            argc, argv,
            {{"a settings frame whose music slider moved (apply and save) / an unchanged frame",
              "BM_FrameWithMovedSlider", "BM_UnchangedFrame", 0.0}},
            reporter);
        panel().reset();
    }
    forgetUserDataRootForTesting();
    std::error_code ignored;
    fs::remove_all(user, ignored);
    engine.shutdown();
    return result;
}
