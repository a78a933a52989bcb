/*
 * Turns accepted button changes and the active pad's axis values into action slots. onButtonDown
 * and onButtonUp look up rows in the binding table and give the two shoulder buttons chord roles,
 * while processAxes rebuilds sticks_ and then serves the stick gesture and the triggers. The
 * gesture timer, right-stick directions and auto-repeat advance from update instead of from
 * events. leftShoulderConsumed_ and chordUsed_ record that a shoulder press has already done
 * something, so that its release does not also pulse that shoulder's own rows.
 */
#include "ControllerInput.h"

#include "ControllerBindings.h"
#include "ControllerSticks.h"

#include <algorithm>
#include <cmath>

using namespace ControllerBindings;
using namespace ControllerSticks;

namespace {

constexpr std::uint8_t kShoulderChordSlot = 6;
constexpr std::uint8_t kGestureSlot = 9;
constexpr std::uint8_t kLeftStickSlot = 33;
constexpr std::uint8_t kLeftTriggerChordSlot = 38;
constexpr std::uint8_t kLeftTriggerSlots[] = {12, 30};
constexpr std::uint8_t kRightTriggerSlots[] = {1, 31};
constexpr std::uint8_t kRightStickSlots[] = {34, 35, 36, 37};  // up, down, left, right
// A slot's position here is its index into repeatDeadlines_, and repeatIndex computes the same
// positions by arithmetic: slot 34 is entry 4 in both. Change the two together, or a press will
// clear another slot's deadline.
constexpr std::uint8_t kRepeatSlots[] = {20, 21, 22, 23, 34, 35, 36, 37};

// The run flag switches on and off at different points so that a stick
// held near the edge does not flicker between walking and running.
constexpr float kRunOn = 0.65f;
constexpr float kRunOff = 0.6f;
// The stick deflection that arms the shoulder-and-stick gesture and that a
// held right-stick direction needs to stay held.
constexpr float kStickGestureMinimum = 0.35f;
constexpr float kDirectionKeep = 0.35f;
constexpr std::uint64_t kGestureDelay = 80;
constexpr std::uint64_t kRepeatDelay = 300;
constexpr std::uint64_t kRepeatInterval = 100;

constexpr int kLeftShoulderButton = SDL_GAMEPAD_BUTTON_LEFT_SHOULDER;
constexpr int kRightShoulderButton = SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER;

}  // namespace

void ControllerInput::onButtonDown(int button)
{
    switch (button) {
    case SDL_GAMEPAD_BUTTON_START:
        return;  // start acts on release
    case kLeftShoulderButton:
        leftShoulderConsumed_ = false;
        // A right shoulder already held makes this press a chord, unless that hold has already
        // been spent on one; then the left shoulder is treated as pressed on its own.
        if (acceptedDown(kRightShoulderButton) && !chordUsed_)
            startShoulderChord();
        else
            armStickGesture();
        return;
    case kRightShoulderButton:
        chordUsed_ = false;
        if (acceptedDown(kLeftShoulderButton) && !leftShoulderConsumed_)
            startShoulderChord();
        processTriggers();
        return;
    default:
        break;
    }
    const ButtonBinding binding = codeForButton(button);
    if (binding.code == kNoCode)
        return;
    // With the right shoulder held, a chord row wins over the plain rows, and a button without one
    // falls through to its plain slots. While the two shoulders form their own chord, presses that
    // get this far raise nothing.
    if (acceptedDown(kRightShoulderButton)) {
        if (shoulderChordHeld_)
            return;
        if (std::any_of(table().begin(), table().end(), [&](const Binding& row) {
                return row.kind == BindingKind::ChordHeld && row.chordCode == ControllerBindings::kRightShoulder &&
                       row.code == binding.code && row.subCode == binding.subCode;
            })) {
            holdSlotsForButton(button, binding.code, binding.subCode, true);
            chordUsed_ = true;
            chordButtons_ |= std::uint64_t{1} << button;
            return;
        }
    }
    holdSlotsForButton(button, binding.code, binding.subCode, false);
}

void ControllerInput::holdSlotsForButton(int button, std::uint8_t code, std::uint8_t subCode, bool chord)
{
    const BindingKind kind = chord ? BindingKind::ChordHeld : BindingKind::Held;
    const std::uint8_t chordCode = chord ? ControllerBindings::kRightShoulder : kNoCode;
    for (const Binding& row : table()) {
        if (row.kind != kind || row.chordCode != chordCode || row.code != code || row.subCode != subCode)
            continue;
        // The button remembers the slots it raised, so its release drops exactly those, whatever
        // the right shoulder is doing by then. Slot numbers must stay below 64 to fit the mask.
        buttonSlots_[static_cast<std::size_t>(button)] |= std::uint64_t{1} << row.slot;
        setActionState(row.slot, true);
    }
}

