// The user's placements in the touch layout: where accepted ones land,
// which ones are rejected, the final check, the conversion of a rectangle
// into a placement and back, and the fallback that drops placements and
// medicine buttons until the layout has no conflict.

#include "TouchLayoutFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace TouchCustomPlacementTest {

using TouchLayoutFixture::placement;
using TouchLayoutFixture::singleControl;
using TouchLayoutFixture::standardInput;

// Both anchors measure insetY upwards from the area's bottom edge; they differ in the side insetX
// is counted from.
constexpr std::int32_t kLeft = TouchControlPlacement::bottomLeft;
constexpr std::int32_t kRight = TouchControlPlacement::bottomRight;

// The id indexes the controls array unchecked, so it must be a valid control id. The other
// controls keep an empty optional, which means no placement.
TouchLayoutSettings withPlacement(std::int32_t id, const TouchControlPlacement& custom)
{
    TouchLayoutSettings settings;
    settings.controls[static_cast<std::size_t>(id)] = custom;
    return settings;
}

TEST(TouchCustomPlacementTest, AcceptedPlacementsLandAtTheInsetsOfTheirAnchor)
{
    // U = 500: 1/10000 of U is 0.05 pixels.
    const struct {
        TouchControlPlacement custom;
        Rect expected;
    } cases[] = {
        {placement(kRight, 2000, 2000, 1600), {860, 360, 80, 80}},  // centre 100 from the right, 100 up
        {placement(kLeft, 6000, 5000, 2000), {250, 200, 100, 100}},  // centre 300 from the left, 250 up
        {placement(kLeft, 20000, 10000, 10000), {750, -250, 500, 500}},  // the largest insets and size
    };
    // The default rectangle is centred on (500, 250), a place that no case below expects, so a
    // placement that was ignored cannot pass unnoticed.
    const TouchLayoutInput input = singleControl(1, {450, 200, 100, 100});
    for (const auto& c : cases) {
        const TouchLayoutResult result = computeTouchLayout(input, withPlacement(1, c.custom));
        EXPECT_EQ(result.controlRects[1], c.expected) << c.custom.insetX;
        EXPECT_TRUE(result.customApplied[1]);
    }
    // Being accepted does not make a layout valid. The third case is accepted although it spans x
    // 750 to 1250 and y -250 to 250, far outside the area, so validity is asserted for the first
    // case, which fits.
    EXPECT_TRUE(computeTouchLayout(input, withPlacement(1, cases[0].custom)).valid);
}

TEST(TouchCustomPlacementTest, UnusablePlacementsAreRejectedAndKeepTheComputedRectangle)
{
    // Each entry breaks one limit, mostly by the smallest step. With U = 500 the inset limits are
    // 1000 x 10000 / 500 = 20000 across and 500 x 10000 / 500 = 10000 up. A diameter of 9 comes to
    // 9 x 0.05 = 0.45 pixels, which leaves no whole pixel.
    const struct {
        const char* what;
        TouchControlPlacement custom;
    } cases[] = {
        {"diameter 10001", placement(kRight, 2000, 2000, 10001)},
        {"diameter 0", placement(kRight, 2000, 2000, 0)},
        {"insetX beyond area.w x 10000 / U", placement(kLeft, 20001, 2000, 1600)},
        {"insetY beyond area.h x 10000 / U", placement(kLeft, 2000, 10001, 1600)},
        {"negative insetX", placement(kRight, -1, 2000, 1600)},
        {"negative insetY", placement(kRight, 2000, -1, 1600)},
        {"anchor 2", placement(2, 2000, 2000, 1600)},
        {"anchor -1", placement(-1, 2000, 2000, 1600)},
        {"diameter too small for a pixel", placement(kRight, 2000, 2000, 9)},
    };
    const TouchLayoutInput input = standardInput();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TouchLayoutResult result = computeTouchLayout(input, withPlacement(1, c.custom));
        EXPECT_EQ(result.controlRects[1], input.defaultRects[1]);
        // customApplied stays true for a rejected placement: it says that a shown control had one,
        // not that it was used. The rejection shows in conflict, which also makes the layout
        // invalid.
        EXPECT_TRUE(result.customApplied[1]);
        EXPECT_TRUE(result.conflict[1]);
        EXPECT_FALSE(result.valid);
    }
}

