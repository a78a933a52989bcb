// The touch layout editor's input: a press in the preview selects the
// control under it and starts its drag, the drag moves it by the preview's
// scale, a release ends it, a cancelled pointer puts it back; keys become
// actions, Cancel leaves and Confirm applies.
#include "menus/system/options/touch/TouchLayoutEditor.h"

#include "engine/input/AEvent.h"
#include "menus/control/focus/KeyActions.h"

#include <cmath>

namespace {

constexpr std::uint64_t kLeftButton = 1;

// The right and bottom edges are exclusive, so a rect of zero width or height contains no point.
// The sums are made in 64 bits because x + w can pass the int range for a rect near its end.
bool insideEditorRect(const Rect& rect, int px, int py)
{
    return px >= rect.x && py >= rect.y && std::int64_t{px} < std::int64_t{rect.x} + rect.w &&
           std::int64_t{py} < std::int64_t{rect.y} + rect.h;
}

// Rounds to the nearest whole number, halves away from zero: 3 * 1 / 2 gives 2 and -3 * 1 / 2
// gives -2. The denominator must not be zero; previewRectOf and moveTo rule that out before
// calling.
std::int64_t roundedRatio(std::int64_t value, std::int64_t numerator, std::int64_t denominator)
{
    return std::llround(static_cast<double>(value) * static_cast<double>(numerator) / static_cast<double>(denominator));
}

}  // namespace

// Maps a rect from area coordinates into the preview. With an area 1000 wide at x 0 and a preview
// 500 wide at x 100, a control at x 200 of width 100 shows at x 200 with width 50.
Rect TouchLayoutEditor::previewRectOf(const Rect& r) const
{
    if (area.w <= 0 || area.h <= 0)
        return Rect{};
    const auto narrow = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    return Rect{narrow(preview.x + roundedRatio(std::int64_t{r.x} - area.x, preview.w, area.w)),
                narrow(preview.y + roundedRatio(std::int64_t{r.y} - area.y, preview.h, area.h)),
                narrow(roundedRatio(r.w, preview.w, area.w)), narrow(roundedRatio(r.h, preview.h, area.h))};
}

bool TouchLayoutEditor::press(std::int64_t pointer, int px, int py)
{
    // A second pointer pressed during a drag is refused, so one pointer owns the drag until it
    // ends.
    if (dragActive() || !insideEditorRect(preview, px, py))
        return false;
    // Counting down gives the press to the highest index where controls overlap.
    for (std::int32_t control = touchControlCount - 1; control >= 0; --control) {
        const Rect& rect = last.controlRects[static_cast<std::size_t>(control)];
        // Without this a control of zero size could still be hit at its exact centre, where the
        // distance 0 equals the radius 0.
        if (rect.w <= 0 || rect.h <= 0 || area.w <= 0 || area.h <= 0)
            continue;
        const Rect shown = previewRectOf(rect);
        bool hit = false;
        if (control == kInteractionGroup) {
            hit = insideEditorRect(shown, px, py);
        } else {
            // Controls other than the interaction group are hit as circles whose diameter is the
            // shorter side. Shown 60 x 40 at the origin, the centre is (30, 20) and the radius 20,
            // so a press at (5, 20) misses by 5.
            const double dx = px - (shown.x + shown.w / 2.0);
            const double dy = py - (shown.y + shown.h / 2.0);
            hit = std::sqrt(dx * dx + dy * dy) <= std::min(shown.w, shown.h) / 2.0;
        }
        if (!hit)
            continue;
        selected = control;
        activePointer = pointer;
        dragStartX = px;
        dragStartY = py;
        dragStartRect = rect;
        // Taken before the first move, as this is what cancelDrag() puts back.
        savedPlacement = working.controls[static_cast<std::size_t>(control)];
        message.clear();
        refresh();
        return true;
    }
    return false;
}

void TouchLayoutEditor::moveTo(int px, int py)
{
    if (selected < 0 || preview.w <= 0 || preview.h <= 0)
        return;
    // The offset is measured from the press, not from the last motion, so rounding errors don't
    // add up over a drag. With a preview half as wide as the area, 10 pixels of pointer travel
    // move the control 20.
    const std::int64_t left = dragStartRect.x + roundedRatio(std::int64_t{px} - dragStartX, area.w, preview.w);
    const std::int64_t top = dragStartRect.y + roundedRatio(std::int64_t{py} - dragStartY, area.h, preview.h);
    place(selected, clampIntoArea(left, top, dragStartRect.w, dragStartRect.h));
    refresh();
}

// Restores the placement saved by press() and frees the pointer, but leaves the control selected.
// The cancel and reset handlers call it only while a drag is active.
void TouchLayoutEditor::cancelDrag()
{
    if (selected >= 0)
        working.controls[static_cast<std::size_t>(selected)] = savedPlacement;
    activePointer = kNoPointer;
    refresh();
}

void TouchLayoutEditor::onPointerEvent(const AEvent& event)
{
    if (layoutDirty)
        return;
    const auto finger = static_cast<std::int64_t>(event.id);
    switch (event.type) {
    case AEventType::MouseButtonDown:
        if (event.id == kLeftButton)
            press(kMouse, event.x, event.y);
        return;
    case AEventType::FingerDown:
        press(finger, event.x, event.y);
        return;
    case AEventType::MouseMotion:
        // The engine's own pointer record at the end of a poll moves nothing.
        if (activePointer == kMouse && !event.synthetic)
            moveTo(event.x, event.y);
        return;
    case AEventType::FingerMotion:
        // The kMouse test keeps a finger whose id happens to equal that value from steering a
        // mouse drag.
        if (dragActive() && activePointer != kMouse && finger == activePointer)
            moveTo(event.x, event.y);
        return;
    case AEventType::MouseButtonUp:
        if (event.id == kLeftButton && activePointer == kMouse) {
            // The last moveTo() has already written the placement, so a release only gives up the
            // pointer.
            activePointer = kNoPointer;
            refresh();
        }
        return;
    case AEventType::FingerUp:
        if (dragActive() && activePointer != kMouse && finger == activePointer) {
            activePointer = kNoPointer;
            refresh();
        }
        return;
    default:
        return;
    }
}

bool TouchLayoutEditor::onPointerCancel(std::int64_t pointerId)
{
    // A mouse drag is stored as kMouse while its cancellation arrives as kMousePointer, so the two
    // are matched here; finger ids compare directly.
    const bool mine = activePointer == kMouse ? pointerId == kMousePointer : pointerId == activePointer;
    if (dragActive() && mine)
        cancelDrag();
    return Element::onPointerCancel(pointerId);
}

void TouchLayoutEditor::onPointersReset()
{
    if (dragActive())
        cancelDrag();
    Element::onPointersReset();
}

bool TouchLayoutEditor::onEvent(AEvent& event)
{
    dispatchKeyAsUIAction(event, *this, false);
    return true;
}

bool TouchLayoutEditor::onHandleUIAction(UIAction action)
{
    if (action == UIAction::Cancel)
        exitLoop(2);
    else if (action == UIAction::Confirm)
        apply();
    return true;  // no focus navigation here
}
