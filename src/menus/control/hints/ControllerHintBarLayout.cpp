/*
 * Computes the standard rectangle, font size and gap of the hint band from the screen size alone;
 * the engine overload only fetches that size first.
 */
#include "menus/control/hints/ControllerHintBarLayout.h"

#include "engine/Engine.h"

#include <algorithm>

namespace {

constexpr int kHintBarMaxWidth = 960;
constexpr int kHintBarHeight = 52;
constexpr int kHintBarBottomMargin = 8;
constexpr int kHintBarSideMargin = 8;
constexpr int kHintBarWideScreen = 720;

}  // namespace

ControllerHintBarLayout controllerHintBarLayoutForScreen(int screenWidth, int screenHeight)
{
    ControllerHintBarLayout layout;
    if (screenWidth <= 0 || screenHeight <= 0)
        return layout;
    // A screen 16 pixels wide or less gives width 0, for which drawControllerHintItems draws
    // nothing.
    layout.width = std::clamp(screenWidth - 2 * kHintBarSideMargin, 0, kHintBarMaxWidth);
    // Centred only when the margins come to 9 pixels or more each.
    const int spare = screenWidth - layout.width;
    // At 1000 wide the spare 40 gives x 20; at 977 the spare 17 falls short of 18 and x is 8.
    layout.x = spare >= 2 * kHintBarSideMargin + 2 ? spare / 2 : kHintBarSideMargin;
    if (screenHeight < kHintBarHeight) {
        layout.height = screenHeight;
        layout.y = 0;
    } else {
        layout.height = kHintBarHeight;
        // From 52 to 59 pixels high the bottom margin does not fit whole: 56 would give -4, so the
        // band starts at 0.
        layout.y = std::max(screenHeight - kHintBarHeight - kHintBarBottomMargin, 0);
    }
    const bool wide = screenWidth >= kHintBarWideScreen;
    layout.fontSize = wide ? 14 : 12;
    layout.itemGap = wide ? 12 : 8;
    return layout;
}

ControllerHintBarLayout controllerHintBarLayout(Engine* engine)
{
    if (!engine)
        return ControllerHintBarLayout{};
    // getLogicalSize leaves its outputs alone without a screen.
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    return controllerHintBarLayoutForScreen(width, height);
}