void ControllerInput::startShoulderChord()
{
    gestureTimingStarted_ = false;
    gestureStart_ = 0;
    leftShoulderConsumed_ = true;
    chordUsed_ = true;
    shoulderChordHeld_ = true;
    disarmStickGesture();
    setActionState(kShoulderChordSlot, true);
}

void ControllerInput::onButtonUp(int button)
{
    switch (button) {
    case SDL_GAMEPAD_BUTTON_START:
        pulseReleaseRows(kStart);
        return;
    case kLeftShoulderButton:
        // A quick release still performs the gesture when the 80 ms have not run out, provided the
        // stick is still pushed. Marking the press as consumed then keeps the left shoulder's
        // release rows quiet below.
        if (gestureArmed_ && !leftShoulderConsumed_ && sticks_.leftStickMagnitude >= kStickGestureMinimum &&
            !acceptedDown(kRightShoulderButton)) {
            pulseAction(kGestureSlot);
            leftShoulderConsumed_ = true;
        }
        disarmStickGesture();
        if (shoulderChordHeld_) {
            setActionState(kShoulderChordSlot, false);
            shoulderChordHeld_ = false;
        }
        if (leftShoulderConsumed_)
            leftShoulderConsumed_ = false;
        else
            pulseReleaseRows(ControllerBindings::kLeftShoulder);
        return;
    case kRightShoulderButton:
        if (shoulderChordHeld_) {
            setActionState(kShoulderChordSlot, false);
            shoulderChordHeld_ = false;
        }
        // Chord slots end with the shoulder even if their buttons are still down. Those buttons
        // have no recorded slots left, so their own release later changes nothing.
        for (int chordButton = 0; chordButton < kButtonCount; ++chordButton)
            if (chordButtons_ & (std::uint64_t{1} << chordButton))
                releaseSlotsOfButton(chordButton);
        chordButtons_ = 0;
        processTriggers();
        if (chordUsed_)
            chordUsed_ = false;
        else
            pulseReleaseRows(ControllerBindings::kRightShoulder);
        return;
    default:
        releaseSlotsOfButton(button);
        return;
    }
}

void ControllerInput::releaseSlotsOfButton(int button)
{
    const std::uint64_t slots = buttonSlots_[static_cast<std::size_t>(button)];
    buttonSlots_[static_cast<std::size_t>(button)] = 0;
    chordButtons_ &= ~(std::uint64_t{1} << button);
    for (std::uint8_t slot = 0; slot < kActionCount; ++slot)
        if (slots & (std::uint64_t{1} << slot))
            setActionState(slot, false);
}

void ControllerInput::pulseReleaseRows(std::uint8_t code)
{
    for (const Binding& row : table())
        if (row.kind == BindingKind::PulseOnRelease && row.code == code)
            pulseAction(row.slot);
}

void ControllerInput::processAxes()
{
    const auto& axes = activeAxes_;
    const StickVector left = stickVector(axes[SDL_GAMEPAD_AXIS_LEFTX], axes[SDL_GAMEPAD_AXIS_LEFTY]);
    const StickVector right = stickVector(axes[SDL_GAMEPAD_AXIS_RIGHTX], axes[SDL_GAMEPAD_AXIS_RIGHTY]);
    // sticks_ and then run_ are brought up to date before the slots are touched, because
    // setActionState copies both into the action.
    sticks_ = {left.x,
               left.y,
               left.magnitude,
               right.x,
               right.y,
               right.magnitude,
               triggerValue(axes[SDL_GAMEPAD_AXIS_LEFT_TRIGGER]),
               triggerValue(axes[SDL_GAMEPAD_AXIS_RIGHT_TRIGGER])};
    if (left.magnitude >= kRunOn)
        run_ = true;
    else if (left.magnitude <= kRunOff)
        run_ = false;
    if (left.magnitude < kStickGestureMinimum)
        disarmStickGesture();
    else
        armStickGesture();
    setActionState(kLeftStickSlot, left.magnitude > 0.0f);
    processTriggers();
}

