#pragma once

#include "ui/element/UIAction.h"

#include <array>
#include <cstdint>
#include <functional>

class Engine;

// The gamepad road to a UIAction: the engine's controller action slots that
// the menus read, in the order simultaneous presses are offered.
struct GamepadUIActionRow {
    std::uint8_t inputCode;  // a ControllerInput action slot
    UIAction action;
};

inline constexpr std::array<GamepadUIActionRow, 16> gamepadUIActionTable{{
    {20, UIAction::Up},          {21, UIAction::Down},      {22, UIAction::Left},     {23, UIAction::Right},
    {24, UIAction::Confirm},     {25, UIAction::Cancel},    {26, UIAction::Secondary}, {27, UIAction::Tertiary},
    {28, UIAction::PreviousTab}, {29, UIAction::NextTab},   {30, UIAction::PageUp},   {31, UIAction::PageDown},
    {34, UIAction::ScrollUp},    {35, UIAction::ScrollDown}, {36, UIAction::ScrollLeft}, {37, UIAction::ScrollRight},
}};

// The after-events hook, once per frame after the event pump. Falls back
// from Gamepad mode without a pad; otherwise any slot a gamepad pressed
// switches to Gamepad, and the menu slots pressed this frame are offered in
// table order to the element on top of the run stack until one is taken.
// The taken slot's pressed edge is consumed; the later rows are not offered
// (their edges live until the engine's next poll clears them). Returns true
// when an action was taken, else whether a modal child was on top when the
// hook began (the frame's modal-input latch).
bool pollGamepadUIActions(Engine* engine);

// Offers the action to `handle`; when it declines, and `stop` is set and
// says go on, and `advance` is set and succeeds, offers it once more. The
// menu controller uses it to give a declined action a second try after
// moving its controller focus. Returns whether the action was taken.
bool runWithEdgeFallback(UIAction action, const std::function<bool(UIAction)>& handle,
                         const std::function<bool()>& stop, const std::function<bool()>& advance);
