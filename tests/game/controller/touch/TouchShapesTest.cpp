// The touch layout's building blocks: shape overlap with a margin, the union
// of the fast-interaction buttons and a rectangle re-centred at a width.

#include "menus/hud/touch/TouchLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace TouchShapesTest {

// Two shapes overlap only when they are less than the margin apart, so touching at margin 0, or
// standing exactly the margin apart, counts as free.
TEST(TouchShapesTest, OverlapOfRectanglesAndCirclesWithAMargin)
{
    // The flag beside each rectangle says whether it is meant as itself or as the circle inside
    // it. The corner rows tell the two apart: from (14, 14) to the centre is about 50.9, outside
    // the radius, from (16, 16) about 48.1, inside it.
    const Rect circle{0, 0, 100, 100};  // centre (50, 50), radius 50
    const struct {
        const char* what;
        Rect a;
        bool aIsRect;
        Rect b;
        bool bIsRect;
        int margin;
        bool overlap;
    } cases[] = {
        {"rectangles sharing an edge", {0, 0, 10, 10}, true, {10, 0, 10, 10}, true, 0, false},
        {"rectangles one pixel into each other", {0, 0, 10, 10}, true, {9, 0, 10, 10}, true, 0, true},
        {"rectangles within the margin", {0, 0, 10, 10}, true, {17, 0, 10, 10}, true, 8, true},
        {"rectangles exactly the margin apart", {0, 0, 10, 10}, true, {18, 0, 10, 10}, true, 8, false},
        {"touching circles", circle, false, {100, 0, 100, 100}, false, 0, false},
        {"circles one pixel closer", circle, false, {99, 0, 100, 100}, false, 0, true},
        {"circles the margin apart", circle, false, {108, 0, 100, 100}, false, 8, false},
        {"circles within the margin", circle, false, {107, 0, 100, 100}, false, 8, true},
        {"a circle touching a rectangle's side", circle, false, {100, 40, 20, 20}, true, 0, false},
        {"a rectangle in a circle's bounding corner", {0, 0, 14, 14}, true, circle, false, 0, false},
        {"a rectangle reaching into the circle", {0, 0, 16, 16}, true, circle, false, 0, true},
        {"a circle's bounding box is no circle", circle, false, {90, 90, 10, 10}, true, 0, false},
        {"a rectangle holding the circle", circle, false, {-10, -10, 200, 200}, true, 0, true},
        {"an empty rectangle", circle, false, {10, 10, 0, 10}, true, 0, false},
        {"an empty circle", {10, 10, 10, -1}, false, circle, true, 100, false},
        {"the smaller side is the diameter", {0, 0, 200, 40}, false, {130, 0, 10, 40}, true, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(touchShapesOverlap(c.a, c.aIsRect, c.b, c.bIsRect, c.margin), c.overlap) << c.what;
        // Each case runs a second time with the shapes exchanged, since the answer must not depend
        // on which one comes first.
        EXPECT_EQ(touchShapesOverlap(c.b, c.bIsRect, c.a, c.aIsRect, c.margin), c.overlap) << c.what << ", swapped";
    }
}

TEST(TouchShapesTest, UnionOfTheNonEmptyRectangles)
{
    // Only the first and third count: x runs from -5 to 40 and y from 20 to 75. The last has a
    // height but no width; if it counted, it would stretch the union to x 100 and y 0.
    EXPECT_EQ(unionOfRects({{{10, 20, 30, 40}, {}, {-5, 70, 10, 5}, {100, 0, 0, 500}}}), (Rect{-5, 20, 45, 55}));
    // With nothing to join the result is the zero rectangle, and the position (3, 4) of an empty
    // one does not leak into it.
    EXPECT_EQ(unionOfRects({{{}, {3, 4, 0, 0}, {}, {}}}), (Rect{}));
    // Edges beyond the 32-bit range saturate.
    constexpr int kMax = std::numeric_limits<int>::max();
    // The true right edge is twice kMax, so the width is held at kMax instead of wrapping to a
    // negative number.
    EXPECT_EQ(unionOfRects({{{0, 0, kMax, 1}, {kMax, 0, kMax, 1}, {}, {}}}).w, kMax);
}

TEST(TouchShapesTest, CentredRectangleKeepsTheAspect)
{
    // The height follows the width, 35 * 60 / 70 = 30. Half of the 10 lost in width moves x to
    // 105; half of the 5 lost in height is 2.5, cut to 2.
    EXPECT_EQ(centredRectOfWidth({100, 100, 70, 35}, 60), (Rect{105, 102, 60, 30}));
    EXPECT_EQ(centredRectOfWidth({0, 0, 100, 100}, 84), (Rect{8, 8, 84, 84}));
    EXPECT_EQ(centredRectOfWidth({0, 0, 300, 1}, 10), (Rect{145, 0, 10, 1}));  // at least 1 high
    // The height cannot be scaled from a width of 0, so it stays 20, while x still moves by half
    // the difference, to -5.
    EXPECT_EQ(centredRectOfWidth({0, 0, 0, 20}, 10), (Rect{-5, 0, 10, 20}));  // no width, no aspect
}

}  // namespace TouchShapesTest
