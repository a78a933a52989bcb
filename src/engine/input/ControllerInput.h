#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The current sticks (after the dead zone) and triggers (0 to 1).
struct ControllerStickState {
    float leftStickX = 0.0f;
    float leftStickY = 0.0f;
    float leftStickMagnitude = 0.0f;
    float rightStickX = 0.0f;
    float rightStickY = 0.0f;
    float rightStickMagnitude = 0.0f;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
};

// One action slot of the gamepad state: whether its input is active, the
// edges since the last poll start, and the stick state when it last changed.
struct ControllerAction : ControllerStickState {
    bool held = false;
    bool pressed = false;   // became held (or was pulsed) since the last poll start
    bool released = false;  // stopped being held since the last poll start
    std::uint32_t run = 0;    // the left stick's run flag at that moment
    std::int64_t device = 0;  // instance id of the gamepad that caused it; 0 for none
};

// The engine's gamepad state. It opens every connected gamepad, takes one of
// them as the active gamepad (the first one used after being seen at rest)
// and turns its buttons, triggers and sticks into 39 action slots through a
// fixed binding table (ControllerBindings) with right-shoulder chords, taps,
// analog thresholds, auto-repeat and a shoulder-and-stick gesture. The
// keyboard never feeds the slots. The event pump shows it every platform
// event, tells it about focus changes and application suspension, clears its
// edges at the start of each poll and updates it at the end. Main thread only.
//
// Split over ControllerInput.cpp (devices), ControllerInputSlots.cpp (slots
// and queries), ControllerInputEvents.cpp (events, idle and adoption) and
// ControllerInputBindings.cpp (buttons, triggers, sticks and timing).
class ControllerInput {
public:
    static constexpr int kActionCount = 39;
    static constexpr int kButtonCount = SDL_GAMEPAD_BUTTON_COUNT;  // 26
    static constexpr int kAxisCount = SDL_GAMEPAD_AXIS_COUNT;      // 6

    ControllerInput() = default;
    ~ControllerInput();
    ControllerInput(const ControllerInput&) = delete;
    ControllerInput& operator=(const ControllerInput&) = delete;

    // ---- Devices ----

    // Switches gamepad handling on and opens every connected gamepad; false
    // while SDL's gamepad subsystem is down.
    bool enableGamepads();
    // Closes every gamepad (clearing the states) and switches handling off;
    // suspension and focus return to their start values.
    void disableGamepads();
    // Opens a gamepad by instance id; false when handling is off, the id is
    // 0 or already open, or SDL cannot open it. It waits for idle first.
    bool openGamepad(SDL_JoystickID instanceId);
    void openAllGamepads();
    // Closes one gamepad; losing the active one releases every slot.
    void removeGamepad(SDL_JoystickID instanceId);
    // Closes every gamepad; with clearStates the active gamepad's slots are
    // released first.
    void closeAllGamepads(bool clearStates);
    bool isEnabled() const { return enabled_; }

    // ---- Application and window ----

    // Entering the background: releases every slot once; a second call does nothing.
    void suspend();
    // Back in the foreground: releases every slot, reopens the gamepads and
    // ends the suspension. No gamepad is active afterwards.
    void resume();
    // A change of focus releases every slot.
    void setWindowFocused(bool focused);
    // False while suspended, else the window's focus.
    bool isWindowFocused() const { return !suspended_ && windowFocused_; }

    // ---- Per poll ----

    // Clears the pressed and released edges; a slot not held loses its payload.
    void beginFrame();
    // Offered every platform event before translation. Gamepad events feed
    // the slots; keys pass untouched. No event is consumed (always false).
    bool handleEvent(const SDL_Event& event);
    // The per-poll work (idle checks, right-stick directions, repeats,
    // gestures), with the platform tick count in milliseconds.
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
    // never by a gamepad) keeps its whole record, and grows the reset
    // serial, so that whoever watches it lets go of what a held button began.
    void resetActionStates();
    ControllerStickState getStickState() const { return sticks_; }

    bool hasGamepad() const { return activeId_ != 0; }
    int getGamepadCount() const { return static_cast<int>(gamepads_.size()); }
    SDL_JoystickID getActiveGamepadId() const { return activeId_; }
    const std::string& getActiveGamepadName() const { return activeName_; }
    // The accepted state of a button of the active gamepad; false beyond 25.
    bool isButtonDown(int button) const;
    // The label of a button on the active gamepad, else on the most recently
    // opened one, else 0 (SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN).
    SDL_GamepadButtonLabel getButtonLabel(int button) const;
    // Only the active gamepad's label, else 0.
    SDL_GamepadButtonLabel getActiveButtonLabel(int button) const;

    // Counters that let UI code notice, without events, that every slot was
    // released, that a gamepad in use went away, that a gamepad arrived and
    // that a button was pressed.
    std::uint64_t getResetSerial() const { return resetSerial_; }
    std::uint64_t getDisconnectSerial() const { return disconnectSerial_; }
    std::uint64_t getConnectSerial() const { return connectSerial_; }
    std::uint64_t getButtonEventSerial() const { return buttonPressSerial_; }

private:
    static constexpr std::uint8_t kGameRaisedSlot = 32;
    static constexpr int kNoDirection = -1;

