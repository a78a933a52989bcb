/*
 * Draws a vertical scrollbar and turns pointer drags into a position between min and max.
 * thumbRect maps the position to pixels and followPointer maps pixels back; both must use the same
 * thumb length and free room, or the thumb would drift from the pointer. onPointerDown stores the
 * grabOffset that later moves rely on. setRange and setPosition change the position silently,
 * while pointer input goes through setPositionNotify, which can tell the parent.
 */
#include "ui/components/scroll/FlatScrollbar.h"

#include "engine/Engine.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>

using ComponentIni::clampToInt32;

namespace {

// The thumb's length and the room it moves in, from 64-bit products so
// that no range or height from a caller overflows.
struct ThumbGeometry {
    std::int64_t length = 0;
    std::int64_t free = 0;
    std::int64_t range = 0;
};

}  // namespace

FlatScrollbar::FlatScrollbar()
{
    name = "flatscrollbar";
    setPriority(kFlatScrollbarPriority);
    hitTestable = 1;
    clickReport = true;
}

FlatScrollbar::~FlatScrollbar() = default;

void FlatScrollbar::registerType(ComponentRegistry& registry)
{
    registry.registerClass<FlatScrollbar>("FlatScrollbar");
}

// Pulls the position into the new range without notifying. A newMax below newMin collapses the
// range to newMin, since std::clamp needs ordered bounds.
void FlatScrollbar::setRange(std::int32_t newMin, std::int32_t newMax)
{
    min = newMin;
    max = std::max(newMin, newMax);
    position_ = std::clamp(position_, min, max);
}

void FlatScrollbar::setPosition(std::int32_t value)
{
    position_ = std::clamp(value, min, std::max(min, max));
}

void FlatScrollbar::setPageSize(std::int32_t size)
{
    pageSize = std::max(size, 1);
}

void FlatScrollbar::setMinThumbLength(std::int32_t length)
{
    minThumbLength = std::max(length, 1);
}

std::int32_t FlatScrollbar::barWidthOnScreen() const
{
    return std::min(barWidth, std::max(w, 1));
}

std::int32_t FlatScrollbar::barLeft() const
{
    // Centres the bar in the element: a 10 pixel bar in a width of 20 starts at x + 5.
    return clampToInt32(x + (std::int64_t{w} - barWidthOnScreen()) / 2);
}

Rect FlatScrollbar::thumbRect() const
{
    const std::int64_t left = std::int64_t{barLeft()} - 2;
    const std::int32_t width = clampToInt32(std::int64_t{barWidthOnScreen()} + 4);
    if (h < 1)
        return Rect{clampToInt32(left), 0, width, 0};
    const std::int64_t shortest = std::clamp(minThumbLength, 1, h);
    const std::int64_t hi = std::max(max, min);
    if (min == hi)
        return Rect{clampToInt32(left), y, width, h};
    const std::int64_t range = hi - min;
    const std::int64_t page = std::max(pageSize, 1);
    // The thumb takes page / (range + page) of the height: h 200, range 90 and page 10 give 20
    // pixels, unless minThumbLength asks for more.
    const std::int64_t length =
        std::clamp<std::int64_t>(h * page / std::max<std::int64_t>(range + page, 1), shortest, h);
    const std::int64_t free = h - length;
    std::int64_t top = y;
    // In the same example 180 pixels are free, so a position 45 above min puts the top 90 pixels
    // down. A thumb that fills the bar has no room and stays at y.
    if (free > 0)
        top += (std::clamp<std::int64_t>(position_, min, hi) - min) * free / range;
    return Rect{clampToInt32(left), clampToInt32(top), width, clampToInt32(length)};
}

void FlatScrollbar::setPositionNotify(std::int64_t value)
{
    const auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, min, std::max(min, max)));
    // A drag that stays on the same position reports nothing.
    if (clamped == position_)
        return;
    // Flag and position are both set before the call, so the parent sees the new state. After the
    // call the whole flags word is cleared; with no parent or clickReport off, the flag stays set.
    flags |= ElementFlags::kScrollChanged;
    position_ = clamped;
    if (clickReport && parent) {
        parent->onChildClick(sharedFromThis());
        flags = 0;
    }
}

void FlatScrollbar::followPointer(int py)
{
    const std::int64_t hi = std::max(max, min);
    if (h <= 0 || min == hi)
        return;
    const Rect thumb = thumbRect();
    const std::int64_t free = std::int64_t{h} - thumb.h;
    const std::int64_t range = hi - min;
    if (free <= 0) {
        setPositionNotify(min);
        return;
    }
    const std::int64_t along = std::clamp<std::int64_t>(std::int64_t{py} - (std::int64_t{y} + grabOffset), 0, free);
    // Adding half of free rounds to the nearest position: with 180 free and a range of 90, 91
    // pixels is 45.5 and becomes 46.
    setPositionNotify(min + (along * range + free / 2) / free);
}

// grabOffset is the distance from the thumb's top to the pointer, and followPointer reads it, so
// it is set first. A press on the thumb only records it, which keeps the thumb from jumping.
void FlatScrollbar::onPointerDown(int, int py)
{
    const Rect thumb = thumbRect();
    if (py < thumb.y || std::int64_t{py} >= std::int64_t{thumb.y} + thumb.h) {
        // Beside the thumb: its centre jumps under the pointer.
        grabOffset = thumb.h / 2;
        followPointer(py);
    } else {
        grabOffset = py - thumb.y;
    }
}

void FlatScrollbar::onPointerMove(int, int py)
{
    if (pressId != kNoPointer)
        followPointer(py);
}

bool FlatScrollbar::keepsPressOutside(int, int)
{
    return pressId != kNoPointer;
}

void FlatScrollbar::draw()
{
    // An empty range draws no bar at all, although thumbRect gives a full-height thumb for it.
    if (w <= 0 || h <= 0 || min >= max)
        return;
    const int bx = barLeft();
    const int bw = barWidthOnScreen();
    // Painted back to front: track, groove, then thumb. The 2 pixel overhang on each side matches
    // the one in thumbRect.
    engine->fillRect(bx - 2, y, bw + 4, h, 32, 24, 18, 130);
    engine->fillRect(bx + 2, y + 3, std::max(bw - 4, 1), std::max(h - 6, 1), 160, 144, 116, 90);
    const bool pressed = pressId != kNoPointer;
    const bool hovered = hoverId != kNoPointer;
    // Pressed is opaque; the inside turns lighter while the pointer is over the bar.
    const std::uint8_t alpha = pressed ? 255 : hovered ? 235 : 210;
    const Rect thumb = thumbRect();
    engine->fillRect(thumb.x, thumb.y, thumb.w, thumb.h, 230, 202, 134, alpha);
    engine->fillRect(thumb.x + 2, thumb.y + 2, std::max(thumb.w - 4, 1), std::max(thumb.h - 4, 1),
                     hovered ? 148 : 120, hovered ? 90 : 70, hovered ? 54 : 44, alpha);
}
