// How the touch layout places its controls: the start clamped into the
// area and taken when free, the ring search for a round control, the edge
// search for the fast-interaction group, shrinking down to the minimum and
// giving up, and the changed flag.

#include "TouchLayoutFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace TouchPlacementTest {

using TouchLayoutFixture::isEmptyRect;
using TouchLayoutFixture::singleControl;
using TouchLayoutFixture::standardInput;

double centreDistance(const Rect& a, const Rect& b)
{
    return std::hypot((a.x + a.w * 0.5) - (b.x + b.w * 0.5), (a.y + a.h * 0.5) - (b.y + b.h * 0.5));
}

TEST(TouchPlacementTest, FreeDefaultsStayWhereTheyAre)
{
    const TouchLayoutInput input = standardInput();
    const TouchLayoutResult result = computeTouchLayout(input, {});
    for (std::size_t id = 0; id < 13; ++id)
        EXPECT_EQ(result.controlRects[id], input.defaultRects[id]) << id;
    EXPECT_EQ(result.controlRects[13], (Rect{20, 20, 120, 190}));
    EXPECT_EQ(result.fastButtonRects, input.fastButtonRects);
    EXPECT_FALSE(result.changed);
    EXPECT_TRUE(result.valid);
}

TEST(TouchPlacementTest, ADefaultOutsideTheAreaIsClampedIn)
{
    TouchLayoutInput input = standardInput();
    input.defaultRects[0] = {-100, 450, 160, 160};
    const TouchLayoutResult result = computeTouchLayout(input, {});
    EXPECT_EQ(result.controlRects[0], (Rect{0, 340, 160, 160}));
    EXPECT_FALSE(result.conflict[0]);
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.valid);
}

TEST(TouchPlacementTest, AnEmptyDefaultStaysHiddenUnflaggedAndUnchanged)
{
    TouchLayoutInput input = standardInput();
    input.defaultRects[8] = {};
    input.defaultRects[12] = {900, 10, 0, 60};
    const TouchLayoutResult result = computeTouchLayout(input, {});
    EXPECT_TRUE(isEmptyRect(result.controlRects[8]));
    EXPECT_TRUE(isEmptyRect(result.controlRects[12]));
    EXPECT_FALSE(result.conflict[8] || result.conflict[12]);
    EXPECT_FALSE(result.changed);
    EXPECT_TRUE(result.valid);
}

TEST(TouchPlacementTest, ABlockedButtonTakesTheNearestFreeRingPositionFirstInTestOrder)
{
    // The attack button's circle (radius 50, centre 500, 250) sits on an
    // obstacle from (440, 190) to (560, 310). With the gap 8 the first free
    // ring is the one of half size 104; its nearest free candidates lie 100
    // up or down along a side, and of the four at equal distance the left
    // column's upper one is tried first.
    TouchLayoutInput input = singleControl(1, {450, 200, 100, 100});
    input.obstacles = {{440, 190, 120, 120}};
    const TouchLayoutResult result = computeTouchLayout(input, {});
    EXPECT_EQ(result.controlRects[1], (Rect{346, 100, 100, 100}));
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.valid);
}

TEST(TouchPlacementTest, PlacementKeepsTheGapBetweenControls)
{
    // The jump button's default touches the attack button's circle: it is
    // moved until the gap of 8 lies between them.
    TouchLayoutInput input = singleControl(1, {450, 200, 100, 100});
    input.defaultRects[7] = {550, 200, 100, 100};
    const TouchLayoutResult result = computeTouchLayout(input, {});
    EXPECT_EQ(result.controlRects[1], input.defaultRects[1]);
    EXPECT_NE(result.controlRects[7], input.defaultRects[7]);
    EXPECT_GE(centreDistance(result.controlRects[1], result.controlRects[7]), 108.0);
    EXPECT_TRUE(result.valid);
}

TEST(TouchPlacementTest, TheGroupTakesTheNearestEdgeCandidateFirstInTestOrder)
{
    // The group (400, 200, 200 x 100) is blocked by an obstacle at its top
    // left. Flush beside the obstacle (38 right) and flush below it (38
    // down) are equally near; offsets along x are tried first within the
    // row of no vertical offset.
    TouchLayoutInput input;
    input.area = TouchLayoutFixture::kArea;
    input.fastButtonRects[0] = {400, 200, 200, 100};
    input.obstacles = {{380, 180, 50, 50}};
    const TouchLayoutResult tie = computeTouchLayout(input, {});
    EXPECT_EQ(tie.controlRects[13], (Rect{438, 200, 200, 100}));
    EXPECT_EQ(tie.fastButtonRects[0], tie.controlRects[13]);

    // Moved right the obstacle leaves flush below (38) nearer than flush
    // right (78).
    input.obstacles = {{420, 180, 50, 50}};
    const TouchLayoutResult below = computeTouchLayout(input, {});
    EXPECT_EQ(below.controlRects[13], (Rect{400, 238, 200, 100}));
    EXPECT_TRUE(below.changed);
    EXPECT_TRUE(below.valid);
}

