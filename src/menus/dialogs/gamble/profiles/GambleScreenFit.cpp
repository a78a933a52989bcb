/*
 * Turns a fixed design size into a scale, a size and a centred origin, then maps design
 * coordinates through them. The mapping methods only read what fit computed, so a changed screen
 * needs a new fit. Offsets are added in 64 bits and scaling is done in double, so extreme input
 * saturates instead of overflowing.
 */
#include "menus/dialogs/gamble/profiles/GambleScreenFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Room left free around a fitted screen, per side.
constexpr std::int64_t kFitMargin = 8;

std::int64_t usableSide(std::int32_t screenSide)
{
    const std::int64_t usable = std::int64_t{screenSide} - 2 * kFitMargin;
    // A screen side of 16 or less leaves nothing inside the margins; 1 keeps the scale positive.
    return usable > 0 ? usable : 1;
}

std::int32_t clampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t roundToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // Both bounds are tested before llround, which has no defined result for values beyond its
    // range; infinities end here too.
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::llround(value));
}

GambleScreenFit GambleScreenFit::fit(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t designWidth,
                                     std::int32_t designHeight)
{
    GambleScreenFit result;
    const std::int32_t designW = std::max(designWidth, 1);
    const std::int32_t designH = std::max(designHeight, 1);
    // The tighter axis decides. A 1000 x 600 design on an 816 x 616 screen gives min(600/600,
    // 800/1000) = 0.8, hence 800 x 480 at origin 8, 68.
    const float scale = std::min(static_cast<float>(usableSide(screenHeight)) / static_cast<float>(designH),
                                 static_cast<float>(usableSide(screenWidth)) / static_cast<float>(designW));
    if (scale < 1.0f) {
        result.scale = scale;
        result.width = std::max(roundToInt32(static_cast<double>(designW) * scale), 1);
        result.height = std::max(roundToInt32(static_cast<double>(designH) * scale), 1);
    } else {
        result.width = designW;
        result.height = designH;
    }
    result.originX = clampToInt32((std::int64_t{screenWidth} - result.width) / 2);
    result.originY = clampToInt32((std::int64_t{screenHeight} - result.height) / 2);
    return result;
}

std::int32_t GambleScreenFit::mapX(std::int32_t designX) const
{
    return clampToInt32(std::int64_t{originX} + roundToInt32(static_cast<double>(designX) * scale));
}

std::int32_t GambleScreenFit::mapY(std::int32_t designY) const
{
    return clampToInt32(std::int64_t{originY} + roundToInt32(static_cast<double>(designY) * scale));
}

Rect GambleScreenFit::map(const Rect& design) const
{
    // Position and size are rounded separately, so edges can shift by a pixel: at scale 0.5, x 1
    // and w 1 both become 1.
    return {mapX(design.x), mapY(design.y), std::max(roundToInt32(static_cast<double>(design.w) * scale), 1),
            std::max(roundToInt32(static_cast<double>(design.h) * scale), 1)};
}
