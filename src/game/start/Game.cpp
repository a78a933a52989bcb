#include "game/start/Game.h"

#include "engine/Engine.h"
#include "engine/core/EngineStartFailure.h"
#include "game/PendingRoads.h"
#include "game/start/GameInputRegistration.h"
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

namespace game_run_detail {

constexpr std::int32_t kFailedStatus = -1;
constexpr std::int32_t kQuitStatus = 2;
constexpr std::int32_t kNoPackStatus = 0;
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

std::int32_t Game::run()
{
    using namespace game_run_detail;
    Element::resetGlobals();
    logMessage("Game Run!\n");
    logMessage("Init Game Engine\n");
    if (!startEngine())
        return kFailedStatus;

    fonts_.loadEngineFont();
    if (ResourceScanScreen::show(Engine::getInstance()) == ResourceScanScreen::Outcome::Quit)
        return kQuitStatus;

    if (!startResources())
        return kFailedStatus;
    cleanupProgramUpdateCache();

    // Installed until run returns, whatever the road out.
    const ScopedGameInputRegistration inputHooks(true, true);
    ResourceManager& manager = ResourceManager::instance();
    if (manager.needsSelection()) {
        logMessage("Resource selection is required, showing selection scene\n");
        if (runResourceSelection("").flags & kQuitFlag)
            return kQuitStatus;
    }
    if (!manager.hasActivePack()) {
        logMessage("ResourceManager: selection ended without a runnable active resource pack\n");
        return kNoPackStatus;
    }
    fonts_.loadFontsAndCursor();
    return runTitleLoop();
}

bool Game::startEngine()
{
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

bool Game::startResources()
{
    logMessage("Init ResourceManager\n");
    ResourceManager& manager = ResourceManager::instance();
    if (!manager.initialize(assetsRoot_)) {
        logMessage("ResourceManager: initialization did not produce a runnable resource state\n");
        return false;
    }
    activateOnlyOrRememberedPack(manager);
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