// The group, control 13, takes its diameter as a width, and its limit is the area's width (20000
// here) instead of the 10000 that binds a round control. The height follows the group's own
// proportions: 1000 x 50 / 200 = 250, centred on (500, 250).
TEST(TouchCustomPlacementTest, TheGroupMayBeAsWideAsTheArea)
{
    TouchLayoutInput input;
    input.area = TouchLayoutFixture::kArea;
    input.fastButtonRects[0] = {20, 20, 200, 50};
    const TouchLayoutResult widest = computeTouchLayout(input, withPlacement(13, placement(kLeft, 10000, 5000, 20000)));
    EXPECT_EQ(widest.controlRects[13], (Rect{0, 125, 1000, 250}));
    EXPECT_FALSE(widest.conflict[13]);

    // One unit more is just 0.05 pixels wider, yet it is refused and the group returns to the
    // union of its buttons, here the single button's rectangle.
    const TouchLayoutResult wider = computeTouchLayout(input, withPlacement(13, placement(kLeft, 10000, 5000, 20001)));
    EXPECT_EQ(wider.controlRects[13], (Rect{20, 20, 200, 50}));
    EXPECT_TRUE(wider.conflict[13]);
}

TEST(TouchCustomPlacementTest, AHiddenControlIgnoresItsPlacement)
{
    TouchLayoutInput input = standardInput();
    // A default rectangle without size hides the control. If its placement were used all the same,
    // the circle would be centred on (100, 400), on top of the joystick, and the checks below
    // would fail.
    input.defaultRects[8] = {};
    const TouchLayoutResult result = computeTouchLayout(input, withPlacement(8, placement(kLeft, 2000, 2000, 1600)));
    EXPECT_EQ(result.controlRects[8], (Rect{}));
    EXPECT_FALSE(result.customApplied[8]);
    EXPECT_FALSE(result.conflict[8]);
    EXPECT_TRUE(result.valid);
}

TEST(TouchCustomPlacementTest, TheFinalCheckFlagsPlacementsOutsideOrOnOthersButNotTouching)
{
    const TouchLayoutInput input = singleControl(1, {450, 200, 100, 100});
    // Centre on the left edge: accepted, half outside, flagged.
    const TouchLayoutResult outside = computeTouchLayout(input, withPlacement(1, placement(kLeft, 0, 5000, 2000)));
    // Unlike a rejected placement, one that fails the final check keeps its placed rectangle and
    // is merely flagged.
    EXPECT_EQ(outside.controlRects[1], (Rect{-50, 200, 100, 100}));
    EXPECT_TRUE(outside.conflict[1]);
    EXPECT_FALSE(outside.valid);

    // Two circles of 80 whose centres lie 80 apart only touch.
    TouchLayoutInput pair = input;
    // Control 7 needs a default with a size to be shown at all; its placement then decides where
    // it goes.
    pair.defaultRects[7] = {100, 100, 60, 60};
    TouchLayoutSettings touching;
    touching.controls[1] = placement(kLeft, 10000, 5000, 1600);  // centre (500, 250)
    touching.controls[7] = placement(kLeft, 11600, 5000, 1600);  // centre (580, 250)
    const TouchLayoutResult touch = computeTouchLayout(pair, touching);
    EXPECT_EQ(touch.controlRects[1], (Rect{460, 210, 80, 80}));
    EXPECT_EQ(touch.controlRects[7], (Rect{540, 210, 80, 80}));
    EXPECT_TRUE(touch.valid);

    // One pixel closer they overlap: both are flagged.
    touching.controls[7] = placement(kLeft, 11580, 5000, 1600);
    // Twenty units make one pixel, so 11580 puts the centre at x = 579. The centres are then 79
    // apart, less than the two radii of 40 together.
    const TouchLayoutResult overlap = computeTouchLayout(pair, touching);
    EXPECT_TRUE(overlap.conflict[1] && overlap.conflict[7]);

    // A placement onto an obstacle is flagged too.
    TouchLayoutInput blocked = input;
    // The placement below centres on (50, 50) with a radius of 40, so the whole circle lies on
    // this obstacle and inside the area. The flag can come from the obstacle alone.
    blocked.obstacles = {{0, 0, 100, 100}};
    const TouchLayoutResult onObstacle =
        computeTouchLayout(blocked, withPlacement(1, placement(kLeft, 1000, 9000, 1600)));
    EXPECT_TRUE(onObstacle.conflict[1]);
}

