// Whether the touch controls of play show: the toggle, the restore after a
// gamepad went away, and the three-finger restore gesture with its input lock.
#include "game/GameManager.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "engine/input/ControllerInput.h"
#include "game/GameController.h"
#include "menus/control/MenuController.h"
#include "menus/control/hints/ControllerHintRequest.h"
#include "platform/config/Config.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace touchVisibilityDetail {

constexpr const char* kShownNotice = "已显示虚拟按键";
constexpr const char* kHiddenNotice = "已隐藏虚拟按键";
constexpr const char* kGestureNotice = "已通过三指长按恢复虚拟按键";
constexpr const char* kDisconnectNotice = "手柄已断开，已恢复虚拟按键";

// Whether every finger still lies where the hold began: the same three
// pointers, none more than 24 pixels away.
bool holdsStill(const std::vector<TouchFingerRecord>& fingers, const std::vector<TouchFingerRecord>& snapshot)
{
    if (snapshot.size() != fingers.size())
        return false;
    for (std::size_t i = 0; i < fingers.size(); ++i) {
        if (fingers[i].pointerId != snapshot[i].pointerId)
            return false;
        const std::int64_t dx = static_cast<std::int64_t>(fingers[i].x) - snapshot[i].x;
        const std::int64_t dy = static_cast<std::int64_t>(fingers[i].y) - snapshot[i].y;
        if (dx * dx + dy * dy > TouchRestoreGestureState::kMaxDriftSquared)
            return false;
    }
    return true;
}

}  // namespace touchVisibilityDetail

void GameManager::updateTouchControlVisibility(bool togglePressed)
{
    // A press and a request from the settings page in one frame cancel out.
    const bool toggle = togglePressed != takeTouchControlsToggleRequest();
    std::vector<TouchFingerRecord> fingers;
    if (engine) {
        for (const AEvent& finger : engine->getTouchFingers()) {
            if (finger.id == kMousePointerId)
                continue;
            fingers.push_back({static_cast<std::int64_t>(finger.id), finger.x, finger.y});
        }
    }
    applyTouchControlVisibility(toggle, fingers, time());
}

void GameManager::applyTouchControlVisibility(bool toggleRequested, const std::vector<TouchFingerRecord>& fingers,
                                              std::uint64_t timeMs)
{
    if (!gameController_ || !engine) {
        resetTouchRestoreGesture();
        return;
    }
    TouchVisibilityState& state = touchVisibility_;
    ControllerInput& input = engine->getControllerInput();

    // The controller lets go of what a reset released before anything here
    // looks at it.
    gameController_->checkInputReset();
    const std::uint64_t resetSerial = input.getResetSerial();
    const bool resetChanged = resetSerial != state.lastResetSerial;
    state.lastResetSerial = resetSerial;

    const bool shownBefore = gameController_->areTouchControlsVisible();
    bool shown = shownBefore;
    if (toggleRequested) {
        shown = !shownBefore;
        // Only a toggle is the player's choice, so only a toggle is kept.
        if (Config::settings().showVirtualButtons != shown) {
            Config::settings().showVirtualButtons = shown;
            Config::save();
        }
    }

    const std::uint64_t connectSerial = input.getConnectSerial();
    const bool gamepadConnected =
        input.getGamepadCount() > 0 && (!state.connectSerialSeen || connectSerial != state.lastConnectSerial);
    state.connectSerialSeen = true;
    state.lastConnectSerial = connectSerial;

    // A gamepad that went away leaves a touch device without controls:
    // bring back controls that were shown in this game and are hidden now.
    const std::uint64_t disconnectSerial = input.getDisconnectSerial();
    bool target = shown;
    if (!state.disconnectSerialSeen) {
        state.disconnectSerialSeen = true;
        state.lastDisconnectSerial = disconnectSerial;
    } else if (state.everShown && !shown) {
        if (disconnectSerial != state.lastDisconnectSerial) {
            state.lastDisconnectSerial = disconnectSerial;
            state.pendingNotice = touchVisibilityDetail::kDisconnectNotice;
            shown = true;
            target = true;
        } else {
            target = false;
        }
    } else {
        state.lastDisconnectSerial = disconnectSerial;
    }

    const bool clear = resetChanged || !input.isWindowFocused();
    const bool fired = updateTouchRestoreGesture(fingers, timeMs, shownBefore, target, clear);
    shown = shown || fired;
    if (shown)
        state.everShown = true;
    if (shown != gameController_->areTouchControlsVisible())
        gameController_->setTouchControlsVisible(shown);
    if (gamepadConnected)
        requestControllerHints();

    // Notices wait while a loading task owns the screen; the pending one
    // also waits for the overlay that shows it.
    if (exclusiveLoadingActive_.load() || !menuController_)
        return;
    if (toggleRequested)
        showTimedNotice(shown ? touchVisibilityDetail::kShownNotice : touchVisibilityDetail::kHiddenNotice);
    if (!state.pendingNotice.empty() && menuController_->hasNoticeOverlay())
        showTimedNotice(std::exchange(state.pendingNotice, std::string()));
    if (fired)
        showTimedNotice(touchVisibilityDetail::kGestureNotice);
}

