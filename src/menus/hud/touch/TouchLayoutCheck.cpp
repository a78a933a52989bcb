// The end of the layout: the fast-interaction buttons follow their group to
// its place, and a final check flags whatever is left outside the area, on
// an obstacle or on another control, user placements included.

#include "menus/hud/touch/TouchLayoutSteps.h"

namespace TouchLayoutSteps {

namespace {

using TouchGeometry::boxOf;
using TouchGeometry::roundSaturated;
using TouchGeometry::saturate32;
using TouchGeometry::shapesOverlap;

// lround(offset × placed / stacked), the one scaling of the mapping.
std::int64_t scaled(std::int64_t offset, std::int64_t placed, std::int64_t stacked)
{
    return roundSaturated(static_cast<double>(offset) * static_cast<double>(placed) / static_cast<double>(stacked));
}

bool isInside(const Box& box, const Box& area)
{
    return box.x >= area.x && box.y >= area.y && box.right() <= area.right() && box.bottom() <= area.bottom();
}

bool overlapsObstacle(const Box& box, bool isRect, const LayoutFrame& frame)
{
    for (const Box& obstacle : frame.obstacles) {
        if (shapesOverlap(box, isRect, obstacle, true, 0))
            return true;
    }
    return false;
}

}  // namespace

void mapFastButtons(const FastButtonBoxes& stacked, const Box& group, TouchLayoutResult& result)
{
    const Box placed = boxOf(result.controlRects[static_cast<std::size_t>(fastInteractionsControl)]);
    result.fastButtonRects = {};
    if (group.isEmpty() || placed.isEmpty())
        return;
    for (std::size_t n = 0; n < touchFastButtonCount; ++n) {
        const Box& button = stacked[n];
        if (button.isEmpty())
            continue;
        const std::int64_t x1 = scaled(button.x - group.x, placed.w, group.w);
        const std::int64_t x2 = scaled(button.right() - group.x, placed.w, group.w);
        const std::int64_t y1 = scaled(button.y - group.y, placed.h, group.h);
        const std::int64_t y2 = scaled(button.bottom() - group.y, placed.h, group.h);
        result.fastButtonRects[n] = {saturate32(placed.x + x1), saturate32(placed.y + y1), saturate32(x2 - x1),
                                     saturate32(y2 - y1)};
    }
}

void flagFinalConflicts(const LayoutFrame& frame, TouchLayoutResult& result)
{
    // The round controls: inside, off the obstacles, off each other. Circles
    // that only touch are no conflict.
    for (std::int32_t k = 0; k < fastInteractionsControl; ++k) {
        const Box box = boxOf(result.controlRects[static_cast<std::size_t>(k)]);
        if (box.isEmpty())
            continue;
        if (!isInside(box, frame.area) || overlapsObstacle(box, false, frame))
            result.conflict[static_cast<std::size_t>(k)] = true;
        for (std::int32_t j = k + 1; j < fastInteractionsControl; ++j) {
            if (shapesOverlap(box, false, boxOf(result.controlRects[static_cast<std::size_t>(j)]), false, 0)) {
                result.conflict[static_cast<std::size_t>(j)] = true;
                result.conflict[static_cast<std::size_t>(k)] = true;
            }
        }
    }
    // The group by its buttons: its own rectangle may hold gaps.
    const auto group = static_cast<std::size_t>(fastInteractionsControl);
    for (const Rect& buttonRect : result.fastButtonRects) {
        const Box button = boxOf(buttonRect);
        if (button.isEmpty())
            continue;
        if (!isInside(button, frame.area) || overlapsObstacle(button, true, frame))
            result.conflict[group] = true;
        for (std::int32_t j = 0; j < fastInteractionsControl; ++j) {
            if (shapesOverlap(button, true, boxOf(result.controlRects[static_cast<std::size_t>(j)]), false, 0)) {
                result.conflict[group] = true;
                result.conflict[static_cast<std::size_t>(j)] = true;
            }
        }
    }
}

}  // namespace TouchLayoutSteps
