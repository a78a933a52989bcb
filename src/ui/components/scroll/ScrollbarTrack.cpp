// Scrollbar's track layout, slider placement, dragging and paging.
#include "ui/components/scroll/Scrollbar.h"

#include "ui/components/buttons/DragButton.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>
#include <cmath>

using ComponentIni::clampToInt32;

// Without a slider the rectangle is all zeros, so layoutTrack can run on a bar that has none.
Rect Scrollbar::sliderRect() const
{
    return slider ? Rect{slider->x, slider->y, slider->w, slider->h} : Rect{0, 0, 0, 0};
}

// Dereferences the slider, as setSliderAlong does; callers check for one first.
std::int32_t Scrollbar::sliderAlong() const
{
    return isVertical() ? slider->y : slider->x;
}

void Scrollbar::setSliderAlong(std::int32_t value)
{
    (isVertical() ? slider->y : slider->x) = value;
}

// Turns the track offsets into screen coordinates: a vertical bar at y 100 with offsets 5 and 145
// gets a slider range of 105 to 245.
void Scrollbar::layoutTrack()
{
    sliderRest = sliderRect();
    // A slider left of or above the bar still holds coordinates relative to it.
    if (sliderRest.x < x)
        sliderRest.x = clampToInt32(std::int64_t{sliderRest.x} + x);
    // With the bar at y 100, a slider at y 20 rests at 120, while one already at 120 is left
    // alone.
    if (sliderRest.y < y)
        sliderRest.y = clampToInt32(std::int64_t{sliderRest.y} + y);
    sliderLast = sliderRest;
    const std::int64_t origin = isVertical() ? y : x;
    slideBegin = clampToInt32(origin + trackBeginOffset);
    slideEnd = clampToInt32(origin + trackEndOffset);
}

void Scrollbar::positionChanged()
{
    // A fitted slider fills the bar's width (height when horizontal) and travels its whole length.
    // The end offset is for the leading edge, so a bar 150 high with a slider 20 high ends at 130;
    // a slider longer than the bar gets 0.
    if (fitTrack && slider) {
        trackBeginOffset = 0;
        if (isVertical()) {
            slider->w = w;
            trackEndOffset = std::max(clampToInt32(std::int64_t{h} - slider->h), 0);
        } else {
            slider->h = h;
            trackEndOffset = std::max(clampToInt32(std::int64_t{w} - slider->w), 0);
        }
    }
    layoutTrack();
    // During a child layout the first call comes before the slider is placed.
    if (!slider || slider->x < x || slider->y < y)
        return;
    placeSlider();
}

void Scrollbar::placeSlider()
{
    if (!slider)
        return;
    // The minimum is applied last, so it wins when max is below min.
    position = std::max(std::min(position, max), min);
    std::int32_t leading = slideBegin;
    if (max > min) {
        // Single precision: its rounding decides the pixel the slider stands on.
        const float share =
            static_cast<float>(std::int64_t{position} - min) / static_cast<float>(std::int64_t{max} - min);
        const float span = static_cast<float>(std::int64_t{slideEnd} - slideBegin);
        // Adding 0.5 and truncating rounds to the nearest pixel. With a range of 0 to 72, position
        // 36 and a track of 105 to 245, 0.5 * 140 + 105 + 0.5 is 175.5, so the slider stands at
        // 175.
        const double t = std::trunc(static_cast<double>(share * span + static_cast<float>(slideBegin) + 0.5f));
        if (t >= slideBegin)
            leading = static_cast<std::int32_t>(std::min<double>(t, slideEnd));
    }
    if (isVertical()) {
        slider->y = leading;
        slider->x = sliderRest.x;
    } else {
        slider->x = leading;
        slider->y = sliderRest.y;
    }
    // Recorded so that the next update does not take this placement for a drag and report it.
    sliderLast = sliderRect();
}

void Scrollbar::setPosition(std::int32_t value)
{
    position = std::max(std::min(value, max), min);
    placeSlider();
}

// Does not move the slider; update and onPointerDown place it before they call this.
void Scrollbar::setPositionNotify(std::int32_t value)
{
    if (value == position)
        return;
    position = value;
    sliderLast = sliderRect();
    flags |= ElementFlags::kScrollChanged;
    if (clickReport && parent) {
        // Position and sliderLast are stored before this call, so the parent's handler already
        // reads the new state. Without a parent the flag stays set.
        parent->onChildClick(sharedFromThis());
        flags = 0;
    }
}

// Drags are noticed by comparing the slider's coordinates with those last recorded, then turned
// into a position.
void Scrollbar::update()
{
    if (!slider)
        return;
    const Rect now = sliderRect();
    if (now.x == sliderLast.x && now.y == sliderLast.y)
        return;
    // The slider stays on its column (row) and within the track.
    if (isVertical())
        slider->x = sliderRest.x;
    else
        slider->y = sliderRest.y;
    // This order of min and max yields slideBegin even when the track's end lies before its
    // beginning, where std::clamp would be undefined.
    setSliderAlong(std::max(std::min(sliderAlong(), slideEnd), slideBegin));
    double share = 0.0;
    if (slideBegin < slideEnd)
        share = static_cast<double>(static_cast<float>(std::int64_t{sliderAlong()} - slideBegin) /
                                    static_cast<float>(std::int64_t{slideEnd} - slideBegin));
    // The reverse of placeSlider: on a track of 105 to 245 with a range of 0 to 72, pixel 175
    // gives 36 and pixel 176 gives 37.
    const double value = std::trunc(static_cast<double>(std::int64_t{max} - min) * share + min + 0.5);
    setPositionNotify(static_cast<std::int32_t>(std::clamp<double>(value, min, std::max(min, max))));
}

void Scrollbar::onPointerDown(int px, int py)
{
    if (!slider)
        return;
    const bool vertical = isVertical();
    const std::int64_t along = vertical ? py : px;
    const std::int64_t across = vertical ? px : py;
    const std::int64_t length = vertical ? sliderRest.h : sliderRest.w;
    const std::int64_t crossStart = vertical ? sliderRest.x : sliderRest.y;
    const std::int64_t crossEnd = crossStart + (vertical ? sliderRest.w : sliderRest.h);
    // slideEnd limits the leading edge, so the track reaches one slider length further.
    if (along > slideEnd + length || along < slideBegin || across < crossStart || across > crossEnd)
        return;
    // A line size of 0 or less would divide by zero; it counts as 1, so a page is PageSize.
    const std::int64_t step = std::int64_t{pageSize} / std::max(lineSize, 1);
    // The default sizes 9 and 3 make a step of 3, so position 36 goes to 39 or 33. The sum is 64
    // bits wide and is clamped before it is narrowed.
    std::int64_t value = position;
    if (sliderAlong() < along)
        value += step;
    else if (sliderAlong() > along)
        value -= step;
    value = std::clamp<std::int64_t>(value, min, std::max(min, max));
    const double share =
        min < max ? static_cast<double>(value - min) / static_cast<double>(std::int64_t{max} - min) : 0.0;
    const double leading =
        std::trunc(static_cast<double>(std::int64_t{slideEnd} - slideBegin) * share + slideBegin + 0.5);
    // The slider moves before the report, so a changed value records its new place in sliderLast
    // and update does not handle it again.
    setSliderAlong(
        static_cast<std::int32_t>(std::clamp<double>(leading, slideBegin, std::max(slideBegin, slideEnd))));
    setPositionNotify(static_cast<std::int32_t>(value));
}