    struct Gamepad {
        SDL_Gamepad* handle = nullptr;
        SDL_JoystickID id = 0;
        std::string name;
        SDL_GamepadType type = SDL_GAMEPAD_TYPE_UNKNOWN;
        std::array<SDL_GamepadButtonLabel, kButtonCount> labels{};
        std::array<bool, kButtonCount> buttons{};
        std::array<std::int16_t, kAxisCount> axes{};
        bool waitingForIdle = true;  // ignored until seen with every input at rest
        bool adoptable = false;      // may become the active gamepad on its next use
    };

    // ---- Devices (ControllerInput.cpp) ----
    Gamepad* findGamepad(SDL_JoystickID instanceId);
    const Gamepad* findGamepad(SDL_JoystickID instanceId) const;
    static void refreshGamepadInfo(Gamepad& gamepad);
    static void pollGamepadState(Gamepad& gamepad);
    void clearActiveGamepad();
    void onGamepadRemapped(SDL_JoystickID instanceId);

    // ---- Slots (ControllerInputSlots.cpp) ----
    // Releases every held slot (with its released edge), drops all edges and
    // every input state, and sends every gamepad back to waiting for idle.
    void clearAllActions();
    // Sets held or not; device 0 means the active gamepad.
    void setActionState(std::uint8_t slot, bool state, std::int64_t device = 0);
    // A pressed edge without touching held.
    void pulseAction(std::uint8_t slot, std::int64_t device = 0);
    // The payload from the current stick state; zeroed when no gamepad caused it.
    void refreshPayload(ControllerAction& action, std::int64_t device) const;
    static void clearPayload(ControllerAction& action);

    // ---- Events, idle and adoption (ControllerInputEvents.cpp) ----
    void onAxisEvent(const SDL_GamepadAxisEvent& event);
    void onButtonEvent(const SDL_GamepadButtonEvent& event);
    static bool isIdle(const Gamepad& gamepad);
    static bool isAxisActivation(const Gamepad& gamepad, int axis, std::int16_t value);
    void tryAdopt(Gamepad& gamepad);
    void checkWaitingGamepads();

    // ---- Bindings (ControllerInputBindings.cpp) ----
    void onButtonDown(int button);
    void onButtonUp(int button);
    void startShoulderChord();
    void holdSlotsForButton(int button, std::uint8_t code, std::uint8_t subCode, bool chord);
    void releaseSlotsOfButton(int button);
    void pulseReleaseRows(std::uint8_t code);
    void processAxes();
    void processTriggers();
    void armStickGesture();
    // The left shoulder is down and not used up, and the left stick is pushed far enough.
    bool stickGestureAllowed() const;
    void disarmStickGesture();
    void updateStickGesture(std::uint64_t now);
    void updateRightStickDirection();
    void updateAutoRepeat(std::uint64_t now);
    bool acceptedDown(int button) const { return activeButtons_[static_cast<std::size_t>(button)]; }

    bool enabled_ = false;
    bool suspended_ = false;
    bool windowFocused_ = true;
    std::vector<Gamepad> gamepads_;  // in opening order

    // The active gamepad.
    SDL_Gamepad* activeHandle_ = nullptr;
    SDL_JoystickID activeId_ = 0;  // 0: no gamepad is active
    std::string activeName_;
    SDL_GamepadType activeType_ = SDL_GAMEPAD_TYPE_UNKNOWN;
    SDL_JoystickID rememberedId_ = 0;  // active before the last resume

    std::uint64_t resetSerial_ = 0;
    std::uint64_t disconnectSerial_ = 0;
    std::uint64_t connectSerial_ = 0;
    std::uint64_t buttonPressSerial_ = 0;

    std::array<ControllerAction, kActionCount> actions_{};

    // The active gamepad's inputs as accepted here.
    std::array<bool, kButtonCount> activeButtons_{};
    std::array<std::int16_t, kAxisCount> activeAxes_{};
    std::array<std::uint64_t, kButtonCount> buttonSlots_{};  // slots each button holds, one bit per slot
    std::uint64_t chordButtons_ = 0;  // buttons whose slots were taken as right-shoulder chords

    ControllerStickState sticks_;
    bool run_ = false;

    bool leftTriggerOn_ = false;
    bool leftTriggerChordLatched_ = false;
    bool rightTriggerOn_ = false;

    bool leftShoulderConsumed_ = false;  // its tap no longer counts
    bool chordUsed_ = false;             // the right shoulder's tap no longer counts
    bool shoulderChordHeld_ = false;     // slot 6
    bool gestureArmed_ = false;
    bool gestureTimingStarted_ = false;
    std::uint64_t gestureStart_ = 0;

    // Repeat deadlines of slots 20 to 23 and 34 to 37 (0: not running).
    std::array<std::uint64_t, 8> repeatDeadlines_{};
    int rightStickDirection_ = kNoDirection;  // 0 up, 1 down, 2 left, 3 right
};