bool GameManager::updateTouchRestoreGesture(const std::vector<TouchFingerRecord>& fingers, std::uint64_t timeMs,
                                            bool shownBefore, bool target, bool clear)
{
    TouchRestoreGestureState& gesture = touchVisibility_.gesture;
    const auto forgetHold = [&gesture] {
        gesture.snapshot.clear();
        gesture.holdStart = 0;
        gesture.fired = false;
    };
    if (!gameController_) {
        resetTouchRestoreGesture();
        return false;
    }

    bool unlocked = !gestureInputLock_;
    if (gestureInputLock_) {
        if (gesture.releasePending) {
            // The frame after the last finger went up: input is free again.
            resetTouchRestoreGesture();
            unlocked = true;
        } else if (fingers.empty()) {
            forgetHold();
            gesture.done = true;
            gesture.releasePending = true;
            return false;
        } else {
            gesture.releasePending = false;
        }
    }
    if (unlocked && (shownBefore != target || (fingers.size() == TouchRestoreGestureState::kFingerCount && !target))) {
        // The fingers that change the controls must not also play.
        setGestureInputLock(true);
        gesture.releasePending = fingers.empty();
    }

    if (clear || target) {
        forgetHold();
        if (gestureInputLock_)
            gesture.done = true;
        return false;
    }
    if (gesture.done || !gestureInputLock_) {
        forgetHold();
        return false;
    }
    std::vector<TouchFingerRecord> sorted = fingers;
    std::sort(sorted.begin(), sorted.end(),
              [](const TouchFingerRecord& a, const TouchFingerRecord& b) { return a.pointerId < b.pointerId; });
    if (sorted.size() != TouchRestoreGestureState::kFingerCount) {
        forgetHold();
        return false;
    }
    if (gesture.fired)
        return false;
    if (!touchVisibilityDetail::holdsStill(sorted, gesture.snapshot)) {
        gesture.snapshot = std::move(sorted);
        gesture.holdStart = timeMs;
        return false;
    }
    if (timeMs < gesture.holdStart) {
        // A clock set back starts the hold again rather than ending it.
        gesture.holdStart = timeMs;
        return false;
    }
    if (timeMs - gesture.holdStart < TouchRestoreGestureState::kHoldMs)
        return false;
    gesture.fired = true;
    gesture.done = true;
    return true;
}

void GameManager::resetTouchRestoreGesture()
{
    TouchRestoreGestureState& gesture = touchVisibility_.gesture;
    gesture.snapshot.clear();
    gesture.fired = false;
    gesture.done = false;
    gesture.releasePending = false;
    gesture.holdStart = 0;
    setGestureInputLock(false);
}

void GameManager::setGestureInputLock(bool locked)
{
    if (locked == gestureInputLock_)
        return;
    cancelPointers();
    Element::setInputLocked(locked);
    gestureInputLock_ = locked;
}
