// The user's placements: a control placed in the touch layout editor is
// stored normalised to the layout unit and anchored to the nearer bottom
// corner, so that it keeps its place when the screen changes; the layout
// puts it back there, or flags the placement when it cannot be used.

#include "menus/hud/touch/TouchLayoutSteps.h"

#include <algorithm>

namespace TouchLayoutSteps {

namespace {

using TouchGeometry::pixelsOfNormalised;
using TouchGeometry::rectOf;
using TouchGeometry::roundSaturated;

constexpr std::int64_t kNormalisedUnit = 10000;

// `value` > `length` × 10000 / U, without the division.
bool beyondNormalised(std::int64_t value, std::int64_t length, std::int64_t unit)
{
    return value * unit > length * kNormalisedUnit;
}

bool isUsable(std::int32_t id, const TouchControlPlacement& placement, const LayoutFrame& frame)
{
    const Box& area = frame.area;
    if (placement.anchor != TouchControlPlacement::bottomLeft && placement.anchor != TouchControlPlacement::bottomRight)
        return false;
    if (placement.diameter < 1 || placement.insetX < 0 || placement.insetY < 0)
        return false;
    if (beyondNormalised(placement.insetX, area.w, frame.unit) || beyondNormalised(placement.insetY, area.h, frame.unit))
        return false;
    // A round control is at most as wide as the unit; the group at most as
    // wide as the area.
    if (id == fastInteractionsControl)
        return !beyondNormalised(placement.diameter, area.w, frame.unit);
    return placement.diameter <= kNormalisedUnit;
}

// The rectangle of a usable placement; empty when it has no size. The
// group keeps the aspect of its computed rectangle.
Box placedBox(std::int32_t id, const TouchControlPlacement& placement, const Box& computed, const LayoutFrame& frame)
{
    const Box& area = frame.area;
    const std::int64_t width = pixelsOfNormalised(placement.diameter, frame.unit);
    std::int64_t height = width;
    if (id == fastInteractionsControl) {
        height = roundSaturated(static_cast<double>(width) * static_cast<double>(computed.h) /
                                static_cast<double>(computed.w));
    }
    if (width < 1 || height < 1)
        return {};
    const std::int64_t insetX = pixelsOfNormalised(placement.insetX, frame.unit);
    const std::int64_t centreX =
        placement.anchor == TouchControlPlacement::bottomRight ? area.right() - insetX : area.x + insetX;
    const std::int64_t centreY = area.bottom() - pixelsOfNormalised(placement.insetY, frame.unit);
    return {centreX - width / 2, centreY - height / 2, width, height};
}

}  // namespace

void applyCustomPlacements(const TouchLayoutSettings& settings, const LayoutFrame& frame, TouchLayoutResult& result)
{
    for (std::int32_t id = 0; id < touchControlCount; ++id) {
        const auto at = static_cast<std::size_t>(id);
        const std::optional<TouchControlPlacement>& placement = settings.controls[at];
        const Box computed = TouchGeometry::boxOf(result.controlRects[at]);
        if (!placement || computed.isEmpty())
            continue;
        result.customApplied[at] = true;
        // An unusable placement leaves the computed rectangle in place.
        const Box placed = isUsable(id, *placement, frame) ? placedBox(id, *placement, computed, frame) : Box{};
        if (placed.isEmpty()) {
            result.conflict[at] = true;
            continue;
        }
        result.controlRects[at] = rectOf(placed);
    }
}

}  // namespace TouchLayoutSteps

TouchControlPlacement normalizeTouchPlacement(const Rect& rect, const Rect& area)
{
    using TouchGeometry::normalisedOfPixels;
    TouchControlPlacement placement{TouchControlPlacement::bottomLeft, 0, 0, 0};
    const std::int64_t unit = std::min<std::int64_t>(area.w, area.h);
    if (unit <= 0)
        return placement;
    const std::int64_t centreX = std::int64_t{rect.x} + rect.w / 2 - area.x;
    const std::int64_t centreUp = std::int64_t{area.y} + area.h - (std::int64_t{rect.y} + rect.h / 2);
    if (centreX > area.w / 2) {
        placement.anchor = TouchControlPlacement::bottomRight;
        placement.insetX = normalisedOfPixels(area.w - centreX, unit);
    } else {
        placement.insetX = normalisedOfPixels(centreX, unit);
    }
    placement.insetY = normalisedOfPixels(centreUp, unit);
    placement.diameter = normalisedOfPixels(rect.w, unit);
    return placement;
}
