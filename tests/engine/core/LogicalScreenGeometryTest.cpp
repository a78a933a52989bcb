/*
 * Checks the arithmetic between window pixels and logical pixels with fixed tables, without
 * opening a window. The path runs from the window and base sizes to a logical size, from there to
 * the viewport it is shown in, and then through that viewport for single points and the safe area.
 * The serial test covers the counter's wrap-around.
 */
#include "engine/core/LogicalScreenGeometry.h"

#include "RectPrinter.h"

#include <gtest/gtest.h>

namespace {

using LogicalScreen::Size;
using Mode = FullScreenMode;
using Solution = FullScreenSolutionMode;

struct SizeCase {
    const char* name;
    Mode mode;
    Solution solution;
    Size base;
    Size window;
    Size expected;
};

TEST(LogicalScreenGeometry, LogicalSizeFollowsTheSolutionMode)
{
    // Keep-aspect holds one side of the base and grows the other: 600 * 1280 / 720 = 1066.7 gives
    // 1067. A zero side in the window or the base returns the base as it is, so no ratio is formed
    // from it.
    const SizeCase cases[] = {
        {"windowed keep-aspect widens", Mode::Windowed, Solution::KeepAspect, {800, 600}, {1280, 720}, {1067, 600}},
        {"windowed match-window widens", Mode::Windowed, Solution::MatchWindow, {800, 600}, {1280, 720}, {1067, 600}},
        {"windowed keep-aspect heightens", Mode::Windowed, Solution::KeepAspect, {800, 600}, {800, 1000}, {800, 1000}},
        {"same aspect keeps the base", Mode::Windowed, Solution::KeepAspect, {800, 600}, {1600, 1200}, {800, 600}},
        {"windowed fixed keeps the base", Mode::Windowed, Solution::FixedResolution, {800, 600}, {1280, 720}, {800, 600}},
        {"exclusive match-window", Mode::ExclusiveFullScreen, Solution::MatchWindow, {800, 600}, {1920, 1080}, {1920, 1080}},
        {"borderless match-window", Mode::BorderlessFullScreen, Solution::MatchWindow, {800, 600}, {1920, 1080}, {1920, 1080}},
        {"exclusive fixed", Mode::ExclusiveFullScreen, Solution::FixedResolution, {800, 600}, {1920, 1080}, {800, 600}},
        {"borderless keep-aspect", Mode::BorderlessFullScreen, Solution::KeepAspect, {800, 600}, {1920, 1080}, {1067, 600}},
        {"fullscreen unknown solution", Mode::ExclusiveFullScreen, static_cast<Solution>(7), {800, 600}, {1920, 1080}, {800, 600}},
        {"empty window", Mode::Windowed, Solution::KeepAspect, {800, 600}, {0, 720}, {800, 600}},
        {"empty base", Mode::Windowed, Solution::KeepAspect, {0, 600}, {1280, 720}, {0, 600}},
    };
    for (const SizeCase& c : cases) {
        const Size size = LogicalScreen::computeSize(c.window, c.base, c.mode, c.solution);
        EXPECT_EQ(size.width, c.expected.width) << c.name;
        EXPECT_EQ(size.height, c.expected.height) << c.name;
    }
}

struct ViewportCase {
    const char* name;
    Mode mode;
    Solution solution;
    Size logical;
    Size window;
    Rect expected;
};

TEST(LogicalScreenGeometry, ViewportIsLetterboxedOnlyForAFixedResolutionInAWindow)
{
    // Values that no case below would compute, so a returned copy of it can be recognised.
    const Rect previous{1, 2, 3, 4};
    // The smaller of the two scales fits the picture: min(1280 / 800, 720 / 600) = 1.2 gives 960 x
    // 720, with (1280 - 960) / 2 = 160 on each side. Offsets come from the unrounded size: 640 x
    // 480 in 1000 x 700 is 933.33 wide, and 66.67 / 2 rounds to 33, while the rounded 933 would
    // give 33.5 and so 34.
    const ViewportCase cases[] = {
        {"bars left and right", Mode::Windowed, Solution::FixedResolution, {800, 600}, {1280, 720}, {160, 0, 960, 720}},
        {"bars top and bottom", Mode::Windowed, Solution::FixedResolution, {800, 600}, {800, 1000}, {0, 200, 800, 600}},
        {"rounded width", Mode::Windowed, Solution::FixedResolution, {640, 480}, {1000, 700}, {33, 0, 933, 700}},
        {"half rounds up", Mode::Windowed, Solution::FixedResolution, {800, 600}, {1001, 600}, {101, 0, 800, 600}},
        {"keep-aspect stretches", Mode::Windowed, Solution::KeepAspect, {1067, 600}, {1280, 720}, {0, 0, 1280, 720}},
        {"fullscreen fixed stretches", Mode::ExclusiveFullScreen, Solution::FixedResolution, {800, 600}, {1920, 1080}, {0, 0, 1920, 1080}},
        {"no window keeps the previous", Mode::Windowed, Solution::FixedResolution, {800, 600}, {0, 0}, previous},
        {"no logical size keeps the previous", Mode::Windowed, Solution::KeepAspect, {0, 600}, {1280, 720}, previous},
    };
    for (const ViewportCase& c : cases)
        EXPECT_EQ(LogicalScreen::computeViewport(c.window, c.logical, c.mode, c.solution, previous), c.expected)
            << c.name;
}

struct PointCase {
    int x;
    int y;
    int expectedX;  // -1: the outputs stay untouched
    int expectedY;
};

TEST(LogicalScreenGeometry, WindowPointsMapIntoTheLogicalScreenAndNotFromTheBars)
{
    const Rect viewport{160, 0, 960, 720};
    const Size logical{800, 600};
    // The viewport's offset is taken off before scaling, and fractions are cut: x = 1119 gives 959
    // * 800 / 960 = 799.2, so 799. The right and bottom edges are already outside.
    const PointCase cases[] = {
        {159, 10, -1, -1},    // left bar
        {160, 0, 0, 0},       // first pixel
        {1119, 719, 799, 599},  // last pixel
        {1120, 300, -1, -1},  // right bar (half-open)
        {640, 720, -1, -1},   // below the window's last row
        {640, 360, 400, 300},
    };
    for (const PointCase& c : cases) {
        // Preset to -1 to show that a point in a bar writes neither output, even when one of its
        // coordinates is in range, as y = 10 is in the first case.
        int x = -1;
        int y = -1;
        LogicalScreen::mapWindowPoint(viewport, logical, c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.expectedY) << c.x << "," << c.y;
    }
    int onlyY = -1;
    LogicalScreen::mapWindowPoint(viewport, logical, 640, 360, nullptr, &onlyY);
    EXPECT_EQ(onlyY, 300);
}

// The left edge rounds up and the right edge down, so the result never reaches into the cut-off
// part: 40 * 1067 / 1280 = 33.3 becomes 34, 1240 * 1067 / 1280 = 1033.7 becomes 1033, and the
// width is 1033 - 34 = 999.
TEST(LogicalScreenGeometry, SafeAreaShrinksInwardsToWholeLogicalPixels)
{
    EXPECT_EQ(LogicalScreen::mapSafeArea({160, 0, 960, 720}, {800, 600}, {160, 0, 960, 720}),
              (Rect{0, 0, 800, 600}));
    // 40 window pixels cut off each side of a 1280-wide window shown at 1067 logical pixels.
    EXPECT_EQ(LogicalScreen::mapSafeArea({0, 0, 1280, 720}, {1067, 600}, {40, 0, 1200, 720}),
              (Rect{34, 0, 999, 600}));
}

TEST(LogicalScreenGeometry, SizeSerialSkipsZero)
{
    std::atomic<std::uint32_t> serial{0};
    EXPECT_EQ(LogicalScreen::advanceSerial(serial), 1u);
    // Two steps from here reach the wrap: the first gives the largest value, the second would give
    // 0 and must store and return 1.
    serial.store(0xFFFFFFFEu);
    EXPECT_EQ(LogicalScreen::advanceSerial(serial), 0xFFFFFFFFu);
    EXPECT_EQ(LogicalScreen::advanceSerial(serial), 1u);
    EXPECT_EQ(serial.load(), 1u);
}

}  // namespace
