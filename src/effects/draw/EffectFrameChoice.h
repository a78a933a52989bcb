#pragma once

#include "engine/image/ImageHandle.h"

#include <cstdint>

// The frame an effect shows now and how it is placed: the frame's anchor
// pixel stands on the effect's position, and a projectile may be turned
// about `centre` to line its sprite up with the flight.
struct EffectFrameChoice {
    Image frame;  // empty: nothing to draw
    std::int32_t anchorX = 0;
    std::int32_t anchorY = 0;
    float angle = 0.0f;  // radians, clockwise on screen; 0 = unrotated
    float centreX = 0.0f;  // pixels from the frame's top-left
    float centreY = 0.0f;
};

// How high above its straight path a path effect (MoveKind 17) is drawn
// after `travelled` of `total` tiles at `speed` pixels per logic frame: a
// parabola of 224 x total / speed pixels at half-way, 0 at both ends.
// 0 for input that is not finite, a zero total or speed, or a distance
// outside the path; saturates at the int32 maximum.
std::int32_t jumpArcHeight(double travelled, double total, double speed);

// base + round(offset) - anchor - lift, formed in double and clamped to the
// int32 range; an offset that is not finite counts as 0 (a damaged save
// must not move the picture off to an undefined place).
std::int32_t screenCoordinate(int base, int anchor, int lift, double offset);
