// The title loop: one title after another until the player quits, ends the
// game or leaves the pack without choosing another.
#include "game/start/Game.h"

#include "engine/Engine.h"
#include "game/PendingRoads.h"
#include "game/start/TitleGame.h"
#include "menus/system/title/Title.h"
#include "platform/log/Log.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"

#include <memory>

namespace game_title_detail {

constexpr std::int32_t kQuitStatus = 2;
constexpr std::int32_t kNoPackStatus = 0;
constexpr std::int32_t kLoopGoesOn = -1;

}  // namespace game_title_detail

std::int32_t Game::runTitleLoop()
{
    using namespace game_title_detail;
    Engine& engine = Engine::getInstance();
    for (;;) {
        logMessage("Begin Game Title\n");
        std::uint32_t result = 0;
        {
            // Released as soon as its run returns.
            const auto title = std::make_shared<Title>(skipStartupVideos_);
            title->setPlayGame(playTitleGame);
            result = title->run();
        }
        if ((result & Title::kQuit) != 0 || engine.isQuitRequested())
            return kQuitStatus;
        if ((result & Title::kBackToPackList) == 0) {
            logMessage("Game End!\n");
            return static_cast<std::int32_t>(result);
        }
        const std::int32_t status = switchResourcePack();
        if (status != kLoopGoesOn)
            return status;
    }
}

std::int32_t Game::switchResourcePack()
{
    using namespace game_title_detail;
    Engine& engine = Engine::getInstance();
    engine.stopMusic();
    engine.setCursorAnimation(nullptr);
    // The selection scene is drawn in the engine font.
    fonts_.loadEngineFont();
    ResourceManager& manager = ResourceManager::instance();
    const ResourceSelectionResult selection = runResourceSelection(manager.activeGameProfile().id);
    if ((selection.flags & Title::kQuit) != 0 || engine.isQuitRequested())
        return kQuitStatus;
    if (!selection.packChosen || !manager.hasActivePack())
        return kNoPackStatus;
    fonts_.loadFontsAndCursor();
    return kLoopGoesOn;
}
