#pragma once

#include <cstdint>
#include <span>

// The fixed table that binds gamepad inputs to the 39 action slots, and the
// button codes it is written in. Gameplay and menus read slots, never
// buttons, so the table is the one place that decides what a button means.
namespace ControllerBindings {

// Button codes of the table. Codes 12 to 15 stand for analog inputs.
enum ButtonCode : std::uint8_t {
    kNoCode = 0,
    kSouth = 1,
    kEast = 2,
    kWest = 3,
    kNorth = 4,
    kBack = 5,
    kStart = 6,
    kLeftShoulder = 7,
    kRightShoulder = 8,
    kLeftStickPress = 9,
    kRightStickPress = 10,
    kDpad = 11,  // sub-codes 1 up, 2 down, 3 left, 4 right
    kLeftTrigger = 12,
    kRightTrigger = 13,
    kLeftStick = 14,
    kRightStick = 15,  // sub-codes 1 up, 2 down, 3 left, 4 right
};

// How a row's slot is driven.
enum class BindingKind : std::uint8_t {
    Held = 0,            // held while the button is down
    PulseOnRelease = 1,  // a pressed edge when the button is let go
    ChordHeld = 2,       // held while the button is down after the right shoulder
    Trigger = 3,
    LeftStick = 4,
    RightStickDirection = 5,
    Unbound = 6,  // raised by game code only
    ShoulderStickGesture = 7,
};

struct Binding {
    std::uint8_t slot;
    std::uint8_t code;
    std::uint8_t chordCode;  // kRightShoulder: the right shoulder must be held
    std::uint8_t subCode;
    BindingKind kind;
};

// A button's code and sub-code in the table.
struct ButtonBinding {
    std::uint8_t code = kNoCode;
    std::uint8_t subCode = 0;
};

// One row per slot, in slot order.
std::span<const Binding> table();

// The table code of an SDL gamepad button; kNoCode for the guide button and
// for buttons 15 and above, which do nothing.
ButtonBinding codeForButton(int sdlButton);

}  // namespace ControllerBindings
