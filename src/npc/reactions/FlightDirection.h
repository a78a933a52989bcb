#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

// The direction index 0..7 of a flight vector (x, y) that is not (0, 0); it
// points back toward where the blow came from. Single precision, as the
// character directions are.
inline std::int32_t directionFromFlight(std::int32_t x, std::int32_t y)
{
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    float angle = static_cast<float>(std::atan2(static_cast<double>(x), -static_cast<double>(y)));
    if (angle < 0.0f)
        angle += twoPi;
    angle += std::numbers::pi_v<float> / 8.0f;
    if (angle > twoPi)
        angle -= twoPi;
    return static_cast<std::int32_t>(angle / (std::numbers::pi_v<float> / 4.0f)) % 8;
}

// A direction taken into 0..7 whatever a pack or save stored.
inline std::int32_t wrapFacing(std::int32_t direction)
{
    return ((direction % 8) + 8) % 8;
}
