/*
 * Computes where the main option buttons go, purely from the input rectangles and flags, keeping
 * nothing between calls. An anchor supplies the shared row directly; otherwise the row is derived
 * from the panel and return button, touch controls take its left part, and theme and automatic
 * save go to a second row. Both paths end by splitting the rest of the first row between cheat
 * settings and experience multiplier. Coordinates stay 64-bit until they are stored.
 */
#include "menus/system/options/OptionButtonLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace OptionButtonLayoutMath {

// Everything is worked in 64 bits: menu rectangles come from pack files and
// may sit anywhere in the 32-bit range.
using Wide = std::int64_t;

constexpr Wide kRowGap = 38;        // from one row's top to the next, and from the last row to the panel's bottom
constexpr Wide kRowHeight = 30;
constexpr Wide kButtonGap = 8;
constexpr Wide kWideTouchWidth = 220;
constexpr Wide kWideBlock = 448;
constexpr Wide kNarrowRow = 220;
constexpr Wide kThemeAloneWidth = 280;

std::int32_t narrow(Wide value)
{
    return static_cast<std::int32_t>(std::clamp<Wide>(value, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

OptionLayoutEntry entry(Wide x, Wide y, Wide w, Wide h, Wide font = 0)
{
    return {Rect{narrow(x), narrow(y), narrow(w), narrow(h)}, narrow(font)};
}

}  // namespace OptionButtonLayoutMath

MainButtonLayout computeMainButtonLayout(const MainButtonLayoutInput& input)
{
    using namespace OptionButtonLayoutMath;
    MainButtonLayout layout;
    const Wide px = input.panel.x;
    const Wide py = input.panel.y;
    const Wide pw = input.panel.w;
    const Wide ph = input.panel.h;
    layout.panelHeight = input.panel.h;

    Wide rowX = 0;
    Wide rowY = 0;
    Wide rowWidth = 0;
    Wide rowHeight = 0;
    if (input.anchor) {
        rowX = input.anchor->x;
        rowY = input.anchor->y;
        rowWidth = input.anchor->w;
        rowHeight = input.anchor->h;
    } else {
        const std::optional<Rect>& back = input.returnButton;
        Wide block = pw < 17 ? 1 : pw - 16;
        rowY = py + ph - kRowGap;
        // The return button can only pull the row up, never push it below its place at the panel's
        // bottom.
        if (back)
            rowY = std::min(rowY, Wide{back->y} + back->h + 8);
        if (input.hasTouch) {
            Wide touchWidth = 0;
            if (pw > 464) {
                touchWidth = kWideTouchWidth;
                block = kWideBlock;
            } else {
                touchWidth = pw <= 27 ? 1 : (block - kButtonGap) / 2;
            }
            const Wide blockLeft = px + (pw - block) / 2;
            layout.touchControls = entry(blockLeft, rowY, touchWidth, kRowHeight);
            rowX = blockLeft + touchWidth + kButtonGap;
        } else {
            if (pw >= 237)
                block = kNarrowRow;
            rowX = px + (pw - block) / 2;
        }
        // What remains up to the block's right edge. A 640 wide panel at x 0 with touch controls
        // has its block from 96 to 544; touch controls end at 316, so the row starts at 324 and is
        // 220 wide.
        rowWidth = px + (pw + block) / 2 - rowX;

        const Wide screenHeight = input.screenHeight;
        // A second row would end at rowY + 68. The has_value() test also guards the branches
        // below, which dereference back whenever shortScreen is true.
        const bool shortScreen = rowY + 75 >= screenHeight && back.has_value();
        if (input.hasAutomaticSave) {
            Wide secondY = 0;
            Wide secondLeft = 0;
            if (shortScreen) {
                // Beside the return button, ending 16 pixels left of it.
                secondY = Wide{back->y} + (Wide{back->h} - kRowHeight) / 2;
                // The 24 is the 16 pixel gap plus 8 inside the panel's left edge: with px 0 and
                // the return button at x 300, a block of 448 shrinks to 276 and starts at 8.
                block = std::min(block, Wide{back->x} - px - 24);
                secondLeft = Wide{back->x} - block - 16;
            } else {
                secondY = rowY + kRowGap;
                secondLeft = px + (pw - block) / 2;
            }
            if (input.hasTheme) {
                // 368 is two 180 wide buttons and their gap, so here as in the single-button case
                // the font drops to 14 below 180 pixels per button.
                const Wide font = block < 368 ? 14 : 16;
                layout.theme = entry(secondLeft, secondY, (block - kButtonGap) / 2, kRowHeight, font);
                block = (block - kButtonGap) / 2;
                layout.automaticSave = entry(secondLeft + block + kButtonGap, secondY, block, kRowHeight, font);
            } else {
                const Wide font = block >= 180 ? 16 : 14;
                layout.automaticSave = entry(secondLeft, secondY, block, kRowHeight, font);
            }
            layout.panelHeight = narrow(std::max(ph, secondY - py + kRowGap));
        } else if (input.hasTheme) {
            // 296 is the button's 280 plus the 16 pixel gap, so the test keeps its left edge
            // inside the panel.
            if (shortScreen && Wide{back->x} - px > 295)
                layout.theme = entry(Wide{back->x} - 296, Wide{back->y} + (Wide{back->h} - kRowHeight) / 2,
                                     kThemeAloneWidth, kRowHeight);
            else
                layout.theme = entry(px + (pw - kThemeAloneWidth) / 2, rowY + kRowGap, kThemeAloneWidth, kRowHeight);
        }
        rowHeight = kRowHeight;
    }

    // The cheat settings and experience multiplier buttons share the row.
    const Wide half = rowWidth < 12 ? 1 : (rowWidth - kButtonGap) / 2;
    layout.cheatSettings = entry(rowX, rowY, half, rowHeight);
    layout.experienceMultiplier =
        entry(rowX + half + kButtonGap, rowY, std::max<Wide>(rowWidth - half - kButtonGap, 1), rowHeight);
    return layout;
}