// Obstacles filling the area except a square hole of `side` at (200, 200).
std::vector<Rect> obstaclesAroundHole(int side)
{
    const int end = 200 + side;
    return {{0, 0, 200, 500}, {end, 0, 500 - end, 500}, {200, 0, side, 200}, {200, end, side, 500 - end}};
}

TEST(TouchPlacementTest, AControlShrinksUntilItFitsAndIsGivenUpBelowItsMinimum)
{
    const Rect area{0, 0, 500, 500};
    // A hole of 100: a circle keeping the gap 8 to its sides is at most 84
    // wide, the width after one step of 2g from 100.
    TouchLayoutInput input = singleControl(1, {200, 200, 100, 100}, area);
    input.obstacles = obstaclesAroundHole(100);
    const TouchLayoutResult shrunk = computeTouchLayout(input, {});
    EXPECT_EQ(shrunk.controlRects[1], (Rect{208, 208, 84, 84}));
    EXPECT_TRUE(shrunk.changed);
    EXPECT_TRUE(shrunk.valid);

    // A hole of 50 holds no circle of the minimum width 44: given up.
    input.obstacles = obstaclesAroundHole(50);
    const TouchLayoutResult givenUp = computeTouchLayout(input, {});
    EXPECT_EQ(givenUp.controlRects[1], (Rect{}));
    EXPECT_TRUE(givenUp.conflict[1]);
    EXPECT_TRUE(givenUp.changed);
    EXPECT_FALSE(givenUp.valid);
}

TEST(TouchPlacementTest, AControlTallerThanItsRegionShrinksToFit)
{
    // A 100 high area: the 200 x 200 joystick shrinks in steps of 2g = 4
    // until it is no taller than the area, then stands clamped to its top.
    const TouchLayoutResult result = computeTouchLayout(singleControl(0, {0, 0, 200, 200}, {0, 0, 1000, 100}), {});
    EXPECT_EQ(result.controlRects[0], (Rect{50, 0, 100, 100}));
    EXPECT_TRUE(result.valid);
}

TEST(TouchPlacementTest, AnAreaWithoutSizeGivesTheEmptyResult)
{
    for (const Rect& area : {Rect{0, 0, 0, 500}, Rect{0, 0, 1000, 0}, Rect{10, 10, -5, 300}}) {
        TouchLayoutInput input = standardInput();
        input.area = area;
        const TouchLayoutResult result = computeTouchLayout(input, {});
        EXPECT_EQ(result, TouchLayoutResult{});
        EXPECT_FALSE(result.valid);
    }
}

TEST(TouchPlacementTest, ExtremeRectanglesGiveAResultWithoutOverflow)
{
    // Edges beyond the 32-bit range: the area is cut at the range's end and
    // everything shown lies inside it.
    constexpr int kMax = 2147483647;
    constexpr int kMin = -2147483647 - 1;
    TouchLayoutInput input;
    input.area = {kMax - 1000, kMax - 500, kMax, kMax};
    input.defaultRects[0] = {kMax, kMax, kMax, kMax};
    input.defaultRects[1] = {kMin, kMin, 100, 100};
    input.fastButtonRects = {{{kMax, kMax, kMax, kMax}, {kMin, kMax, kMax, 3}, {0, 0, 1, kMax}, {}}};
    input.obstacles = {{kMin, kMin, kMax, kMax}, {kMax, 0, kMax, kMax}};
    const TouchLayoutResult result = computeTouchLayout(input, {});
    const std::int64_t right = std::int64_t{kMax};
    for (std::size_t id = 0; id < 14; ++id) {
        const Rect& rect = result.controlRects[id];
        if (isEmptyRect(rect))
            continue;
        EXPECT_GE(rect.x, input.area.x) << id;
        EXPECT_LE(std::int64_t{rect.x} + rect.w, right) << id;
        EXPECT_LE(std::int64_t{rect.y} + rect.h, right) << id;
    }
    EXPECT_FALSE(isEmptyRect(result.controlRects[1]));
}

TEST(TouchPlacementTest, ASearchOverAnAbsurdAreaEndsAndGivesTheControlUp)
{
    // An area 2^31 - 1 wide and 3 high, covered but for its last row: no
    // place is free, and the rings would run for ages. The search stops at
    // the layout's budget and gives up the attack button and then the
    // minimap, which finds no place either.
    constexpr int kMax = 2147483647;
    TouchLayoutInput input = singleControl(1, {100, 0, 2000, 2}, {0, 0, kMax, 3});
    input.defaultRects[12] = {5000, 0, 2, 2};
    input.obstacles = {{0, 0, kMax, 2}};
    const TouchLayoutResult result = computeTouchLayout(input, {});
    EXPECT_EQ(result.controlRects[1], (Rect{}));
    EXPECT_TRUE(result.conflict[1]);
    EXPECT_TRUE(result.conflict[12]);
    EXPECT_FALSE(result.valid);
}

}  // namespace TouchPlacementTest