TEST(TouchCustomPlacementTest, AFastButtonOnARoundControlFlagsBoth)
{
    TouchLayoutInput input = singleControl(1, {450, 200, 100, 100});
    // The group is placed 100 wide and 40 high at (450, 230), across the round control's centre at
    // (500, 250).
    input.fastButtonRects[0] = {20, 20, 100, 40};
    // The group placed over the attack button's centre.
    const TouchLayoutResult result = computeTouchLayout(input, withPlacement(13, placement(kLeft, 10000, 5000, 2000)));
    EXPECT_TRUE(result.conflict[13]);
    EXPECT_TRUE(result.conflict[1]);
}

TEST(TouchCustomPlacementTest, NormalizedPlacementsAnchorToTheNearerSide)
{
    // Centre exactly in the middle: the left side; one pixel right: the right.
    EXPECT_EQ(normalizeTouchPlacement({450, 200, 100, 100}, TouchLayoutFixture::kArea),
              placement(kLeft, 10000, 5000, 2000));
    // The centre x = 501 lies 499 from the right edge, and 499 x 20 = 9980. In the offset area
    // further down, the centre (180, 180) is 80 from the left edge and 370 above the bottom edge
    // at 550, which gives 1600 and 7400.
    EXPECT_EQ(normalizeTouchPlacement({451, 200, 100, 100}, TouchLayoutFixture::kArea),
              placement(kRight, 9980, 5000, 2000));
    // Measured from the area's own corner.
    EXPECT_EQ(normalizeTouchPlacement({150, 150, 60, 60}, {100, 50, 1000, 500}), placement(kLeft, 1600, 7400, 1200));
    // An area without size gives all zero.
    EXPECT_EQ(normalizeTouchPlacement({450, 200, 100, 100}, {0, 0, 0, 500}), placement(kLeft, 0, 0, 0));
    // A negative height counts as no size, just like zero, so the unit is never used as a divisor.
    EXPECT_EQ(normalizeTouchPlacement({450, 200, 100, 100}, {0, 0, 500, -1}), placement(kLeft, 0, 0, 0));
}

// Centres and distances here exceed 32 bits, so they need wider arithmetic and a clamp at the end.
// In the last case U is kMax and the centre lies about 1.5 U left of the area's corner, hence
// -15000.
TEST(TouchCustomPlacementTest, NormalizedPlacementsOfFarRectanglesSaturate)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // With U = 1 each pixel counts 10000 units. The centre is far right of the area, so its inset
    // from the right edge is hugely negative and clamps to kMin, while the one from the bottom
    // clamps to kMax.
    EXPECT_EQ(normalizeTouchPlacement({kMax - 10, kMin, kMax, kMax}, {0, 0, 1, 1}), placement(kRight, kMin, kMax, kMax));
    EXPECT_EQ(normalizeTouchPlacement({kMin, kMin, kMax, 1}, {0, 0, 1, 1}), placement(kLeft, kMin, kMax, kMax));
    // A large unit keeps even far rectangles in range.
    EXPECT_EQ(normalizeTouchPlacement({kMin, kMax, kMax, kMax}, {kMax, kMax, kMax, kMax}),
              placement(kLeft, -15000, 5000, 10000));
}

TEST(TouchCustomPlacementTest, APlacedControlNormalizedAndAppliedLandsWithinOnePixel)
{
    // The second area has an offset and odd sizes, and the third is taller than wide, so its unit
    // comes from the width.
    for (const Rect& area : {Rect{0, 0, 1000, 500}, Rect{13, 7, 777, 333}, Rect{0, 0, 641, 1139}}) {
        TouchLayoutInput input = standardInput();
        input.area = area;
        const TouchLayoutResult placed = computeTouchLayout(input, {});
        TouchLayoutSettings settings;
        for (std::size_t id = 0; id < 14; ++id) {
            // Hidden controls have no rectangle to convert and get no placement.
            if (placed.controlRects[id].w > 0)
                settings.controls[id] = normalizeTouchPlacement(placed.controlRects[id], area);
        }
        const TouchLayoutResult again = computeTouchLayout(input, settings);
        for (std::size_t id = 0; id < 14; ++id) {
            SCOPED_TRACE(::testing::Message() << "area " << area.w << " x " << area.h << ", control " << id);
            const Rect& before = placed.controlRects[id];
            const Rect& after = again.controlRects[id];
            // Placements hold whole units and rectangles whole pixels, so the round trip may move
            // an edge by one pixel through rounding.
            EXPECT_LE(std::abs(after.x - before.x), 1);
            EXPECT_LE(std::abs(after.y - before.y), 1);
            EXPECT_LE(std::abs(after.w - before.w), 1);
            EXPECT_LE(std::abs(after.h - before.h), 1);
            // A conflict already present in the first layout may remain; a new one may not appear.
            EXPECT_FALSE(again.conflict[id] && !placed.conflict[id]);
        }
    }
}

