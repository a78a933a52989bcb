// The game's start on the sample collection, from Game::run to the first
// presented title frame and the engine shut down again (settings, engine and
// window, scan screen, pack scan and activation, fonts and cursor, the title
// built and drawn), beside the engine started and shut down alone, in the
// same run. Offscreen video; the log goes to a file in the temporary folder.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "SampleCollection.h"

#include "../../tests/resources/ResourceManagerTestAccess.h"

#include "engine/Engine.h"
#include "game/start/Game.h"
#include "game/start/GameInputRegistration.h"
#include "menus/system/title/Title.h"
#include "platform/config/Config.h"
#include "platform/log/LogFile.h"
#include "platform/routing/UserDataRoot.h"
#include "resources/ResourceManager.h"
#include "ui/element/Element.h"
#include "ui/element/ElementState.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path& benchRoot()
{
    static fs::path root = fs::temp_directory_path() / ("veskara-startup-bench-" + std::to_string(getpid()));
    return root;
}

// Ends the run once the title's second frame is drawn: the first one has
// been presented by then. The game installs its own frame hooks for the
// run, so the count rides on its after-draw observer.
void quitAfterFirstTitleFrame()
{
    static int titleFrames = 0;
    titleFrames = 0;
    ScopedGameInputRegistration::setAfterDrawObserverForTesting([](Engine*) {
        const auto& stack = ElementState::globals().runStack;
        if (!stack.empty() && dynamic_cast<Title*>(stack.back().get()) && ++titleFrames == 2)
            Element::requestQuit();
    });
}

void BM_StartToFirstTitleFrame(benchmark::State& state)
{
    std::int64_t status = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every process starts the resource manager once; each pass is a new start.
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        Config::settings() = ConfigSettings{};
        quitAfterFirstTitleFrame();
        state.ResumeTiming();
        {
            Game game;
            game.setAssetsRoot((benchRoot() / "assets").string());
            game.setSkipStartupVideos(true);
            status = game.run();
        }
    }
    ScopedGameInputRegistration::setAfterDrawObserverForTesting({});
    if (status != 2)
        state.SkipWithError("the game did not reach its title");
}

// The peer: the engine started on the same drivers and size and shut down.
void BM_EngineInitAndShutdownAlone(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    for (auto _ : state) {
        if (!startHeadlessBenchEngine("startup benchmark", 1280, 720)) {
            state.SkipWithError("the engine did not start");
            break;
        }
        engine.shutdown();
    }
}

BENCHMARK(BM_StartToFirstTitleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineInitAndShutdownAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Sets the drivers for every later start.
    if (!startHeadlessBenchEngine("startup benchmark", 1280, 720))
        return 1;
    Engine::getInstance().shutdown();
    const fs::path root = benchRoot();
    if (!SampleGen::writeSampleCollection(root / "assets").ok)
        return 1;
    setenv("XDG_DATA_HOME", (root / "preferences").string().c_str(), 1);
    if (!File::initUserDataRoot((root / "user").string(), (root / "assets").string()))
        return 1;
    enableLogFile((root / "startup.log").string());

    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(
        argc, argv,
        {{"start to the first title frame / engine start and shut-down alone", "BM_StartToFirstTitleFrame",
          "BM_EngineInitAndShutdownAlone", 0.0}},
        reporter);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}
