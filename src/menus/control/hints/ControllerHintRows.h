#pragma once

#include "menus/control/hints/ControllerHintBarLayout.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One line of the hint band.
struct ControllerHintRow {
    std::vector<std::string> items;  // as drawn, possibly shortened
    // The estimated item widths plus one gap between each two neighbours.
    std::int32_t width = 0;

    // Ends a row that was cut with "…": drops items from the end (or
    // shortens a single item) until "…" fits after a gap within maxWidth.
    // An empty row becomes "…" alone.
    void appendEllipsis(std::int32_t maxWidth, std::int32_t fontSize, std::int32_t itemGap);
    // The width from the items.
    void recomputeWidth(std::int32_t fontSize, std::int32_t itemGap);
};

// The row layout the band draws. Empty (no rows, numbers 0, not
// truncated) for no items or a layout that draws nothing.
struct ControllerHintRows {
    std::vector<ControllerHintRow> rows;  // top to bottom
    std::int32_t maxWidth = 0;            // the row width limit used
    std::int32_t fontSize = 0;            // the font size chosen
    std::int32_t itemGap = 0;             // the gap chosen
    std::int32_t rowHeight = 0;           // fontSize + 2
    std::int32_t totalHeight = 0;         // the height of the rows kept
    bool truncated = false;               // an item was shortened or dropped, or rows were cut
};

// Lays the items out left to right at one font size and gap, starting a
// new row when the next item would pass maxWidth. Items wider than maxWidth
// are shortened with "…"; items that cannot show even "…" are dropped.
ControllerHintRows flowControllerHintRows(std::span<const std::string> items, std::int32_t maxWidth,
                                          std::int32_t fontSize, std::int32_t itemGap);

// The row layout for the band: the largest font size (from the layout's
// down to 10, or the layout's own when smaller) and for it the largest gap
// (from the layout's down to 4) whose rows fit the rectangle without
// shortening anything; else the first fit that had to shorten; else, at
// the smallest font and gap, the rows that fit with the last one ending in
// "…". The band then occupies min(height, totalHeight + 2 * insetY)
// pixels, centred in the rectangle; surfaces that move their bar ask this
// before drawing.
ControllerHintRows fitControllerHintRows(std::span<const std::string> items, const ControllerHintBarLayout& layout);

// The effective left inset of the layout: insetX when positive, at most
// (width - 1) / 2; else 0.
std::int32_t controllerHintInset(const ControllerHintBarLayout& layout);
