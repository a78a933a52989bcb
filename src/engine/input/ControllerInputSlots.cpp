/*
 * Holds the state of the action slots that the bindings write and callers read. held lasts as long
 * as its cause, while pressed and released mark changes and are cleared by the next beginFrame.
 * When a slot changes, refreshPayload copies the current sticks, run flag and device into it, so
 * those must be up to date before setActionState or pulseAction is called.
 */
#include "ControllerInput.h"

void ControllerInput::beginFrame()
{
    for (ControllerAction& action : actions_) {
        action.pressed = false;
        action.released = false;
        // A released action keeps its payload for the frame that reports the release and loses it
        // here.
        if (!action.held)
            clearPayload(action);
    }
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
    actions_[slot].pressed = false;
    return pressed;
}

void ControllerInput::resetActionStates()
{
    // clearAllActions wipes this press, so the whole record is put back afterwards.
    const ControllerAction gameRaised = actions_[kGameRaisedSlot];
    clearAllActions();
    if (gameRaised.pressed)
        actions_[kGameRaisedSlot] = gameRaised;
    ++resetSerial_;
}

void ControllerInput::clearAllActions()
{
    for (ControllerAction& action : actions_) {
        action.pressed = false;
        if (action.held) {
            action.held = false;
            action.released = true;
            // The loop runs before sticks_ and run_ are reset, so the release still carries the
            // last stick values.
            refreshPayload(action, activeId_);
        } else if (!action.released) {
            clearPayload(action);
        }
    }
    activeButtons_.fill(false);
    activeAxes_.fill(0);
    buttonSlots_.fill(0);
    chordButtons_ = 0;
    sticks_ = {};
    run_ = false;
    leftTriggerOn_ = false;
    leftTriggerChordLatched_ = false;
    rightTriggerOn_ = false;
    leftShoulderConsumed_ = false;
    chordUsed_ = false;
    shoulderChordHeld_ = false;
    gestureArmed_ = false;
    gestureTimingStarted_ = false;
    gestureStart_ = 0;
    repeatDeadlines_.fill(0);
    rightStickDirection_ = kNoDirection;
    // Whatever is still held now must be let go before it counts again.
    for (Gamepad& gamepad : gamepads_) {
        gamepad.waitingForIdle = true;
        gamepad.adoptable = false;
    }
}

namespace {

// Index into the repeat deadlines of a slot that repeats, else -1.
int repeatIndex(std::uint8_t slot)
{
    if (slot >= 20 && slot <= 23)
        return slot - 20;
    if (slot >= 34 && slot <= 37)
        return slot - 34 + 4;
    return -1;
}

}  // namespace

void ControllerInput::setActionState(std::uint8_t slot, bool state, std::int64_t device)
{
    if (slot >= kActionCount)
        return;
    ControllerAction& action = actions_[slot];
    if (action.held == state) {
        if (state)
            refreshPayload(action, device);
        return;
    }
    action.held = state;
    refreshPayload(action, device);
    // A release and new press between two updates would otherwise keep the old deadline and miss
    // the full 300 ms delay.
    if (const int index = repeatIndex(slot); index >= 0)
        repeatDeadlines_[static_cast<std::size_t>(index)] = 0;
    if (state)
        action.pressed = true;
    else
        action.released = true;
}

void ControllerInput::pulseAction(std::uint8_t slot, std::int64_t device)
{
    if (slot >= kActionCount)
        return;
    // Sets a press without touching held, so a pulse has no matching release and can repeat on a
    // slot that is already held.
    actions_[slot].pressed = true;
    refreshPayload(actions_[slot], device);
}

void ControllerInput::refreshPayload(ControllerAction& action, std::int64_t device) const
{
    const std::int64_t cause = device != 0 ? device : static_cast<std::int64_t>(activeId_);
    if (cause == 0) {
        clearPayload(action);
        return;
    }
    // Assigns just the stick part of the action, leaving held, pressed and released as they are.
    static_cast<ControllerStickState&>(action) = sticks_;
    action.run = run_ ? 1u : 0u;
    action.device = cause;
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
