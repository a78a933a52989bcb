#pragma once

#include <cstdint>

// The four directions focus moves in. The values equal those of the
// UIAction of the same direction (Up, Down, Left, Right), so an action 0-3
// passes on as a direction unchanged.
enum class UIFocusDirection : std::int32_t {
    Up,
    Down,
    Left,
    Right,
};

inline constexpr int kFocusDirectionCount = 4;
