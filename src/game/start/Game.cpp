/*
 * Takes the process from its stored options to an exit status: engine first, then the resource
 * manager, the input hooks, a pack, its fonts and finally a scene. A stage that fails or is quit
 * ends the run there, so later stages can rely on the earlier ones. The editorRun_ flag, set by
 * configureEditorRun before run, picks the road at the forks: a normal game asks the player and
 * ends in the title loop, an editor run asks nothing and plays its one scene. The status is -1 for
 * each kind of failure, so an editor run also leaves the stage in failureKind_ and the scene's
 * report in editorRunResult_.
 */
#include "game/start/Game.h"

#include "editorrun/PreparedResourcePhase.h"

#include "engine/Engine.h"
#include "engine/core/EngineStartFailure.h"
#include "game/PendingRoads.h"
#include "game/start/GameInputRegistration.h"
#include "game/start/MainScene.h"
#include "game/start/ResourceScanScreen.h"
#include "game/start/StartupPackChoice.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/routing/RoutingState.h"
#include "resources/ResourceManager.h"
#include "resources/profile/ReleaseMetadata.h"
#include "ui/element/Element.h"

#include <SDL3/SDL_error.h>

#include <cstdio>
#include <memory>

namespace game_run_detail {

constexpr std::int32_t kFailedStatus = -1;
// The title loop uses the same number, so quitting at the scan screen, in the pack selection or in
// the title gives the process one exit status.
constexpr std::int32_t kQuitStatus = 2;
// Leaving the selection without a pack is a normal end, not a failure.
constexpr std::int32_t kNoPackStatus = 0;
// Tested as a bit in the flags of the pack selection: 0x3 quits, while 0x1 goes on to the check
// for an active pack.
constexpr std::uint32_t kQuitFlag = 0x2;
// The engine start's answer when the sound cannot start at all.
constexpr int kSoundStartFailed = 2;

}  // namespace game_run_detail

Game::Game() = default;

Game::~Game()
{
    // Safe also when the engine never started.
    Engine::getInstance().shutdown();
}

// Must come before run, which reads editorRun_ at its forks. The target, files and search roots
// are stored as members of this game, but the writer stays a bare pointer and has to remain valid
// until run has released its scene.
void Game::configureEditorRun(const EditorRun::DescriptorTarget& target,
                              const EditorRun::PreparedResourcePhase& phase, EditorRun::RuntimeTraceWriter* traceWriter)
{
    editorRunScene_ = EditorRunSceneSetup{target, phase.sceneTarget, phase.searchRoots};
    traceWriter_ = traceWriter;
    editorRun_ = true;
}

std::int32_t Game::run()
{
    using namespace game_run_detail;
    // Both results are cleared first so that they speak of this run alone. A failure before the
    // scene leaves editorRunResult_ cleared and only failureKind_ set.
    failureKind_ = NoFailure;
    editorRunResult_ = {};
    Element::resetGlobals();
    logMessage("Game Run!\n");
    logMessage("Init Game Engine\n");
    if (!startEngine()) {
        if (editorRun_)
            failureKind_ = EngineFailure;
        return kFailedStatus;
    }

    if (!editorRun_) {
        // The scan screen draws text, so the font has to be there first. The screen itself has to
        // be presented before startResources, which does the scanning on this same thread.
        fonts_.loadEngineFont();
        if (ResourceScanScreen::show(Engine::getInstance()) == ResourceScanScreen::Outcome::Quit)
            return kQuitStatus;
    }

    if (!startResources()) {
        if (editorRun_)
            failureKind_ = ResourceFailure;
        return kFailedStatus;
    }
    if (!editorRun_)
        cleanupProgramUpdateCache();

    // Installed until run returns, whatever the road out. The editor's run
    // shows no hint bar and closes at once on a close request.
    const ScopedGameInputRegistration inputHooks(!editorRun_, !editorRun_);
    ResourceManager& manager = ResourceManager::instance();
    if (manager.needsSelection()) {
        if (editorRun_) {
            logMessage("ResourceManager: editor-run formal resources are empty; continuing with the editor overlay\n");
        } else {
            logMessage("Resource selection is required, showing selection scene\n");
            if (runResourceSelection("").flags & kQuitFlag)
                return kQuitStatus;
        }
    }
    // Asked again after the selection, because the player can leave it without choosing. An editor
    // run goes on to its scene even without an active pack.
    if (!manager.hasActivePack()) {
        logMessage("ResourceManager: selection ended without a runnable active resource pack\n");
        if (!editorRun_)
            return kNoPackStatus;
    }
    // Fonts and cursor depend on the active pack, so they wait until the choice is settled.
    fonts_.loadFontsAndCursor();
    if (editorRun_)
        return runEditorRunScene();
    return runTitleLoop();
}