TEST(TouchCustomPlacementTest, TheFallbackDropsAllPlacementsWhenOneIsRejected)
{
    const TouchLayoutInput input = standardInput();
    TouchLayoutSettings settings;
    settings.skillCount = 3;
    settings.controls[0] = placement(kLeft, 3000, 3000, 3000);  // usable
    settings.controls[1] = placement(kRight, 2000, 2000, 10001);  // rejected
    // The fallback returns a valid layout unchanged, so without this the test could pass with
    // nothing dropped.
    ASSERT_FALSE(computeTouchLayout(input, settings).valid);

    TouchLayoutSettings withoutPlacements = settings;
    withoutPlacements.controls = {};
    const TouchLayoutResult fallback = computeTouchLayoutWithFallback(input, settings);
    EXPECT_EQ(fallback, computeTouchLayout(input, withoutPlacements));
    EXPECT_TRUE(fallback.valid);
    // The usable placement goes too: placements are dropped all together, not one by one.
    EXPECT_FALSE(fallback.customApplied[0]);

    // A valid layout is kept with its placements.
    settings.controls[1].reset();
    EXPECT_EQ(computeTouchLayoutWithFallback(input, settings), computeTouchLayout(input, settings));
    EXPECT_TRUE(computeTouchLayoutWithFallback(input, settings).customApplied[0]);
}

TEST(TouchCustomPlacementTest, TheFallbackLowersTheMedicineCountUntilTheLayoutFits)
{
    // The right half is covered except a hole that holds one medicine
    // button at its first fixed place, centre (932, 356).
    TouchLayoutInput input;
    input.area = TouchLayoutFixture::kArea;
    // The hole spans x 894 to 970 and y 318 to 394. A button of 60 centred in it keeps 8 pixels,
    // the gap g, on each side.
    input.obstacles = {{500, 0, 500, 318}, {500, 394, 500, 106}, {500, 318, 394, 76}, {970, 318, 30, 76}};
    TouchLayoutSettings settings;
    settings.medicineCount = 3;
    const TouchLayoutResult three = computeTouchLayout(input, settings);
    // No skill has a default rectangle here, so there is no free skill place to take and the
    // medicines go to their fixed places.
    EXPECT_EQ(three.controlRects[9], (Rect{902, 326, 60, 60}));
    EXPECT_TRUE(three.conflict[10] && three.conflict[11]);

    TouchLayoutSettings one = settings;
    one.medicineCount = 1;
    const TouchLayoutResult expected = computeTouchLayout(input, one);
    ASSERT_TRUE(expected.valid);
    EXPECT_EQ(computeTouchLayoutWithFallback(input, settings), expected);
    // Any count above three lays out as three, so the fallback ends the same.
    settings.medicineCount = std::numeric_limits<std::int32_t>::max();
    // The count has to be clamped before it is lowered; stepping down from the raw value would
    // compute about two billion layouts.
    EXPECT_EQ(computeTouchLayoutWithFallback(input, settings), expected);
}

TEST(TouchCustomPlacementTest, TheFallbackOfAnAreaWithoutSizeStaysEmpty)
{
    TouchLayoutInput input = standardInput();
    input.area = {0, 0, 0, 0};
    TouchLayoutSettings settings;
    settings.medicineCount = 3;
    settings.controls[1] = placement(kRight, 2000, 2000, 1600);
    const TouchLayoutResult result = computeTouchLayoutWithFallback(input, settings);
    EXPECT_EQ(result, TouchLayoutResult{});
    // The fallback does not promise a valid layout, so callers must still check this flag.
    EXPECT_FALSE(result.valid);
}

}  // namespace TouchCustomPlacementTest
