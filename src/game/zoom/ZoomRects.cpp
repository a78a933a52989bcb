/*
 * Works out which centred part of the canvas fills the screen at 125 or 150 %, and maps points
 * between screen and canvas through that pair of rectangles.
 */
#include "game/zoom/ZoomRects.h"

#include <algorithm>

namespace {

// The margin cut from each side of an axis of `length` pixels at `percent`:
// round(length x (percent - 100) / (2 x percent)), at most (length - 1) / 2.
int zoomMargin(int length, std::int32_t percent)
{
    // Adding percent, half the divisor, rounds to nearest: 1366 at 150 % gives 68450 / 300 = 228,
    // where the exact value is 227.67.
    const std::int64_t numerator = std::int64_t{length} * (percent - 100) + percent;
    const std::int64_t margin = numerator / (2 * std::int64_t{percent});
    // The cap leaves at least one pixel between the two margins.
    return static_cast<int>(std::min<std::int64_t>(margin, (length - 1) / 2));
}

}  // namespace

ZoomRects ZoomRects::unzoomed(int width, int height)
{
    const Rect whole{0, 0, width, height};
    return {whole, whole};
}

ZoomRects ZoomRects::forPercent(int width, int height, std::int32_t percent)
{
    if (width <= 0 || height <= 0 || (percent != 125 && percent != 150))
        return unzoomed(width, height);
    const int marginX = zoomMargin(width, percent);
    const int marginY = zoomMargin(height, percent);
    // 1280 x 720 at 150 % gives margins 213 and 120 and a shown part of 854 x 480.
    return {{0, 0, width, height}, {marginX, marginY, width - 2 * marginX, height - 2 * marginY}};
}

PointF ZoomRects::windowToCanvas(PointF point) const
{
    if (!isZoomed())
        return point;
    return {static_cast<float>(shown.x) + point.x * static_cast<float>(shown.w) / static_cast<float>(canvas.w),
            static_cast<float>(shown.y) + point.y * static_cast<float>(shown.h) / static_cast<float>(canvas.h)};
}

// Points outside the shown part land outside the window: with those numbers canvas x 0 becomes
// about -319.
PointF ZoomRects::canvasToWindow(PointF point) const
{
    if (!isZoomed())
        return point;
    return {(point.x - static_cast<float>(shown.x)) * static_cast<float>(canvas.w) / static_cast<float>(shown.w),
            (point.y - static_cast<float>(shown.y)) * static_cast<float>(canvas.h) / static_cast<float>(shown.h)};
}
