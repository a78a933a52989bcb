#pragma once

#include <SDL3/SDL_events.h>

#include <array>
#include <cstdint>

// One action slot of the gamepad state: whether its input is active, the
// edges since the last poll start, and the stick state when it last changed.
struct ControllerAction {
    bool held = false;
    bool pressed = false;   // became held (or was pulsed) since the last poll start
    bool released = false;  // stopped being held since the last poll start
    float leftStickX = 0.0f;
    float leftStickY = 0.0f;
    float leftStickMagnitude = 0.0f;
    float rightStickX = 0.0f;
    float rightStickY = 0.0f;
    float rightStickMagnitude = 0.0f;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    std::uint32_t run = 0;     // the left stick's run flag at that moment
    std::int64_t device = 0;   // instance id of the gamepad that caused it; 0 for none
};

// The engine's gamepad state: 39 action slots fed by the active gamepad.
// The keyboard never feeds them. The event pump shows it every platform
// event, tells it about focus changes and application suspension, clears
// its edges at the start of each poll and updates it at the end.
//
// This first form keeps the slots, their edges and the suspension, focus and
// reset bookkeeping; opening gamepads and the binding of buttons, triggers
// and sticks to slots come with the gamepad code proper. Main thread only.
class ControllerInput {
public:
    static constexpr int kActionCount = 39;

    ControllerInput() = default;
    ~ControllerInput();
    ControllerInput(const ControllerInput&) = delete;
    ControllerInput& operator=(const ControllerInput&) = delete;

    // ---- Devices ----

    // Switches gamepad handling on; false while SDL's gamepad subsystem is down.
    bool enableGamepads();
    // Closes every gamepad (clearing the states) and switches handling off;
    // suspension and focus return to their start values.
    void disableGamepads();
    // Closes every gamepad; with clearStates the active gamepad's slots are
    // released first.
    void closeAllGamepads(bool clearStates);
    bool isEnabled() const { return enabled_; }

    // ---- Application and window ----

    // Entering the background: releases every slot once; a second call does nothing.
    void suspend();
    // Back in the foreground: releases every slot, reopens the gamepads and
    // ends the suspension.
    void resume();
    // A change of focus releases every slot.
    void setWindowFocused(bool focused);
    // False while suspended, else the window's focus.
    bool isWindowFocused() const { return !suspended_ && windowFocused_; }

    // ---- Per poll ----

    // Clears the pressed and released edges; a slot not held loses its payload.
    void beginFrame();
    // Offered every platform event before translation; true would keep the
    // event from being translated (no event is consumed).
    bool handleEvent(const SDL_Event& event);
    // The per-poll work (repeats, gestures), with the platform tick count.
    void update(std::uint64_t nowMilliseconds);

    // ---- Queries ----

    // The slot's record; slots above 38 give an all-zero record.
    const ControllerAction& getAction(std::uint8_t slot) const;
    bool isActionHeld(std::uint8_t slot) const { return getAction(slot).held; }
    bool wasActionPressed(std::uint8_t slot) const { return getAction(slot).pressed; }
    bool wasActionReleased(std::uint8_t slot) const { return getAction(slot).released; }
    // Returns the pressed edge and clears it; false for slots above 38.
    bool consumeActionPressed(std::uint8_t slot);
    // Clears every slot, except that a pressed slot 32 (raised by game code,
    // never by a gamepad) keeps its whole record. No serial changes.
    void resetActionStates();
    // Counts every release of all slots, so that UI code notices it without events.
    std::uint64_t getResetSerial() const { return resetSerial_; }

private:
    static constexpr std::uint8_t kGameRaisedSlot = 32;

    // Releases every held slot (with its released edge) and drops all edges.
    void clearAllActions();
    // The payload from the current stick state; zeroed when no gamepad caused it.
    void refreshPayload(ControllerAction& action, std::int64_t device) const;
    static void clearPayload(ControllerAction& action);

    bool enabled_ = false;
    bool suspended_ = false;
    bool windowFocused_ = true;
    std::int64_t activeGamepadId_ = 0;  // 0: no gamepad is active
    std::uint64_t resetSerial_ = 0;
    std::array<ControllerAction, kActionCount> actions_{};
};
