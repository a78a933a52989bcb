/*
 * Draws a band of button hints broken into rows. drawControllerHints checks that a gamepad is in
 * use, formats the entries with the pad's labels and hands the items on; drawControllerHintItems
 * fits them into rows, fills the band and then draws the texts over it. A running index across the
 * rows ties each item to its cache entry. Positions are computed in 64 bits and clamped only when
 * passed on for drawing.
 */
#include "menus/control/hints/ControllerHintBar.h"

#include "engine/Engine.h"
#include "engine/input/ControllerInput.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/hints/ControllerHintLabels.h"
#include "menus/control/hints/ControllerHintText.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int hintBarCoordinate(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void drawControllerHints(Engine* engine, const ControllerInput& input, std::span<const ControllerHintEntry> entries,
                         const ControllerHintBarLayout& layout, std::vector<CachedText>& cache)
{
    if (!engine || !isGamepadNavigationActive(engine))
        return;
    // South, east, west and north as the pad reports them.
    ControllerFaceLabels faceLabels{};
    for (std::size_t button = 0; button < faceLabels.size(); ++button)
        faceLabels[button] = static_cast<std::int32_t>(input.getButtonLabel(static_cast<int>(button)));
    const std::vector<std::string> items = formatControllerHintLabels(entries, faceLabels);
    drawControllerHintItems(engine, items, layout, cache);
}

void drawControllerHintItems(Engine* engine, std::span<const std::string> items, const ControllerHintBarLayout& layout,
                             std::vector<CachedText>& cache)
{
    if (!engine || layout.width <= 0 || layout.height <= 0 || layout.fontSize <= 0)
        return;
    const ControllerHintRows fitted = fitControllerHintRows(items, layout);
    // Returns before the band is filled, so no empty strip appears.
    if (fitted.rows.empty()) {
        cache.clear();
        return;
    }
    // The band shrinks to the text block and its insets, centred in the rectangle.
    const std::int64_t content = std::int64_t{fitted.totalHeight} + 2 * std::int64_t{std::max(layout.insetY, 0)};
    std::int64_t bandTop = layout.y;
    std::int64_t bandHeight = layout.height;
    // With y 600, height 52, insetY 4 and a 20-pixel text block, content is 28: the band starts at
    // 612 and is 28 high. Content as tall as the rectangle or taller keeps the full rectangle.
    if (content < layout.height) {
        bandTop += (layout.height - content) / 2;
        bandHeight = content;
    }
    const ControllerHintBandColor& band = layout.bandColor;
    engine->fillRect(layout.x, hintBarCoordinate(bandTop), layout.width, hintBarCoordinate(bandHeight), band.red,
                     band.green, band.blue, band.alpha);

    const std::int64_t spare = bandHeight - fitted.totalHeight;
    // In that example the spare 8 puts the first row 4 below the band's top; text taller than the
    // band starts at its top, not above it.
    std::int64_t rowTop = bandTop + (spare > 1 ? spare / 2 : 0);
    const std::int32_t inset = controllerHintInset(layout);
    std::size_t drawn = 0;
    for (const ControllerHintRow& row : fitted.rows) {
        // Centres the row but keeps the inset as a minimum: in a width of 300 with inset 8, a
        // 200-pixel row starts 50 in, and a 290-pixel row 8 in rather than 5.
        std::int64_t left =
            std::int64_t{layout.x} + std::max<std::int64_t>(inset, (std::int64_t{layout.width} - row.width) / 2);
        for (const std::string& item : row.items) {
            if (cache.size() <= drawn)
                cache.emplace_back();
            cache[drawn].draw(engine, item, hintBarCoordinate(left), hintBarCoordinate(rowTop), fitted.fontSize,
                              layout.textColor);
            ++drawn;
            // Steps by the estimated text width, not a measured one, plus the gap the fitting
            // settled on.
            left += std::int64_t{estimateControllerHintTextWidth(item, fitted.fontSize)} + fitted.itemGap;
        }
        rowTop += fitted.rowHeight;
    }
    // Drops the entries left over from a longer set of hints.
    cache.resize(drawn);
}
