/*
 * Manages the set of open gamepads and which of them is active. Pads enter through openGamepad,
 * which leaves them waiting for rest, and no function here makes one active; removal, suspension,
 * focus changes and remapping release the action slots. Those releases also grow resetSerial_, so
 * that watchers can drop what a held button began. The active pad is kept both as an entry in
 * gamepads_ and as copied handle, id, name and type, and the two must be changed together.
 */
#include "ControllerInput.h"

#include <SDL3/SDL_init.h>

#include <algorithm>

ControllerInput::~ControllerInput()
{
    disableGamepads();
}

bool ControllerInput::enableGamepads()
{
    if (enabled_)
        return true;
    if ((SDL_WasInit(SDL_INIT_GAMEPAD) & SDL_INIT_GAMEPAD) == 0)
        return false;
    // Must be set before the pads are opened, because openGamepad refuses while handling is off.
    enabled_ = true;
    openAllGamepads();
    return true;
}

void ControllerInput::disableGamepads()
{
    if (!enabled_ && gamepads_.empty())
        return;
    closeAllGamepads(true);
    enabled_ = false;
    suspended_ = false;
    windowFocused_ = true;
}

void ControllerInput::openAllGamepads()
{
    int count = 0;
    // The id array belongs to the caller and is freed below; on failure it is null and the loop
    // does not run. Pads already open are skipped by openGamepad.
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    for (int index = 0; ids && index < count; ++index)
        openGamepad(ids[index]);
    SDL_free(ids);
}

bool ControllerInput::openGamepad(SDL_JoystickID instanceId)
{
    if (!enabled_ || instanceId == 0 || findGamepad(instanceId))
        return false;
    SDL_Gamepad* handle = SDL_OpenGamepad(instanceId);
    if (!handle)
        return false;
    Gamepad gamepad;
    gamepad.handle = handle;
    gamepad.id = instanceId;
    refreshGamepadInfo(gamepad);
    pollGamepadState(gamepad);
    // A button held while the pad arrives must not count as its first use.
    gamepad.waitingForIdle = true;
    gamepad.adoptable = false;
    // Growing the vector can move its entries, so pointers from findGamepad do not survive an
    // opening or a removal.
    gamepads_.push_back(std::move(gamepad));
    ++connectSerial_;
    return true;
}

void ControllerInput::removeGamepad(SDL_JoystickID instanceId)
{
    const auto found =
        std::find_if(gamepads_.begin(), gamepads_.end(), [&](const Gamepad& g) { return g.id == instanceId; });
    if (found == gamepads_.end())
        return;
    // Remembered now, because clearActiveGamepad zeroes activeId_ before the second test needs the
    // answer.
    const bool wasActive = instanceId == activeId_;
    if (wasActive) {
        clearAllActions();
        clearActiveGamepad();
    }
    // After a resume no pad is active, yet losing the one used before it still counts as a
    // disconnect. A pad that is neither active nor remembered closes without touching these
    // serials.
    if (wasActive || instanceId == rememberedId_) {
        ++resetSerial_;
        ++disconnectSerial_;
        rememberedId_ = 0;
    }
    SDL_CloseGamepad(found->handle);
    gamepads_.erase(found);
}

void ControllerInput::closeAllGamepads(bool clearStates)
{
    if (clearStates && activeId_ != 0) {
        clearAllActions();
        ++resetSerial_;
    }
    for (Gamepad& gamepad : gamepads_)
        SDL_CloseGamepad(gamepad.handle);
    gamepads_.clear();
    // Needed whatever clearStates says: the active handle has just been closed and must not be
    // used again.
    clearActiveGamepad();
    rememberedId_ = 0;
}

void ControllerInput::clearActiveGamepad()
{
    activeHandle_ = nullptr;
    activeId_ = 0;
    activeName_.clear();
    activeType_ = SDL_GAMEPAD_TYPE_UNKNOWN;
}

// Gamepads stay open here; resume closes and reopens them.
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
    // Read before closeAllGamepads zeroes both ids. The remembered id covers a second resume with
    // no pad used in between.
    const SDL_JoystickID previousId = activeId_ != 0 ? activeId_ : rememberedId_;
    clearAllActions();
    // Devices may have come and gone while in the background: start afresh.
    closeAllGamepads(false);
    // No clearing is asked for above since the slots are already released; otherwise an active pad
    // would grow resetSerial_ twice in one resume.
    suspended_ = false;
    openAllGamepads();
    if (previousId != 0) {
        // If pad 3 was active and is open again, it is only remembered, not made active. SDL gives
        // a reconnected device a new instance id, so a pad unplugged and plugged back in meanwhile
        // counts as disconnected.
        if (findGamepad(previousId))
            rememberedId_ = previousId;
        else
            ++disconnectSerial_;
    }
    ++resetSerial_;
}

