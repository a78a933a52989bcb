/*
 * Converts between 32-bit rectangles and 64-bit boxes, scales lengths by the layout unit, tests
 * shapes for overlap and derives unions and centred boxes. Values are widened first and narrowed
 * by saturation last, so sums of 32-bit edges cannot wrap on the way. The functions share no
 * state, and the overlap tests build on the circle helpers at the top.
 */
#include "menus/hud/touch/TouchGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TouchGeometry {

namespace {

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

struct Circle {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
};

// A box of 100 by 60 at the origin gives the centre (50, 30) and radius 30, so its left and right
// ends lie outside the circle.
Circle circleOf(const Box& box)
{
    const double w = static_cast<double>(box.w);
    const double h = static_cast<double>(box.h);
    return {static_cast<double>(box.x) + w * 0.5, static_cast<double>(box.y) + h * 0.5, std::min(w, h) * 0.5};
}

// The point of [low, low + size] nearest to `centre`.
double nearestOnSpan(std::int64_t low, std::int64_t size, double centre)
{
    const double lowEdge = static_cast<double>(low);
    if (lowEdge > centre)
        return lowEdge;
    return std::min(static_cast<double>(low + size), centre);
}

// Measures from the centre to the nearest point of the box, which is the centre itself when it
// lies inside. Comparing squares spares the root.
bool circleOverlapsBox(const Circle& circle, const Box& box, double margin)
{
    const double dx = circle.x - nearestOnSpan(box.x, box.w, circle.x);
    const double dy = circle.y - nearestOnSpan(box.y, box.h, circle.y);
    const double reach = circle.radius + margin;
    return reach * reach > dx * dx + dy * dy;
}

}  // namespace

Box boxOf(const Rect& rect)
{
    return {rect.x, rect.y, rect.w, rect.h};
}

Rect rectOf(const Box& box)
{
    return {saturate32(box.x), saturate32(box.y), saturate32(box.w), saturate32(box.h)};
}

std::int32_t saturate32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp(value, kMin32, kMax32));
}

std::int32_t roundSaturated(double value)
{
    // NaN fails both limit comparisons below and would otherwise reach lround.
    if (std::isnan(value))
        return 0;
    // Limits checked before lround, whose result is undefined out of range.
    if (value >= static_cast<double>(kMax32))
        return static_cast<std::int32_t>(kMax32);
    if (value <= static_cast<double>(kMin32))
        return static_cast<std::int32_t>(kMin32);
    return static_cast<std::int32_t>(std::lround(value));
}

std::int32_t unitFraction(std::int64_t k, std::int64_t unit)
{
    if (unit <= 0)
        return 0;
    // For example, k = 50 with a unit of 1080 gives 108 pixels.
    return roundSaturated(static_cast<double>(k) * static_cast<double>(unit) / 500.0);
}

std::int32_t pixelsOfNormalised(std::int64_t normalised, std::int64_t unit)
{
    if (unit <= 0)
        return 0;
    return roundSaturated(static_cast<double>(normalised) * static_cast<double>(unit) / 10000.0);
}

std::int32_t normalisedOfPixels(std::int64_t pixels, std::int64_t unit)
{
    if (unit <= 0)
        return 0;
    // The inverse of pixelsOfNormalised up to rounding: 108 pixels of 1080 give 1000, and 1000
    // gives 108 again.
    return roundSaturated(static_cast<double>(pixels) * 10000.0 / static_cast<double>(unit));
}

bool shapesOverlap(const Box& a, bool aIsRect, const Box& b, bool bIsRect, std::int64_t margin)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (aIsRect && bIsRect) {
        // With a ending at x 10 and b starting at 12, a margin of 2 is no overlap (12 < 12 fails),
        // while 3 is one if the rows meet too.
        return a.x < b.right() + margin && b.x < a.right() + margin && a.y < b.bottom() + margin &&
               b.y < a.bottom() + margin;
    }
    const double gap = static_cast<double>(margin);
    if (!aIsRect && !bIsRect) {
        const Circle ca = circleOf(a);
        const Circle cb = circleOf(b);
        const double reach = ca.radius + gap + cb.radius;
        const double dx = ca.x - cb.x;
        const double dy = ca.y - cb.y;
        // Strictly greater, so touching circles pass: radii of 10 and 10 with centres 20 apart
        // compare 400 with 400.
        return reach * reach > dx * dx + dy * dy;
    }
    return aIsRect ? circleOverlapsBox(circleOf(b), a, gap) : circleOverlapsBox(circleOf(a), b, gap);
}

Box unionOfBoxes(std::span<const Box> boxes)
{
    bool found = false;
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    for (const Box& box : boxes) {
        if (box.isEmpty())
            continue;
        // The first non-empty box sets the edges; starting from the zeros would stretch the union
        // to the origin.
        left = found ? std::min(left, box.x) : box.x;
        top = found ? std::min(top, box.y) : box.y;
        right = found ? std::max(right, box.right()) : box.right();
        bottom = found ? std::max(bottom, box.bottom()) : box.bottom();
        found = true;
    }
    if (!found)
        return {};
    return {left, top, right - left, bottom - top};
}

Box centredBoxOfWidth(const Box& box, std::int64_t width)
{
    // A box without width has no aspect: its own height stands.
    const double scaled = box.w > 0 ? static_cast<double>(box.h) * static_cast<double>(width) / static_cast<double>(box.w)
                                    : static_cast<double>(box.h);
    // A box of 200 by 100 brought to width 50 gets height 25. The minimum of 1 keeps a very flat
    // result from becoming empty.
    const std::int64_t height = std::max<std::int64_t>(1, roundSaturated(scaled));
    return {box.x + box.w / 2 - width / 2, box.y + box.h / 2 - height / 2, width, height};
}

}  // namespace TouchGeometry
