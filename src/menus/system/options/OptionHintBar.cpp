/*
 * Measures the rows the hints need and compares that centred strip with the panel's buttons, in 64
 * bits so that sums of coordinates cannot overflow. The bar arrives as a copy and goes back
 * unchanged unless a button is hit.
 */
#include "menus/system/options/OptionHintBar.h"

#include "menus/control/hints/ControllerHintRows.h"

#include <algorithm>
#include <cstdint>

namespace OptionHintBarPlacement {

constexpr std::int64_t kGap = 8;
constexpr std::int64_t kTopmost = 8;

// The strict comparisons make touching edges count as free.
bool overlaps(std::int64_t top, std::int64_t height, std::int64_t left, std::int64_t width, const Rect& button)
{
    return left < std::int64_t{button.x} + button.w && std::int64_t{button.x} < left + width &&
           top < std::int64_t{button.y} + button.h && std::int64_t{button.y} < top + height;
}

}  // namespace OptionHintBarPlacement

ControllerHintBarLayout placeOptionHintBar(ControllerHintBarLayout bar, std::span<const std::string> items,
                                           std::int32_t panelY, std::span<const Rect> buttons)
{
    using namespace OptionHintBarPlacement;
    const ControllerHintRows rows = fitControllerHintRows(items, bar);
    // With rows 40 high, an inset of 6 and a bar 80 high the band is 52 and starts 14 below the
    // bar's top. A negative inset counts as 0.
    const std::int64_t band =
        std::min<std::int64_t>(std::int64_t{rows.totalHeight} + 2 * std::int64_t{std::max(bar.insetY, 0)}, bar.height);
    const std::int64_t bandTop = std::int64_t{bar.y} + (std::int64_t{bar.height} - band) / 2;
    const bool covers = std::any_of(buttons.begin(), buttons.end(), [&](const Rect& button) {
        return overlaps(bandTop, band, bar.x, bar.width, button);
    });
    if (!covers)
        return bar;
    bar.height = static_cast<std::int32_t>(band);
    // For a band of 52, a panel at 100 puts the bar at 40; a panel at 50 would give -10, so it
    // stays at 8.
    const std::int64_t above = std::int64_t{panelY} - band - kGap;
    bar.y = static_cast<std::int32_t>(above < kTopmost ? kTopmost : std::min<std::int64_t>(above, INT32_MAX));
    return bar;
}