void ControllerInput::setWindowFocused(bool focused)
{
    // A repeated notice of the same focus must not release buttons that are being held.
    if (focused == windowFocused_)
        return;
    clearAllActions();
    ++resetSerial_;
    windowFocused_ = focused;
}

ControllerInput::Gamepad* ControllerInput::findGamepad(SDL_JoystickID instanceId)
{
    for (Gamepad& gamepad : gamepads_)
        if (gamepad.id == instanceId)
            return &gamepad;
    return nullptr;
}

const ControllerInput::Gamepad* ControllerInput::findGamepad(SDL_JoystickID instanceId) const
{
    for (const Gamepad& gamepad : gamepads_)
        if (gamepad.id == instanceId)
            return &gamepad;
    return nullptr;
}

void ControllerInput::refreshGamepadInfo(Gamepad& gamepad)
{
    const char* name = SDL_GetGamepadName(gamepad.handle);
    // SDL may have no name for the pad, and a std::string cannot be assigned from null.
    gamepad.name = name ? name : "";
    gamepad.type = SDL_GetGamepadType(gamepad.handle);
    for (int button = 0; button < kButtonCount; ++button)
        gamepad.labels[static_cast<std::size_t>(button)] =
            SDL_GetGamepadButtonLabel(gamepad.handle, static_cast<SDL_GamepadButton>(button));
}

// Reads the present state directly, since events report only changes and a button may already be
// down when the pad is opened.
void ControllerInput::pollGamepadState(Gamepad& gamepad)
{
    for (int button = 0; button < kButtonCount; ++button)
        gamepad.buttons[static_cast<std::size_t>(button)] =
            SDL_GetGamepadButton(gamepad.handle, static_cast<SDL_GamepadButton>(button));
    for (int axis = 0; axis < kAxisCount; ++axis)
        gamepad.axes[static_cast<std::size_t>(axis)] =
            SDL_GetGamepadAxis(gamepad.handle, static_cast<SDL_GamepadAxis>(axis));
}

void ControllerInput::onGamepadRemapped(SDL_JoystickID instanceId)
{
    Gamepad* gamepad = findGamepad(instanceId);
    // A pad not open yet is treated as a new arrival and also starts out waiting for rest.
    if (!gamepad) {
        openGamepad(instanceId);
        return;
    }
    const bool isActive = instanceId == activeId_;
    if (isActive) {
        clearAllActions();
        ++resetSerial_;
    }
    refreshGamepadInfo(*gamepad);
    // The old button numbers mean something else now: forget them and wait
    // until the pad has been seen at rest under the new mapping.
    gamepad->buttons.fill(false);
    gamepad->axes.fill(0);
    gamepad->waitingForIdle = true;
    gamepad->adoptable = false;
    // The active name and type are copies, so they are renewed by hand; the pad itself remains
    // active.
    if (isActive) {
        activeName_ = gamepad->name;
        activeType_ = gamepad->type;
    }
}

bool ControllerInput::isButtonDown(int button) const
{
    // acceptedDown indexes its array unchecked, so the range tests must stand before it.
    return activeId_ != 0 && button >= 0 && button < kButtonCount && acceptedDown(button);
}

SDL_GamepadButtonLabel ControllerInput::getButtonLabel(int button) const
{
    if (button < 0 || button >= kButtonCount)
        return SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN;
    if (const Gamepad* active = findGamepad(activeId_); active && activeId_ != 0)
        return active->labels[static_cast<std::size_t>(button)];
    // With no active pad, the last opened one supplies the label, so a label can be given before
    // any pad has been used.
    if (!gamepads_.empty())
        return gamepads_.back().labels[static_cast<std::size_t>(button)];
    return SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN;
}

// Unlike getButtonLabel, this does not fall back to another open pad.
SDL_GamepadButtonLabel ControllerInput::getActiveButtonLabel(int button) const
{
    if (button < 0 || button >= kButtonCount || activeId_ == 0)
        return SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN;
    const Gamepad* active = findGamepad(activeId_);
    return active ? active->labels[static_cast<std::size_t>(button)] : SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN;
}
