/*
 * Checks the small rectangle helpers of the choice layout with tables of exact results: splitting
 * a row into two buttons, clipping to the screen, and testing containment and emptiness. Each
 * table goes from ordinary sizes to zero, negative and int32-extreme values, where the helpers
 * must saturate or clip and not wrap around.
 */
#include "ChooseLayoutFixtures.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ChooseLayoutRects, SplitActionRowHalvesTheContentWidth)
{
    struct Case {
        std::int32_t contentWidth, gap;
        Rect left, right;
    };
    // Panel x 100, left pad 8, row at y 50, 24 high.
    const Case cases[] = {
        {200, 10, {108, 50, 95, 24}, {213, 50, 95, 24}},
        {201, 10, {108, 50, 95, 24}, {213, 50, 96, 24}},
        {14, 10, {108, 50, 2, 24}, {120, 50, 2, 24}},
        {13, 10, {108, 50, 1, 24}, {119, 50, 2, 24}},  // below 4 pixels left: halves of 1
        {5, 10, {108, 50, 1, 24}, {119, 50, 1, 24}},   // nothing left: still 1 wide
        {0, 0, {108, 50, 1, 24}, {109, 50, 1, 24}},
    };
    // For 201 pixels and a gap of 10, 191 remain: the left half gets 95 and the right the odd
    // pixel, 96. The right half starts at 108 + 95 + 10 = 213.
    for (const Case& c : cases) {
        EXPECT_EQ(splitActionRow(100, 8, 50, c.contentWidth, 24, c.gap, false), c.left) << c.contentWidth;
        EXPECT_EQ(splitActionRow(100, 8, 50, c.contentWidth, 24, c.gap, true), c.right) << c.contentWidth;
    }
    const Rect far = splitActionRow(INT_MAX, INT_MAX, 0, INT_MAX, 10, INT_MIN, true);
    EXPECT_EQ(far.x, INT_MAX) << "sums beyond int32 saturate";
    EXPECT_EQ(far.w, INT_MAX);
}

TEST(ChooseLayoutRects, FitRectToScreenClipsAtTheEdges)
{
    struct Case {
        Rect rect;
        std::int32_t screenWidth, screenHeight;
        Rect expected;
    };
    // The far edges cut the size, as 100 - 90 leaves 10 of 50. A negative position moves to 0 with
    // the size kept, and a screen of zero or less gives an empty rectangle.
    const Case cases[] = {
        {{10, 10, 50, 50}, 100, 100, {10, 10, 50, 50}},
        {{90, 95, 50, 50}, 100, 100, {90, 95, 10, 5}},
        {{150, 20, 30, 30}, 100, 100, {100, 20, 0, 30}},  // x beyond the screen
        {{20, 400, 30, 30}, 100, 100, {20, 100, 30, 0}},
        {{-20, -5, 50, 50}, 100, 100, {0, 0, 50, 50}},
        {{10, 10, -5, 20}, 100, 100, {10, 10, 0, 20}},
        {{INT_MIN, INT_MAX, INT_MAX, INT_MAX}, 100, 100, {0, 100, 100, 0}},
        {{10, 10, 50, 50}, -4, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitRectToScreen(c.rect, c.screenWidth, c.screenHeight), c.expected) << chooseRectText(c.rect);
}

TEST(ChooseLayoutRects, RectInsideNeedsASizeAndAllowsTouchingEdges)
{
    const Rect outer{0, 0, 440, 120};
    EXPECT_TRUE(rectInside({0, 0, 440, 120}, outer));
    EXPECT_TRUE(rectInside({65, 52, 310, 22}, outer));
    EXPECT_FALSE(rectInside({65, 52, 0, 22}, outer));
    EXPECT_FALSE(rectInside({65, 52, 310, -1}, outer));
    EXPECT_FALSE(rectInside({-1, 0, 10, 10}, outer));
    // 431 + 10 is 441, one past the width of 440.
    EXPECT_FALSE(rectInside({431, 0, 10, 10}, outer));
    EXPECT_FALSE(rectInside({0, 111, 10, 10}, outer));
    // The far edge is twice INT_MAX; a sum wrapped to int32 would be negative and seem to fit.
    EXPECT_FALSE(rectInside({INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, INT_MAX, INT_MAX}));
    EXPECT_TRUE(isRectEmpty({5, 5, 0, 3}));
    EXPECT_FALSE(isRectEmpty({5, 5, 1, 1}));
}

}  // namespace
