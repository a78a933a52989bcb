/*
 * Keeps a table of controller actions whose held flag and payload last across frames while pressed
 * and released are edges that beginFrame drops. Suspending, resuming and focus changes all go
 * through clearAllActions, which turns held actions into releases, and then advance resetSerial_.
 * Disabling does the same only while a gamepad is active.
 */
#include "engine/ControllerInput.h"

#include <SDL3/SDL_init.h>

ControllerInput::~ControllerInput()
{
    disableGamepads();
}

bool ControllerInput::enableGamepads()
{
    if (enabled_)
        return true;
    // The gamepad subsystem must already be initialised; this only checks for it, and a failed
    // call can be repeated later.
    if ((SDL_WasInit(SDL_INIT_GAMEPAD) & SDL_INIT_GAMEPAD) == 0)
        return false;
    enabled_ = true;
    return true;
}

void ControllerInput::disableGamepads()
{
    if (!enabled_)
        return;
    closeAllGamepads(true);
    enabled_ = false;
    suspended_ = false;
    windowFocused_ = true;
}

void ControllerInput::closeAllGamepads(bool clearStates)
{
    if (clearStates && activeGamepadId_ != 0) {
        // Must run before the id is zeroed, because the releases it raises are stamped with
        // activeGamepadId_.
        clearAllActions();
        ++resetSerial_;
    }
    activeGamepadId_ = 0;
}

void ControllerInput::suspend()
{
    if (suspended_)
        return;
    clearAllActions();
    ++resetSerial_;
    suspended_ = true;
}

void ControllerInput::resume()
{
    clearAllActions();
    // Passing false avoids a second clear and a second step of resetSerial_.
    closeAllGamepads(false);
    suspended_ = false;
    ++resetSerial_;
}

void ControllerInput::setWindowFocused(bool focused)
{
    if (focused == windowFocused_)
        return;
    clearAllActions();
    ++resetSerial_;
    windowFocused_ = focused;
}

void ControllerInput::beginFrame()
{
    for (ControllerAction& action : actions_) {
        action.pressed = false;
        action.released = false;
        if (!action.held)
            clearPayload(action);
    }
}

bool ControllerInput::handleEvent(const SDL_Event&)
{
    return false;
}

void ControllerInput::update(std::uint64_t)
{
}

const ControllerAction& ControllerInput::getAction(std::uint8_t slot) const
{
    static const ControllerAction kNone{};
    return slot < kActionCount ? actions_[slot] : kNone;
}

bool ControllerInput::consumeActionPressed(std::uint8_t slot)
{
    if (slot >= kActionCount)
        return false;
    const bool pressed = actions_[slot].pressed;
    // Taking the edge means a second call in the same frame gets false; held is untouched.
    actions_[slot].pressed = false;
    return pressed;
}

void ControllerInput::resetActionStates()
{
    // A pending press in this slot survives the reset, restored whole with its payload.
    const ControllerAction gameRaised = actions_[kGameRaisedSlot];
    clearAllActions();
    if (gameRaised.pressed)
        actions_[kGameRaisedSlot] = gameRaised;
}

void ControllerInput::clearAllActions()
{
    for (ControllerAction& action : actions_) {
        action.pressed = false;
        // A held action gives exactly one release; clearing again in the same frame leaves that
        // release and its device intact.
        if (action.held) {
            action.held = false;
            action.released = true;
            refreshPayload(action, activeGamepadId_);
        } else if (!action.released) {
            clearPayload(action);
        }
    }
}

void ControllerInput::refreshPayload(ControllerAction& action, std::int64_t device) const
{
    clearPayload(action);
    // The stick and trigger values join the payload with the gamepad bindings;
    // until then only the device is known.
    action.device = device;
}

void ControllerInput::clearPayload(ControllerAction& action)
{
    const bool held = action.held;
    const bool pressed = action.pressed;
    const bool released = action.released;
    action = ControllerAction{};
    action.held = held;
    action.pressed = pressed;
    action.released = released;
}
