/*
 * Holds the constant table that ties gamepad inputs to action slots, and translates SDL button
 * numbers into the codes its rows use. A button goes through codeForButton first, and the
 * resulting code and sub-code are then compared with the rows of table(). Several rows may share
 * one code, so a single button can drive several slots: kSouth appears in slots 10 and 24, and in
 * slot 4 together with the right shoulder.
 */
#include "ControllerBindings.h"

#include <SDL3/SDL_gamepad.h>

#include <array>

namespace ControllerBindings {

namespace {

using K = BindingKind;

// Slots 24 to 37 are the menu navigation (confirm, cancel, tabs, pages,
// scrolling); the others are gameplay actions.
constexpr std::array<Binding, 39> kTable{{
    {0, kWest, kNoCode, 0, K::Held},
    {1, kRightTrigger, kNoCode, 0, K::Trigger},
    {2, kNorth, kNoCode, 0, K::Held},
    {3, kEast, kNoCode, 0, K::Held},
    {4, kSouth, kRightShoulder, 0, K::ChordHeld},
    {5, kEast, kRightShoulder, 0, K::ChordHeld},
    {6, kLeftShoulder, kRightShoulder, 0, K::ChordHeld},  // either order; handled by the shoulder code
    {7, kWest, kRightShoulder, 0, K::ChordHeld},
    {8, kNorth, kRightShoulder, 0, K::ChordHeld},
    {9, kLeftShoulder, kNoCode, 0, K::ShoulderStickGesture},
    {10, kSouth, kNoCode, 0, K::Held},
    {11, kRightShoulder, kNoCode, 0, K::PulseOnRelease},
    {12, kLeftTrigger, kNoCode, 0, K::Trigger},
    {13, kLeftStickPress, kNoCode, 0, K::Held},
    {14, kRightStickPress, kNoCode, 0, K::Held},
    {15, kStart, kNoCode, 0, K::PulseOnRelease},
    {16, kDpad, kRightShoulder, 1, K::ChordHeld},
    {17, kDpad, kRightShoulder, 2, K::ChordHeld},
    {18, kDpad, kRightShoulder, 3, K::ChordHeld},
    {19, kDpad, kRightShoulder, 4, K::ChordHeld},
    {20, kDpad, kNoCode, 1, K::Held},
    {21, kDpad, kNoCode, 2, K::Held},
    {22, kDpad, kNoCode, 3, K::Held},
    {23, kDpad, kNoCode, 4, K::Held},
    {24, kSouth, kNoCode, 0, K::Held},
    {25, kEast, kNoCode, 0, K::Held},
    {26, kWest, kNoCode, 0, K::Held},
    {27, kNorth, kNoCode, 0, K::Held},
    {28, kLeftShoulder, kNoCode, 0, K::PulseOnRelease},
    {29, kRightShoulder, kNoCode, 0, K::PulseOnRelease},
    {30, kLeftTrigger, kNoCode, 0, K::Trigger},
    {31, kRightTrigger, kNoCode, 0, K::Trigger},
    {32, kNoCode, kNoCode, 0, K::Unbound},
    {33, kLeftStick, kNoCode, 0, K::LeftStick},
    {34, kRightStick, kNoCode, 1, K::RightStickDirection},
    {35, kRightStick, kNoCode, 2, K::RightStickDirection},
    {36, kRightStick, kNoCode, 3, K::RightStickDirection},
    {37, kRightStick, kNoCode, 4, K::RightStickDirection},
    {38, kLeftTrigger, kRightShoulder, 0, K::Trigger},
}};

}  // namespace

// The span views constant storage that lasts as long as the program, so it may be kept. Rows sit
// at the index equal to their slot number; a new row has to keep that order.
std::span<const Binding> table()
{
    return kTable;
}

// Triggers and stick movement never come from here, as SDL reports them as axes; only the stick
// presses are buttons.
ButtonBinding codeForButton(int sdlButton)
{
    switch (sdlButton) {
    case SDL_GAMEPAD_BUTTON_SOUTH: return {kSouth, 0};
    case SDL_GAMEPAD_BUTTON_EAST: return {kEast, 0};
    case SDL_GAMEPAD_BUTTON_WEST: return {kWest, 0};
    case SDL_GAMEPAD_BUTTON_NORTH: return {kNorth, 0};
    // This button has a code but no row in the table, so it drives no slot.
    case SDL_GAMEPAD_BUTTON_BACK: return {kBack, 0};
    case SDL_GAMEPAD_BUTTON_START: return {kStart, 0};
    case SDL_GAMEPAD_BUTTON_LEFT_SHOULDER: return {kLeftShoulder, 0};
    case SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER: return {kRightShoulder, 0};
    case SDL_GAMEPAD_BUTTON_LEFT_STICK: return {kLeftStickPress, 0};
    case SDL_GAMEPAD_BUTTON_RIGHT_STICK: return {kRightStickPress, 0};
    // The four directions share one code and differ only in the sub-code, so both must be
    // compared: up is {kDpad, 1}, which matches slot 20 and, with the right shoulder, slot 16.
    case SDL_GAMEPAD_BUTTON_DPAD_UP: return {kDpad, 1};
    case SDL_GAMEPAD_BUTTON_DPAD_DOWN: return {kDpad, 2};
    case SDL_GAMEPAD_BUTTON_DPAD_LEFT: return {kDpad, 3};
    case SDL_GAMEPAD_BUTTON_DPAD_RIGHT: return {kDpad, 4};
    // Gives kNoCode, which is also the code of the unbound row 32, so test for it before matching
    // rows.
    default: return {};
    }
}

}  // namespace ControllerBindings
