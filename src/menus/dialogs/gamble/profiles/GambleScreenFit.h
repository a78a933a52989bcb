#pragma once

#include "engine/core/Rect.h"

#include <cstdint>

// A screen designed at a fixed size (the dice duel's, fishing's), fitted
// into the logical screen with an 8-pixel margin on every side: shrunk to
// fit, never enlarged, and centred.
struct GambleScreenFit {
    float scale = 1.0f;  // design pixels to screen pixels
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t width = 1;  // the fitted size, at least 1 x 1
    std::int32_t height = 1;

    // The fit of a design of that size on a logical screen of that size.
    static GambleScreenFit fit(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t designWidth,
                               std::int32_t designHeight);

    // A design rectangle on the screen: position and size scaled and
    // rounded to the nearest pixel, the size at least 1; any int32 input
    // stays within the int32 range.
    Rect map(const Rect& design) const;
    // A design coordinate on the screen, rounded likewise.
    std::int32_t mapX(std::int32_t designX) const;
    std::int32_t mapY(std::int32_t designY) const;
};

// A value rounded to the nearest integer and kept within the int32 range
// (NaN gives 0).
std::int32_t roundToInt32(double value);
