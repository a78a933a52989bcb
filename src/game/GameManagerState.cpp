#include "game/GameManager.h"

#include "engine/Engine.h"
#include "engine/core/TickSource.h"
#include "game/GameController.h"
#include "actors/NPCManager.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "script/Script.h"
#include "script/api/ScriptAPI.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <array>

std::string GameManager::currentMapName() const
{
    return global_ ? global_->mapName : std::string();
}

void GameManager::setWorldPaused(bool paused)
{
    const std::array<std::shared_ptr<Element>, 3> held = {gameController_, menuController_, weatherElement()};
    if (paused) {
        // Targeting is left on every pause request, also a repeated one.
        if (gameController_)
            gameController_->cancelControllerTargeting(true);
        if (worldPaused_)
            return;
        worldPaused_ = true;
        for (std::size_t i = 0; i < held.size(); ++i)
            pausedBefore_[i] = held[i] && held[i]->isTimePaused();
        for (const auto& element : held)
            if (element)
                element->pauseTime(true);
        return;
    }
    if (!worldPaused_)
        return;
    worldPaused_ = false;
    // A clock paused by someone else before the menu opened stays paused.
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i] && !pausedBefore_[i])
            held[i]->pauseTime(false);
}

bool GameManager::initMenus()
{
    if (!Engine::isMainThread()) {
        logMessage("GameManager: menu initialization must run on the SDL main thread\n");
        return false;
    }
    if (menuController_)
        menuController_->createMenus();
    if (gameController_)
        gameController_->createTouchPanels();
    return true;
}

void GameManager::closeAllMenus()
{
    if (menuController_)
        menuController_->closeAllMenus();
}

bool GameManager::isAnyWindowVisible()
{
    return menuController_ && menuController_->isAnyWindowOpen();
}

bool GameManager::isAnyMenuOpen()
{
    return menuController_ && menuController_->isAnyMenuOpen();
}

bool GameManager::isEventPending()
{
    return isScriptInProgress() || hasPendingTrapScript();
}

void GameManager::showTimedNotice(const std::string& text)
{
    if (menuController_)
        menuController_->showSystemNotice(text, kNoticeDurationMs);
}

void GameManager::showMessage(const std::string& text)
{
    if (!menuController_)
        return;
    // 0: the box takes the time from the laid-out text.
    menuController_->showMessageBox(global_ ? global_->expandNameTokens(text) : text, 0);
}

CheatResult GameManager::noticeResult(bool ok, std::string text)
{
    showTimedNotice(text);
    return {ok, std::move(text)};
}

void GameManager::announceChange(WorldChange change)
{
    if (menuController_)
        menuController_->applyWorldChange(change);
}

std::int32_t GameManager::shopBuyPercent()
{
    return menuController_ ? menuController_->buyPercent() : kFullPricePercent;
}

std::int32_t GameManager::shopRecyclePercent()
{
    return menuController_ ? menuController_->recyclePercent() : kFullPricePercent;
}

void GameManager::resetAutosaveClock()
{
    autosave_.elapsedMs = 0;
    autosave_.referenceTick = platformTicks();
    autosave_.readyMs = 0;
    autosave_.pending = false;
}

bool GameManager::setAutomaticSave(bool on)
{
    Config::settings().automaticSave = on;
    resetAutosaveClock();
    return Config::save();
}

void GameManager::markAutosavePending()
{
    if (!Config::settings().automaticSave || editorRun_)
        return;
    // Only a load made by a running script chunk asks for an autosave, and
    // only when the pack's save list has an autosave slot.
    if (!global_ || !global_->automaticSave || !script_ || !script_->isRunning())
        return;
    autosave_.pending = true;
    autosave_.readyMs = 0;
}

bool GameManager::canAutosaveNow()
{
    // Each test below fails the answer on its own.
    if (editorRun_ || isScriptInProgress() || exclusiveLoadingActive_.load() || worldPaused_)
        return false;
    // The scripts' input and saving switches.
    if (!global_ || !global_->canInput || global_->saveDisabled)
        return false;
    if (!pendingTargetScripts_.empty())
        return false;
    if (!engine->isForeground() || engine->isQuitRequested())
        return false;
    Element* top = root();
    if (!Element::isTopOfRunStack(top) || !top->running)
        return false;
    if ((flags & kSceneEndFlags) != 0)
        return false;
    // A player that can be saved as it stands, on a loaded map: alive, not
    // dying, hidden or in the air, and not fighting anyone.
    if (!player_ || !map_ || !map_->hasMap() || player_->Life < 1 || player_->isInDeathAction() || player_->isHidden() || player_->isJumping()
        || player_->hasAttackTarget())
        return false;
    if (isAnyWindowVisible())
        return false;
    // A request due now would run right after the save; one that still
    // waits for its delay is saved with it.
    if (scriptRequests_.hasDueRequest())
        return false;
    return !isAnyoneFighting();
}

bool GameManager::isAnyoneFighting() const
{
    if (!npcManager_)
        return false;
    for (const std::shared_ptr<NPC>& npc : npcManager_->npcs()) {
        // Characters out of play cannot be fighting.
        if (!npc || npc->Life <= 0 || npc->isInDeathAction() || npc->isHidden() || npc->isWithdrawn ||
            !npc->isPresent || npc->isInTransport() || npc->isHiddenByCarrier() || npc->specialStateRemaining > 0)
            continue;
        if (!npc->hasAttackTarget())
            continue;
        if (PartnerManager::isPartner(*npc))
            return true;
        // An enemy fighter (Kind 1, Relation 1) counts only while it fights
        // the player's side.
        if (npc->Kind != 1 || npc->Relation != 1 || !npc->isTargetAlive(npc->currentCombatTarget))
            continue;
        const auto target = std::dynamic_pointer_cast<NPC>(npc->currentCombatTarget.lock());
        if (target && (target == player_ || PartnerManager::isPartner(*target)))
            return true;
    }
    return false;
}

void GameManager::quit()
{
    exitLoop(kQuitResult);
}

void GameManager::releaseModalInput()
{
    cancelPointers();
    engine->resetActionStates();
}
