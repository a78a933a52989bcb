#pragma once

// The arithmetic of the touch-control layout, in 64 bits. The layout takes
// rectangles from anywhere (pack menus, the editor's drags, the screen), so
// every edge sum and every product with the layout unit is formed here in
// 64 bits or double, every rounding is saturated into the 32-bit range, and
// no division runs by zero. Used by the layout's own files only.

#include "engine/core/Rect.h"

#include <cstdint>
#include <span>

namespace TouchGeometry {

// A rectangle whose edges may lie beyond the 32-bit range.
struct Box {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t w = 0;
    std::int64_t h = 0;

    bool isEmpty() const { return w < 1 || h < 1; }
    std::int64_t right() const { return x + w; }
    std::int64_t bottom() const { return y + h; }
    bool operator==(const Box&) const = default;
};

Box boxOf(const Rect& rect);
// Each field saturated into the 32-bit range.
Rect rectOf(const Box& box);

std::int32_t saturate32(std::int64_t value);
// lround saturated into the 32-bit range; NaN gives 0.
std::int32_t roundSaturated(double value);

// Sizes as fractions of the layout unit U (the smaller side of the area):
// k/500 of U in pixels, a normalised value (1/10000 of U) in pixels, and a
// pixel length normalised. A unit of 0 or less gives 0.
std::int32_t unitFraction(std::int64_t k, std::int64_t unit);
std::int32_t pixelsOfNormalised(std::int64_t normalised, std::int64_t unit);
std::int32_t normalisedOfPixels(std::int64_t pixels, std::int64_t unit);

// Whether two shapes overlap with `margin` between them. A circular shape is
// the circle centred in its box with the smaller half side as radius; an
// empty box overlaps nothing; touching shapes do not overlap.
bool shapesOverlap(const Box& a, bool aIsRect, const Box& b, bool bIsRect, std::int64_t margin);
// The smallest box holding every non-empty box; all zero when there is none.
Box unionOfBoxes(std::span<const Box> boxes);
// A box of width `width` centred on `box`, its height by `box`'s aspect (at
// least 1).
Box centredBoxOfWidth(const Box& box, std::int64_t width);

}  // namespace TouchGeometry
