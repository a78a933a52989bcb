#pragma once

// Abstract menu input: what a gamepad button or a navigation key means to a
// menu. The game's input layer makes these and hands them to the element on
// top of the run stack (Element::dispatchUIAction).
enum class UIAction {
    Up,
    Down,
    Left,
    Right,
    Confirm,
    Cancel,
    Secondary,
    Tertiary,
    PreviousTab,
    NextTab,
    PageUp,
    PageDown,
    ScrollUp,
    ScrollDown,
    ScrollLeft,
    ScrollRight,
};
