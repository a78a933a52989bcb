// Fitting the dice duel's and fishing's designs to the logical screen,
// mapping design rectangles, and the sector of fishing's strength gauge.
#include "menus/dialogs/gamble/profiles/FishGaugeSector.h"
#include "menus/dialogs/gamble/profiles/GambleScreenFit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace GambleScreenFitTest {

// One screen and design pair with the expected result. `shrunk` tells whether the scale must be
// below 1.
struct FitCase {
    int screenWidth;
    int screenHeight;
    int designWidth;
    int designHeight;
    Rect fitted;  // origin and size
    bool shrunk;
};

TEST(GambleScreenFit, DesignsShrinkToTheScreenButNeverGrow)
{
    // A design that is too wide keeps 8 pixels free on the left and right. For 500 x 300 the width
    // is 500 - 16 = 484, the scale 484 / 549 = 0.8816 and the height 300 * 0.8816 = 264. The rest
    // is split evenly, with odd halves rounded down: (300 - 264) / 2 = 18, and (640 - 549) / 2 =
    // 45.
    const FitCase cases[] = {
        // The dice duel's 549 x 300 frame.
        {1280, 720, 549, 300, {365, 210, 549, 300}, false},
        {500, 300, 549, 300, {8, 18, 484, 264}, true},
        {640, 480, 549, 300, {45, 90, 549, 300}, false},
        // Fishing's 796 x 569 design.
        {800, 600, 796, 569, {8, 20, 784, 560}, true},
        {1280, 720, 796, 569, {242, 75, 796, 569}, false},
    };
    for (const FitCase& row : cases) {
        const GambleScreenFit fit = GambleScreenFit::fit(row.screenWidth, row.screenHeight, row.designWidth,
                                                         row.designHeight);
        EXPECT_EQ((Rect{fit.originX, fit.originY, fit.width, fit.height}), row.fitted)
            << row.screenWidth << " x " << row.screenHeight << " for " << row.designWidth;
        EXPECT_EQ(fit.scale < 1.0f, row.shrunk) << row.screenWidth << " x " << row.screenHeight;
    }
    const GambleScreenFit fish = GambleScreenFit::fit(800, 600, 796, 569);
    // The width sets the scale here: 800 - 16 = 784 is less than 796, while a height of 569 fits
    // into 600.
    EXPECT_FLOAT_EQ(fish.scale, 784.0f / 796.0f);
}

TEST(GambleScreenFit, TinyAndNegativeScreensStillGiveAPixel)
{
    // Screens with no room left after the margins, or with a side that is zero, negative or very
    // short. A size of 0 or below must not come out of them.
    for (const auto& [w, h] : {std::pair{16, 16}, std::pair{0, 0}, std::pair{-5, 700}, std::pair{2000, 3}}) {
        for (const auto& [dw, dh] : {std::pair{549, 300}, std::pair{796, 569}}) {
            const GambleScreenFit fit = GambleScreenFit::fit(w, h, dw, dh);
            EXPECT_GE(fit.width, 1) << w << " x " << h;
            EXPECT_GE(fit.height, 1) << w << " x " << h;
            EXPECT_LE(fit.scale, 1.0f);
            // At such tiny scales 10 pixels would round to 0, so map() has to apply the lower
            // limit of 1 as well.
            const Rect mapped = fit.map({100, 100, 10, 10});
            EXPECT_GE(mapped.w, 1);
            EXPECT_GE(mapped.h, 1);
        }
    }
}

TEST(GambleScreenFit, MappingRoundsToTheNearestPixelAndStaysInTheInt32Range)
{
    const GambleScreenFit fit = GambleScreenFit::fit(500, 300, 549, 300);  // about 0.8816
    // With the scale of 0.8816, 100 becomes 88, 50 becomes 44 and 37 becomes 32.6, rounded to 33.
    // The origin (8, 18) is added to the position but not to the size.
    EXPECT_EQ(fit.map({100, 50, 37, 37}), (Rect{8 + 88, 18 + 44, 33, 33}));
    EXPECT_EQ(fit.map({0, 0, 0, -20}), (Rect{8, 18, 1, 1})) << "sizes at least 1";

    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    // This fit has a scale of 1 and its origin at (365, 210). Adding the origin to kMax would
    // overflow, so the result stops at kMax. kMin plus the origin still fits, and negative sizes
    // become 1.
    const GambleScreenFit wide = GambleScreenFit::fit(1280, 720, 549, 300);
    const Rect huge = wide.map({kMax, kMax, kMax, kMax});
    EXPECT_EQ(huge, (Rect{kMax, kMax, kMax, kMax}));
    const Rect low = wide.map({kMin, kMin, kMin, kMin});
    EXPECT_EQ(low, (Rect{kMin + 365, kMin + 210, 1, 1}));
    // Halves round away from zero in both directions. NaN has no nearest integer and gives 0.
    EXPECT_EQ(roundToInt32(2.5), 3);
    EXPECT_EQ(roundToInt32(-2.5), -3);
    EXPECT_EQ(roundToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
}

// ---- The gauge ----

struct GaugeCase {
    std::int32_t strength;
    // Corner points in the order the outline visits them, starting at the bottom centre. Empty
    // when there is nothing to draw.
    std::vector<FishGaugePoint> outline;
};

TEST(FishGaugeSector, TheSectorRunsClockwiseFromTheBottomCentre)
{
    // Width and height differ, so that mixing up the two would show. The y axis points down, which
    // puts the bottom edge at h.
    constexpr double w = 227.0;
    constexpr double h = 218.0;
    constexpr double cx = w / 2.0;
    constexpr double cy = h / 2.0;
    const GaugeCase cases[] = {
        {0, {}},
        {-3, {}},
        // A quarter ends on the left edge, past the bottom-left corner.
        {25, {{cx, h}, {0, h}, {0, cy}}},
        // Half: through the left to the top centre.
        {50, {{cx, h}, {0, h}, {0, 0}, {cx, 0}}},
        // Three quarters: past three corners to the right edge.
        {75, {{cx, h}, {0, h}, {0, 0}, {w, 0}, {w, cy}}},
        // Full: every corner, back at the start.
        {100, {{cx, h}, {0, h}, {0, 0}, {w, 0}, {w, h}, {cx, h}}},
        {250, {{cx, h}, {0, h}, {0, 0}, {w, 0}, {w, h}, {cx, h}}},
    };
    for (const GaugeCase& row : cases) {
        const std::vector<FishGaugePoint> outline = fishGaugeOutline(row.strength, w, h);
        // The loop below indexes both lists with the same counter, so the test has to stop here if
        // their sizes differ.
        ASSERT_EQ(outline.size(), row.outline.size()) << "strength " << row.strength;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            EXPECT_NEAR(outline[i].x, row.outline[i].x, 1e-6) << "strength " << row.strength << " point " << i;
            EXPECT_NEAR(outline[i].y, row.outline[i].y, 1e-6) << "strength " << row.strength << " point " << i;
        }
    }
}

}  // namespace GambleScreenFitTest
