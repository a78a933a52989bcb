/*
 * Takes gamepad events from SDL, keeps a record of the state of known pads and lets one pad drive
 * the actions. Axis and button events are first written to their own pad's record, even while
 * input is suspended, and go on to the bindings if that pad is the active one. When no pad is
 * active, a fresh press or a crossed threshold can adopt the pad it came from. update runs the
 * work that depends on time and frees pads that were waiting to be idle.
 */
#include "ControllerInput.h"

#include "ControllerSticks.h"

#include <algorithm>

using namespace ControllerSticks;

bool ControllerInput::handleEvent(const SDL_Event& event)
{
    if (!enabled_)
        return false;
    switch (event.type) {
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        onAxisEvent(event.gaxis);
        break;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        onButtonEvent(event.gbutton);
        break;
    case SDL_EVENT_GAMEPAD_ADDED:
        openGamepad(event.gdevice.which);
        break;
    case SDL_EVENT_GAMEPAD_REMOVED:
        removeGamepad(event.gdevice.which);
        break;
    case SDL_EVENT_GAMEPAD_REMAPPED:
        onGamepadRemapped(event.gdevice.which);
        break;
    default:
        break;
    }
    // Every event still reaches the translation (keys in particular).
    return false;
}

void ControllerInput::onAxisEvent(const SDL_GamepadAxisEvent& event)
{
    Gamepad* gamepad = findGamepad(event.which);
    if (!gamepad || event.axis >= kAxisCount)
        return;
    const int axis = event.axis;
    // Has to come before the store below, since it compares the new value with the old one in the
    // record.
    const bool activation = isAxisActivation(*gamepad, axis, event.value);
    gamepad->axes[axis] = event.value;
    if (suspended_ || !windowFocused_ || gamepad->waitingForIdle)
        return;
    if (activation)
        tryAdopt(*gamepad);
    if (gamepad->id != activeId_)
        return;
    activeAxes_[axis] = event.value;
    processAxes();
}

// A stick is judged by the length of both axes together: with x resting at 0.5, moving y from 0 to
// 0.4 takes the length from 0.5 to about 0.64 and counts, though neither axis reaches 0.55.
bool ControllerInput::isAxisActivation(const Gamepad& gamepad, int axis, std::int16_t value)
{
    if (axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) {
        const float before = triggerValue(gamepad.axes[axis]);
        const float after = static_cast<float>(value) / 32767.0f;
        return before < kOnThreshold && after >= kOnThreshold;
    }
    // The stick this axis belongs to: x and y sit side by side.
    const int xAxis = axis & ~1;
    std::array<std::int16_t, 2> pair{gamepad.axes[xAxis], gamepad.axes[xAxis + 1]};
    const float before = rawLength(pair[0], pair[1]);
    pair[axis - xAxis] = value;
    const float after = rawLength(pair[0], pair[1]);
    return before < kOnThreshold && after >= kOnThreshold;
}

void ControllerInput::onButtonEvent(const SDL_GamepadButtonEvent& event)
{
    Gamepad* gamepad = findGamepad(event.which);
    if (!gamepad || event.button >= kButtonCount)
        return;
    const int button = event.button;
    const bool wasDown = gamepad->buttons[button];
    gamepad->buttons[button] = event.down;
    if (suspended_ || !windowFocused_)
        return;
    const bool newPress = event.down && !wasDown;
    if (newPress)
        ++buttonPressSerial_;
    if (gamepad->waitingForIdle)
        return;
    if (newPress)
        tryAdopt(*gamepad);
    if (gamepad->id != activeId_)
        return;
    // Drops repeats, and also the release of a button that was already down when the pad was
    // adopted, since adoption counted it as up.
    if (event.down == acceptedDown(button))
        return;
    activeButtons_[button] = event.down;
    if (event.down)
        onButtonDown(button);
    else
        onButtonUp(button);
}

bool ControllerInput::isIdle(const Gamepad& gamepad)
{
    if (std::any_of(gamepad.buttons.begin(), gamepad.buttons.end(), [](bool down) { return down; }))
        return false;
    const auto& axes = gamepad.axes;
    return stickVector(axes[SDL_GAMEPAD_AXIS_LEFTX], axes[SDL_GAMEPAD_AXIS_LEFTY]).magnitude == 0.0f &&
           stickVector(axes[SDL_GAMEPAD_AXIS_RIGHTX], axes[SDL_GAMEPAD_AXIS_RIGHTY]).magnitude == 0.0f &&
           axes[SDL_GAMEPAD_AXIS_LEFT_TRIGGER] <= kIdleTriggerRaw &&
           axes[SDL_GAMEPAD_AXIS_RIGHT_TRIGGER] <= kIdleTriggerRaw;
}

void ControllerInput::tryAdopt(Gamepad& gamepad)
{
    if (activeId_ != 0 || !gamepad.adoptable)
        return;
    // The id must be set before processAxes runs at the end, because the actions raised there take
    // activeId_ as their device.
    activeHandle_ = gamepad.handle;
    activeId_ = gamepad.id;
    activeName_ = gamepad.name;
    activeType_ = gamepad.type;
    rememberedId_ = 0;
    gamepad.waitingForIdle = false;
    gamepad.adoptable = false;
    // Buttons held at this moment count as up: only fresh presses act.
    activeButtons_.fill(false);
    activeAxes_ = gamepad.axes;
    sticks_ = {};
    processAxes();
}

void ControllerInput::checkWaitingGamepads()
{
    for (Gamepad& gamepad : gamepads_) {
        if (!gamepad.waitingForIdle)
            continue;
        pollGamepadState(gamepad);
        if (isIdle(gamepad)) {
            gamepad.waitingForIdle = false;
            // The active pad can be waiting too, after clearAllActions; it resumes without
            // becoming adoptable.
            gamepad.adoptable = gamepad.id != activeId_;
        }
    }
}

void ControllerInput::update(std::uint64_t nowMilliseconds)
{
    if (suspended_ || !windowFocused_)
        return;
    checkWaitingGamepads();
    if (const Gamepad* active = findGamepad(activeId_); active && activeId_ != 0 && active->waitingForIdle)
        return;
    // Direction comes before repeat, so a newly held direction gets its first deadline, and a
    // dropped one loses it, in this same update.
    updateRightStickDirection();
    updateAutoRepeat(nowMilliseconds);
    updateStickGesture(nowMilliseconds);
}
