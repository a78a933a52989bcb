// The game manager's own frame: the per-frame script dispatch, the
// countdown timer and the automatic save's tick, and the trap check when
// the world is entered; the forwards to the script host's error and the
// script interface's runs, loads and sounds.
#include "game/GameManager.h"

#include "engine/Engine.h"
#include "engine/core/TickSource.h"
#include "loading/WorldLoading.h"
#include "player/core/Player.h"
#include "script/Script.h"
#include "script/api/ScriptLookup.h"
#include "script/api/media/MediaOperations.h"

#include <algorithm>
#include <utility>

namespace {

// The controller action that shows or hides the touch controls.
constexpr int kTouchControlsToggleAction = 32;

}  // namespace

std::int32_t GameManager::runScriptForCurrentMap(const std::string& fileName)
{
    return ScriptLookup::runScriptForCurrentMap(*this, fileName);
}

std::int32_t GameManager::runScriptForMap(const std::string& fileName, const std::string& mapName)
{
    return ScriptLookup::runScriptForMap(*this, fileName, mapName);
}

void GameManager::loadMapAsync(const std::string& mapName)
{
    worldLoading_->loadMapAsync(mapName);
}

void GameManager::loadNPCAsync(const std::string& listName)
{
    worldLoading_->loadNPCAsync(listName);
}

void GameManager::loadObjectAsync(const std::string& listName)
{
    worldLoading_->loadObjectAsync(listName);
}

void GameManager::failRunningScript(const std::string& text)
{
    if (script_)
        script_->setPendingError(text);
}

void GameManager::playScriptSound(const std::string& file)
{
    MediaOperations::playSound(*this, file);
}

void GameManager::enter()
{
    if (player_)
        player_->checkTrapAtTile();
}

void GameManager::update()
{
    if (engine && engine->consumeActionPressed(kTouchControlsToggleAction) && gameController_)
        requestTouchControlsToggle();
    if (worldPaused_)
        return;
    // The death script comes before anything else that waits, at every step.
    if (runPlayerDeathScript())
        return;
    runPendingTargetScript();
    if (runPlayerDeathScript())
        return;
    if (player_)
        player_->runPendingTrapCheck();
    drainScriptRequests();
    if (runPlayerDeathScript())
        return;
    advanceCountdown();
    const std::uint64_t now = platformTicks();
    // A tick source set back (tests) counts as no time passed.
    autosave(now >= autosave_.referenceTick ? now - autosave_.referenceTick : 0, frameDelta());
    autosave_.referenceTick = now;
}

void GameManager::advanceCountdown()
{
    // The countdown waits for the story: while a script runs or a trap's
    // script is still to run, no time passes on it.
    if (!timer_.isOn || isScriptInProgress() || hasPendingTrapScript())
        return;
    const std::int32_t previous = timer_.totalSecond;
    const std::uint64_t sum = timer_.accumulatedMilliseconds + frameDelta();
    timer_.accumulatedMilliseconds = sum % 1000;
    if (sum >= 1000) {
        const std::uint64_t seconds = sum / 1000;
        if (seconds >= static_cast<std::uint64_t>(std::max(timer_.totalSecond, 0))) {
            timer_.totalSecond = 0;
            if (!timer_.isScriptSet) {
                timer_.switchOff();
                return;
            }
        } else {
            timer_.totalSecond -= static_cast<std::int32_t>(seconds);
        }
    }
    if (timer_.isScriptSet && TimerState::isTriggerCrossed(previous, timer_.totalSecond, timer_.triggerTime)) {
        timer_.isScriptSet = false;
        const std::string script = std::exchange(timer_.timerScript, {});
        runScriptForCurrentMap(script);
    }
    if (timer_.totalSecond < 1)
        timer_.switchOff();
}