std::int32_t Game::runEditorRunScene()
{
    using namespace game_run_detail;
    logMessage("Game: apply editor-run saved scene\n");
    {
        // The inner block releases the scene, and with it the world, before the end is logged. The
        // result is therefore copied into editorRunResult_ while the scene is still alive.
        const auto scene = std::make_shared<MainScene>(editorRunScene_, traceWriter_);
        scene->run();
        if (const auto result = scene->editorRunResult()) {
            editorRunResult_ = *result;
        } else {
            // A scene that ended without a report is recorded under its own code, so the caller
            // gets a reason instead of the cleared result from the start of run.
            editorRunResult_.set(2, "editor_run.target.application_failed", "", "",
                                 "Editor-run scene application did not produce a result");
        }
    }
    logMessage("Game End!\n");
    // Zero is the only success. A status of 2, for example, makes run return -1 with failureKind_
    // at SceneFailure (3), and the details stay readable in editorRunResult_.
    if (editorRunResult_.status == 0)
        return 0;
    failureKind_ = SceneFailure;
    return kFailedStatus;
}

bool Game::startEngine()
{
    // An empty root leaves the collection root as it was.
    if (!assetsRoot_.empty())
        File::setCollectionRoot(assetsRoot_);
    Config::load();
    int width = 0;
    int height = 0;
    // Raises a too small size in the settings too, so they keep what the window got.
    Config::getWindowSize(width, height);
    const ConfigSettings& settings = Config::settings();
    const int started = Engine::getInstance().init(
        windowTitle_, width, height, static_cast<FullScreenMode>(settings.fullScreenMode),
        static_cast<FullScreenSolutionMode>(settings.fullScreenSolutionMode), settings.displayIndex);
    if (started == 0)
        return true;
    // Say where the user looks what could not start: the window (a machine
    // without a display) or the sound (a missing sound device alone only
    // makes the game silent, so this is rarer).
    if (lastEngineStartFailure() == game_run_detail::kSoundStartFailed)
        std::fprintf(stderr, "Cannot start the sound: %s\n", SDL_GetError());
    else
        std::fprintf(stderr, "Cannot open the game window: %s\n", SDL_GetError());
    std::fflush(stderr);
    return false;
}

// Fails only when the manager cannot initialize. A requested pack that cannot be selected is
// logged and still gives true; run then looks at the manager's state to decide whether the player
// must choose.
bool Game::startResources()
{
    logMessage("Init ResourceManager\n");
    ResourceManager& manager = ResourceManager::instance();
    if (!manager.initialize(assetsRoot_)) {
        logMessage("ResourceManager: initialization did not produce a runnable resource state\n");
        return false;
    }
    // An editor run's pack was set up by the run itself.
    if (!editorRun_)
        activateOnlyOrRememberedPack(manager);
    // The requested id is applied after the only or remembered pack, so that the command line has
    // the last word.
    if (resourceId_.empty())
        return true;
    EngineCompatibility compatibility;
    if (!manager.selectById(resourceId_, &compatibility)) {
        logMessage("ResourceManager: failed to auto-select resource pack id %s (compatibility=%d)\n",
                   resourceId_.c_str(), static_cast<int>(compatibility.status));
        logMessage("ResourceManager: continuing without the requested pack; available routing remains active\n");
    }
    return true;
}
