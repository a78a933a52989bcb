/*
 * Computes the touch layout in fixed steps: the frame and the stacked fast buttons give working
 * rectangles, the controls are placed one by one, and then user placements, button mapping and the
 * final conflict check work on the shared result. The fallback function repeats this with fewer
 * demands while conflicts remain. The last functions offer the box arithmetic for 32-bit
 * rectangles.
 */
#include "menus/hud/touch/TouchLayout.h"

#include "menus/hud/touch/TouchLayoutSteps.h"

#include <algorithm>

namespace {

constexpr std::int32_t kMaxMedicineButtons = 3;

// The placed rectangle differs from where the control would be without the
// layout: its default, or for the group the union of its unstacked buttons.
bool movedFromDefault(std::int32_t id, const TouchGeometry::Box& placed, const TouchLayoutInput& input)
{
    // A control given up has an empty box, which differs from its default and so counts as
    // changed.
    if (id != fastInteractionsControl)
        return placed != TouchGeometry::boxOf(input.defaultRects[static_cast<std::size_t>(id)]);
    std::array<TouchGeometry::Box, touchFastButtonCount> buttons{};
    for (std::size_t n = 0; n < touchFastButtonCount; ++n)
        buttons[n] = TouchGeometry::boxOf(input.fastButtonRects[n]);
    // Compared with the unstacked union, so a stacking that alters the group's outline counts as a
    // change by itself.
    return placed != TouchGeometry::unionOfBoxes(buttons);
}

}  // namespace

TouchLayoutResult computeTouchLayout(const TouchLayoutInput& input, const TouchLayoutSettings& settings)
{
    using namespace TouchLayoutSteps;
    TouchLayoutResult result;
    const LayoutFrame frame = layoutFrameOf(input);
    if (frame.unit <= 0)
        return result;

    const FastButtonBoxes stacked = stackFastButtons(input.fastButtonRects);
    const Box group = TouchGeometry::unionOfBoxes(stacked);
    const ControlBoxes working = workingRects(input, settings, frame, group);

    // In id order: each control keeps clear of the ones placed before it.
    ControlBoxes placed{};
    std::int64_t budget = placementBudget;
    for (std::int32_t id = 0; id < touchControlCount; ++id) {
        const auto at = static_cast<std::size_t>(id);
        // A control without a working rectangle stays empty and raises no conflict.
        if (working[at].isEmpty())
            continue;
        const std::optional<Box> box = placeControl(id, working[at], frame, placed, budget);
        // Without a free place the control is left empty and flagged; being empty, it blocks none
        // of the later ones.
        placed[at] = box.value_or(Box{});
        result.controlRects[at] = TouchGeometry::rectOf(placed[at]);
        result.conflict[at] = !box.has_value();
        if (movedFromDefault(id, placed[at], input))
            result.changed = true;
    }

    // The order matters: the buttons are mapped into the group's rectangle as it stands after the
    // user placements, and the final check reads the mapped buttons.
    applyCustomPlacements(settings, frame, result);
    mapFastButtons(stacked, group, result);
    flagFinalConflicts(frame, result);
    // Taken last, because the steps before it may still set conflict flags.
    result.valid = std::none_of(result.conflict.begin(), result.conflict.end(), [](bool flag) { return flag; });
    return result;
}

TouchLayoutResult computeTouchLayoutWithFallback(const TouchLayoutInput& input, const TouchLayoutSettings& settings)
{
    TouchLayoutResult result = computeTouchLayout(input, settings);
    if (result.valid)
        return result;
    TouchLayoutSettings fallback = settings;
    // Drops the user's placements only; the other settings stay as they are.
    fallback.controls = {};
    // Counts above three lay out as three; starting there spares identical
    // rounds (and billions of them for a count near the 32-bit limit).
    fallback.medicineCount = std::min(fallback.medicineCount, kMaxMedicineButtons);
    result = computeTouchLayout(input, fallback);
    // Ends at the latest with no medicine buttons: a count of 3 is tried as 3, 2, 1 and 0, and the
    // result for 0 is returned even if it conflicts.
    while (!result.valid && fallback.medicineCount > 0) {
        --fallback.medicineCount;
        result = computeTouchLayout(input, fallback);
    }
    return result;
}

bool touchShapesOverlap(const Rect& a, bool aIsRect, const Rect& b, bool bIsRect, std::int32_t margin)
{
    return TouchGeometry::shapesOverlap(TouchGeometry::boxOf(a), aIsRect, TouchGeometry::boxOf(b), bIsRect, margin);
}

Rect unionOfRects(const TouchFastButtonRects& rects)
{
    std::array<TouchGeometry::Box, touchFastButtonCount> boxes{};
    for (std::size_t n = 0; n < touchFastButtonCount; ++n)
        boxes[n] = TouchGeometry::boxOf(rects[n]);
    return TouchGeometry::rectOf(TouchGeometry::unionOfBoxes(boxes));
}

Rect centredRectOfWidth(const Rect& rect, std::int32_t width)
{
    return TouchGeometry::rectOf(TouchGeometry::centredBoxOfWidth(TouchGeometry::boxOf(rect), width));
}
