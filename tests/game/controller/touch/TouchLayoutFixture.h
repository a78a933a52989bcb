#pragma once

// A touch layout on a 1000 x 500 area, where the layout unit U is 500 so
// that k/500 of U is k pixels, the gap g is 8 and the ring step 4. Every
// control has room at its default: the joystick bottom left, the attack
// button bottom right with the five skill positions, jump and sit left of
// them, the minimap top right and four fast-interaction buttons top left.
// The medicine buttons' fixed places (centres 68, 142 and 216 left of the
// right edge, 144 above the bottom) are kept free.

#include "menus/hud/touch/TouchLayout.h"

#include <cstdint>

namespace TouchLayoutFixture {

inline constexpr Rect kArea{0, 0, 1000, 500};

inline TouchLayoutInput standardInput()
{
    TouchLayoutInput input;
    input.area = kArea;
    input.defaultRects[0] = {40, 300, 160, 160};   // joystick
    input.defaultRects[1] = {880, 400, 90, 90};    // attack
    input.defaultRects[2] = {760, 410, 70, 70};    // skill positions 1 to 5
    input.defaultRects[3] = {660, 410, 70, 70};
    input.defaultRects[4] = {560, 410, 70, 70};
    input.defaultRects[5] = {600, 310, 70, 70};
    input.defaultRects[6] = {680, 230, 70, 70};
    input.defaultRects[7] = {460, 420, 60, 60};    // jump
    input.defaultRects[8] = {470, 340, 60, 60};    // sit
    input.defaultRects[12] = {920, 20, 60, 60};    // minimap
    input.fastButtonRects = {{{20, 20, 120, 40}, {20, 70, 120, 40}, {20, 120, 120, 40}, {20, 170, 120, 40}}};
    return input;
}

// Only control `id` at `rect`, nothing else.
inline TouchLayoutInput singleControl(std::int32_t id, const Rect& rect, const Rect& area = kArea)
{
    TouchLayoutInput input;
    input.area = area;
    input.defaultRects[static_cast<std::size_t>(id)] = rect;
    return input;
}

inline TouchControlPlacement placement(std::int32_t anchor, std::int32_t insetX, std::int32_t insetY,
                                       std::int32_t diameter)
{
    return {anchor, insetX, insetY, diameter};
}

inline bool isEmptyRect(const Rect& rect)
{
    return rect.w < 1 || rect.h < 1;
}

}  // namespace TouchLayoutFixture
