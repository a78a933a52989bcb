#pragma once

#include <cstdint>

// Which kind of input the user touched last. Focus scopes that follow the
// input mode show their highlight only in Gamepad mode, so a mouse or
// keyboard user never sees the controller focus frame.
enum class InputMode : std::int32_t {
    None,
    Keyboard,
    Gamepad,
    Pointer,  // mouse or touch
};
