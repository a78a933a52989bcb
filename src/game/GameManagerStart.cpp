// How the world comes to life (the start slot: a saved game or a new game)
// and what happens when the in-game system menu closes.
#include "game/GameManager.h"

#include "engine/Engine.h"
#include "loading/WorldLoading.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/control/hints/ControllerHintRequest.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/transactions/DirectoryCopy.h"
#include "player/inventory/GoodsManager.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"
#include "save/folders/SaveMaintenance.h"
#include "save/folders/SaveRoot.h"
#include "save/folders/SlotCopies.h"
#include "ui/element/ElementFlags.h"
#include "ui/element/ElementState.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/weather/Weather.h"

#include <mutex>

namespace game_start_detail {

// Used when the active game profile names no script for a new game.
constexpr const char* kDefaultNewGameScript = "newgame.txt";
constexpr std::int32_t kLoadFailureNoticeMs = 15000;
// A script that ended the loop this way already decided how the game goes on.
constexpr std::uint32_t kLoopEndedByScript = ElementFlags::kYes | ElementFlags::kBackToTitle;

// Clears the flag however the script run ends.
class ScriptRunningScope {
public:
    // The destructor writes false, not the value found here, so an instance belongs where no
    // enclosing run still needs the flag.
    explicit ScriptRunningScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScriptRunningScope() { flag_ = false; }
    ScriptRunningScope(const ScriptRunningScope&) = delete;
    ScriptRunningScope& operator=(const ScriptRunningScope&) = delete;

private:
    bool& flag_;
};

}  // namespace game_start_detail

// The order matters: the profile reaches the world state and save recovery runs before a slot is
// read, and the menus are set up before a load or a script starts. An editor run wins over the
// start slot; otherwise slot 0 means a new game and another value loads that save. When this
// returns false, lastLoadError_ may hold the reason.
bool GameManager::start()
{
    lastLoadError_.clear();
    prepareWorldState();
    if (!SaveFileManager::recoverSaveDirectories())
        logMessage("GameManager: startup save recovery was incomplete; unaffected slots remain available\n");
    if (!initMenus()) {
        lastLoadError_ = "游戏界面初始化失败";
        return false;
    }
    if (editorRun_)
        return startEditorRunScene();
    if (startSlot_ != 0) {
        const bool loaded = loadSlotForStart(startSlot_);
        if (loaded && weather_)
            weather_->restoreFade();
        return loaded;
    }
    return startNewGame();
}

void GameManager::prepareWorldState()
{
    const GameProfile& profile = ResourceManager::instance().activeGameProfile();
    if (global_) {
        global_->applyGameProfile(profile);
        global_->loadRelations();
        global_->loadLayoutSettings();
    }
    if (goodsManager_)
        goodsManager_->resizeSlots();
    if (magicManager_)
        magicManager_->initializeSlots();
}

// Without a loader this returns false and leaves lastLoadError_ as it was, so callers must cope
// with an empty reason. The save number passes through unchanged on both paths.
bool GameManager::loadSlotForStart(std::int32_t slot)
{
    if (!worldLoading_)
        return false;
    return Config::settings().loadAsync ? worldLoading_->loadGameAsync(slot) : worldLoading_->loadGame(slot);
}

bool GameManager::startNewGame()
{
    // Every save-file reader prefers the current save over the pack's base
    // save, so the files a previous game left there would leak into this
    // one. The slots are not touched.
    {
        // Held only while the folder is emptied; the block ends before the script runs. A failed
        // clearing is logged and the new game goes on.
        const std::lock_guard lock(SaveFileManager::saveMutex());
        const std::string folder = SaveFileManager::currentSaveRoot();
        if (!File::clearDirectoryFiles(folder))
            logMessage("GameManager: the current save folder could not be emptied for the new game: %s\n",
                       folder.c_str());
    }

    std::string scriptName = ResourceManager::instance().activeGameProfile().newGameScript;
    if (scriptName.empty())
        scriptName = game_start_detail::kDefaultNewGameScript;
    {
        // Triggers the script causes are queued rather than run inside it.
        const game_start_detail::ScriptRunningScope scriptScope(scriptRunning_);
        // The returned value is not looked at: the outcome is judged below from lastLoadError_,
        // the loop flags and the presence of a map.
        runScriptForCurrentMap(scriptName);
    }
    // start() emptied this text, so whatever is here was left since then, and it fails the start
    // even if a map is loaded.
    if (!lastLoadError_.empty())
        return false;
    // Returning before the map check keeps a script that asked for the title, and loaded no map,
    // from setting off the base save.
    if ((flags & game_start_detail::kLoopEndedByScript) != 0)
        return true;

    if (!map_ || !map_->hasMap()) {
        if (!SaveFileManager::saveExists(0)) {
            lastLoadError_ = "新游戏脚本没有载入地图，且基础存档不存在";
            return false;
        }
        logMessage("GameManager: new game script did not load a map, fallback to save index 0\n");
        if (!loadSlotForStart(0))
            return false;
        // The load's own result does not prove that a map is there, so it is checked again.
        if (!map_ || !map_->hasMap()) {
            lastLoadError_ = "新游戏基础存档没有载入地图";
            return false;
        }
    }
    requestControllerHints();
    return true;
}

void GameManager::handleSystemMenuResult(std::uint32_t result, std::int32_t slot)
{
    setWorldPaused(false);
    // Asked anew at each call, because a quit may arrive while the load between the two uses is
    // running.
    const auto quitRequested = [this] {
        return ElementState::globals().quit.load() || (engine && engine->isQuitRequested());
    };
    // The menu counts its slots from 0 while save 0 is the base save, so slot 0 loads save 1 and
    // slot 2 loads save 3. A negative slot skips the load, but the ending flags below still apply.
    if ((result & ElementFlags::kLoad) != 0 && slot >= 0) {
        if (menuController_)
            menuController_->clearSystemNotices();
        if (weather_)
            weather_->fadeOut();
        if (!loadSlotForStart(slot + 1)) {
            logMessage("GameManager: in-game save load failed; restoring the current world presentation\n");
            // No notice is shown once the loop is ending, yet the error text is cleared either way
            // so that it cannot pass for the reason of a later failure.
            if ((flags & game_start_detail::kLoopEndedByScript) == 0 && !quitRequested()) {
                const std::string reason = lastLoadError_.empty() ? std::string("未提供详细原因") : lastLoadError_;
                if (menuController_)
                    menuController_->showSystemNotice("读档失败：" + reason + "。",
                                                      game_start_detail::kLoadFailureNoticeMs);
            }
            lastLoadError_.clear();
        }
        // Needed after success and failure alike, since the fade-out came before the load.
        if (weather_ && !quitRequested())
            weather_->restoreFade();
    }
    // Only these two bits are handed on, and they are added to flags so that bits already set
    // survive.
    const std::uint32_t ending = result & (ElementFlags::kQuit | ElementFlags::kBackToTitle);
    if (ending != 0)
        exitLoop(flags | ending);
}