void ControllerInput::processTriggers()
{
    if (sticks_.leftTrigger >= kOnThreshold)
        leftTriggerOn_ = true;
    else if (sticks_.leftTrigger <= kOffThreshold)
        leftTriggerOn_ = false;
    const bool rightShoulderDown = acceptedDown(kRightShoulderButton);
    // Once the trigger has worked as a chord it stays latched until it falls to the off threshold.
    // Letting go of the shoulder first therefore does not turn the still-pulled trigger into its
    // plain actions.
    if (!leftTriggerOn_)
        leftTriggerChordLatched_ = false;
    else if (rightShoulderDown && !shoulderChordHeld_) {
        leftTriggerChordLatched_ = true;
        chordUsed_ = true;
    }
    setActionState(kLeftTriggerChordSlot, leftTriggerOn_ && rightShoulderDown && !shoulderChordHeld_);
    for (const std::uint8_t slot : kLeftTriggerSlots) {
        if (leftTriggerChordLatched_) {
            setActionState(slot, false);
            // Withdraws a press raised earlier in the same frame, before the shoulder turned the
            // pull into a chord.
            actions_[slot].pressed = false;
        } else {
            setActionState(slot, leftTriggerOn_);
        }
    }

    if (sticks_.rightTrigger >= kOnThreshold)
        rightTriggerOn_ = true;
    else if (sticks_.rightTrigger <= kOffThreshold)
        rightTriggerOn_ = false;
    for (const std::uint8_t slot : kRightTriggerSlots)
        setActionState(slot, rightTriggerOn_);
}

void ControllerInput::armStickGesture()
{
    // processAxes calls this again while the stick stays pushed, so an armed gesture must be left
    // alone or its timing would start over with each movement.
    if (!stickGestureAllowed() || gestureArmed_)
        return;
    gestureArmed_ = true;
    gestureTimingStarted_ = false;
    gestureStart_ = 0;
}

bool ControllerInput::stickGestureAllowed() const
{
    return acceptedDown(kLeftShoulderButton) && !leftShoulderConsumed_ &&
           sticks_.leftStickMagnitude >= kStickGestureMinimum;
}

void ControllerInput::disarmStickGesture()
{
    gestureArmed_ = false;
}

void ControllerInput::updateStickGesture(std::uint64_t now)
{
    if (!gestureArmed_)
        return;
    if (!stickGestureAllowed()) {
        disarmStickGesture();
        return;
    }
    // Arming happens in event handlers that receive no time, so the clock starts at the first
    // update after it. If that comes at 1000, the gesture fires at the first update from 1080 on.
    if (!gestureTimingStarted_) {
        gestureTimingStarted_ = true;
        gestureStart_ = now;
        return;
    }
    if (now - gestureStart_ >= kGestureDelay) {
        pulseAction(kGestureSlot);
        leftShoulderConsumed_ = true;
        disarmStickGesture();
    }
}

void ControllerInput::updateRightStickDirection()
{
    const float x = sticks_.rightStickX;
    const float y = sticks_.rightStickY;
    if (rightStickDirection_ != kNoDirection) {
        // Same order as kRightStickSlots, each entry positive when the stick points that way. The
        // held direction has priority: after right is chosen at (0.6, 0.5), moving to (0.4, 0.8)
        // keeps it, while (0.3, 0.8) releases it and picks down in the same call.
        const float components[] = {-y, y, -x, x};
        if (components[rightStickDirection_] > kDirectionKeep)
            return;
        setActionState(kRightStickSlots[rightStickDirection_], false);
        rightStickDirection_ = kNoDirection;
    }
    if (std::max(std::abs(x), std::abs(y)) < kOnThreshold)
        return;
    if (std::abs(x) >= std::abs(y))
        rightStickDirection_ = x < 0.0f ? 2 : 3;
    else
        rightStickDirection_ = y < 0.0f ? 0 : 1;
    setActionState(kRightStickSlots[rightStickDirection_], true);
}

void ControllerInput::updateAutoRepeat(std::uint64_t now)
{
    for (std::size_t index = 0; index < std::size(kRepeatSlots); ++index) {
        const std::uint8_t slot = kRepeatSlots[index];
        std::uint64_t& deadline = repeatDeadlines_[index];
        // Zero means no deadline yet. A slot first seen held at 1000 repeats at 1300, then at
        // 1400. Counting from now instead of from the old deadline means a late update gives one
        // pulse, not a burst.
        if (!actions_[slot].held) {
            deadline = 0;
        } else if (deadline == 0) {
            deadline = now + kRepeatDelay;
        } else if (now >= deadline) {
            pulseAction(slot);
            deadline = now + kRepeatInterval;
        }
    }
}
