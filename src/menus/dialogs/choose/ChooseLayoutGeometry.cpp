/*
 * Rectangle arithmetic for the choice layouts, done in 64 bits and narrowed by clamping at the
 * end, so that extreme coordinates saturate instead of overflowing. The free functions at the
 * bottom take 32-bit values, and two of them wrap the namespace versions.
 */
#include "menus/dialogs/choose/ChooseLayoutGeometry.h"

#include <algorithm>
#include <limits>

namespace ChooseLayoutGeometry {

std::int32_t clampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

Rect clampRect(const Rect64& rect)
{
    return {clampToInt32(rect.x), clampToInt32(rect.y), clampToInt32(rect.w), clampToInt32(rect.h)};
}

Rect fitToScreen(const Rect64& rect, std::int64_t screenWidth, std::int64_t screenHeight)
{
    // A negative screen size becomes 0, since std::clamp needs its lower bound not to exceed its
    // upper one.
    const std::int64_t width = std::max<std::int64_t>(screenWidth, 0);
    const std::int64_t height = std::max<std::int64_t>(screenHeight, 0);
    Rect64 fitted;
    fitted.x = std::clamp<std::int64_t>(rect.x, 0, width);
    fitted.y = std::clamp<std::int64_t>(rect.y, 0, height);
    // The size is limited to what remains right of the already clamped origin. On a width of 800,
    // x 700 with w 200 is cut to w 100, while x -50 with w 200 moves to x 0 and keeps its width.
    fitted.w = std::clamp<std::int64_t>(rect.w, 0, width - fitted.x);
    fitted.h = std::clamp<std::int64_t>(rect.h, 0, height - fitted.y);
    return clampRect(fitted);
}

Rect64 splitRow(std::int64_t panelX, std::int64_t leftPad, std::int64_t y, std::int64_t contentWidth,
                std::int64_t height, std::int64_t gap, bool rightHalf)
{
    const std::int64_t width = contentWidth - gap;
    // An odd width gives its spare pixel to the right half: content 101 with gap 10 leaves 91,
    // split into 45 and 46. Below 4 the left half is 1, and the right half never drops under 1.
    const std::int64_t half = width < 4 ? 1 : width / 2;
    if (!rightHalf)
        return {panelX + leftPad, y, half, height};
    return {panelX + leftPad + gap + half, y, std::max<std::int64_t>(1, width - half), height};
}

}  // namespace ChooseLayoutGeometry

bool isRectEmpty(const Rect& rect)
{
    return rect.w <= 0 || rect.h <= 0;
}

bool rectInside(const Rect& inner, const Rect& outer)
{
    // An empty rectangle counts as outside, wherever it lies.
    if (isRectEmpty(inner))
        return false;
    // Shared edges count as inside; the sums are widened so that they cannot overflow.
    return inner.x >= outer.x && inner.y >= outer.y &&
           std::int64_t{inner.x} + inner.w <= std::int64_t{outer.x} + outer.w &&
           std::int64_t{inner.y} + inner.h <= std::int64_t{outer.y} + outer.h;
}

Rect fitRectToScreen(const Rect& rect, std::int32_t screenWidth, std::int32_t screenHeight)
{
    return ChooseLayoutGeometry::fitToScreen({rect.x, rect.y, rect.w, rect.h}, screenWidth, screenHeight);
}

Rect splitActionRow(std::int32_t panelX, std::int32_t leftPad, std::int32_t y, std::int32_t contentWidth,
                    std::int32_t height, std::int32_t gap, bool rightHalf)
{
    return ChooseLayoutGeometry::clampRect(
        ChooseLayoutGeometry::splitRow(panelX, leftPad, y, contentWidth, height, gap, rightHalf));
}
