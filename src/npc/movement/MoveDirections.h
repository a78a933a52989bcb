#pragma once

#include <cstdint>

// The direction rules of character movement: which of the eight directions
// a sprite drawn in k directions may move in, and the wrap of a direction
// value into 0..7.
namespace MoveDirections {

// What path walks answer: a walk or run goes on, the character is already
// close enough, or nothing could start.
inline constexpr std::int32_t kMoving = 0;
inline constexpr std::int32_t kArrived = 1;
inline constexpr std::int32_t kFailed = 2;

// A search within this long after a failed one is refused outright, so a
// character asked every frame toward an unreachable tile does not search
// every frame.
inline constexpr std::uint64_t kFailureGateMs = 80;

// Two-direction sprites go up and down, four-direction ones along the
// diagonals of the screen, one-direction ones only down; otherwise the
// first k directions (none for k <= 0).
constexpr bool isDirectionAllowed(std::int32_t direction, std::int32_t count)
{
    if (direction < 0 || direction > 7)
        return false;
    switch (count) {
    case 1: return direction == 0;
    case 2: return direction == 0 || direction == 4;
    case 4: return direction % 2 == 0;
    default: return direction < count;
    }
}

}  // namespace MoveDirections

// The value's remainder modulo 8, in 0..7; a null pointer is ignored.
inline void normalizeDirection(std::int32_t* direction)
{
    if (!direction)
        return;
    *direction %= 8;
    if (*direction < 0)
        *direction += 8;
}
