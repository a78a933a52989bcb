// The zoom's rectangles and the two point mappings: what part of the canvas
// fills the screen at each setting, and that window and canvas points map
// onto each other.
#include "ZoomFixture.h"

#include "game/zoom/ZoomRects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ZoomTest;

TEST(ZoomRectsTest, OnlyTheTwoZoomsEnlargeAndTheMarginsRound)
{
    struct Case {
        int width;
        int height;
        std::int32_t percent;
        Rect shown;
    };
    // Margins are rounded to the nearest pixel: at 150 %, 1280 / 6 = 213.3 gives 213, while 3 / 6
    // = 0.5 gives 1 and 2 / 6 = 0.33 gives 0. The shown size is the canvas less both margins, so a
    // width of 3 leaves 1. Percentages other than 125 and 150 leave the whole canvas shown.
    const Case cases[] = {
        {1280, 720, 125, {128, 72, 1024, 576}},
        {1280, 720, 150, {213, 120, 854, 480}},
        {1280, 720, 100, {0, 0, 1280, 720}},
        {1280, 720, 110, {0, 0, 1280, 720}},
        {1280, 720, 200, {0, 0, 1280, 720}},
        {1, 1, 150, {0, 0, 1, 1}},  // at most (1 - 1) / 2: no zoom
        {3, 2, 150, {1, 0, 1, 2}},  // one pixel still shows
        {0, 720, 150, {0, 0, 0, 720}},
    };
    for (const Case& c : cases) {
        const ZoomRects rects = ZoomRects::forPercent(c.width, c.height, c.percent);
        EXPECT_EQ(rects.canvas, (Rect{0, 0, c.width, c.height})) << c.width << "x" << c.height << " " << c.percent;
        EXPECT_EQ(rects.shown, c.shown) << c.width << "x" << c.height << " " << c.percent;
        // One margin above zero is enough to count as zoomed, as with 3 x 2, where only the width
        // shrinks.
        EXPECT_EQ(rects.isZoomed(), c.shown.x != 0 || c.shown.y != 0);
    }
}

TEST(ZoomRectsTest, WindowAndCanvasPointsMapOntoEachOtherWithinAPixel)
{
    for (const std::int32_t percent : {125, 150}) {
        const ZoomRects rects = ZoomRects::forPercent(1280, 720, percent);
        // The screen's corners show the shown part's corners.
        const PointF topLeft = rects.windowToCanvas({0.0f, 0.0f});
        // (1280, 720) is the outer edge, one past the last pixel, so it must meet the shown part's
        // far edge: at 150 %, 213 + 854 = 1067 and 120 + 480 = 600.
        const PointF bottomRight = rects.windowToCanvas({1280.0f, 720.0f});
        EXPECT_FLOAT_EQ(topLeft.x, static_cast<float>(rects.shown.x));
        EXPECT_FLOAT_EQ(topLeft.y, static_cast<float>(rects.shown.y));
        EXPECT_FLOAT_EQ(bottomRight.x, static_cast<float>(rects.shown.x + rects.shown.w));
        EXPECT_FLOAT_EQ(bottomRight.y, static_cast<float>(rects.shown.y + rects.shown.h));
        // 45 divides 720 and 64 divides 1280, so with <= the walk includes the far edges as well
        // as the near ones.
        for (int y = 0; y <= 720; y += 45)
            for (int x = 0; x <= 1280; x += 64) {
                const PointF window{static_cast<float>(x), static_cast<float>(y)};
                // There and back through float arithmetic need not return the exact start, hence
                // the limit of one pixel instead of equality.
                const PointF back = rects.canvasToWindow(rects.windowToCanvas(window));
                EXPECT_LT(std::fabs(back.x - window.x), 1.0f) << percent << " at " << x << "," << y;
                EXPECT_LT(std::fabs(back.y - window.y), 1.0f) << percent << " at " << x << "," << y;
            }
    }
    // Unzoomed both are the identity.
    const ZoomRects plain = ZoomRects::forPercent(1280, 720, 100);
    // 37.5 and 12.25 are exact as floats, so plain equality holds only if the mapping leaves them
    // untouched.
    EXPECT_EQ(plain.windowToCanvas({37.5f, 12.25f}), (PointF{37.5f, 12.25f}));
    EXPECT_EQ(plain.canvasToWindow({37.5f, 12.25f}), (PointF{37.5f, 12.25f}));
}

class WorldZoomSettingTest : public ZoomWorldTest {};

TEST_F(WorldZoomSettingTest, TheFrameTakesTheRectanglesOfTheSetting)
{
    // The setting is what the player's configuration holds, percent is what the manager makes of
    // it: 110 and 200 both count as 100.
    struct Case {
        std::int32_t setting;
        std::int32_t percent;
        Rect shown;
    };
    const Case cases[] = {
        {125, 125, {128, 72, 1024, 576}}, {150, 150, {213, 120, 854, 480}}, {100, 100, {0, 0, 1280, 720}},
        {110, 100, {0, 0, 1280, 720}},    {200, 100, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        setZoom(c.setting);
        // Asked before any frame is drawn, so the answer has to follow the setting at once, while
        // the rectangles are checked only after step().
        EXPECT_EQ(manager->worldZoomPercent(), c.percent) << c.setting;
        step();
        EXPECT_EQ(storedRects().canvas, (Rect{0, 0, kWidth, kHeight})) << c.setting;
        EXPECT_EQ(storedRects().shown, c.shown) << c.setting;
        EXPECT_TRUE(manager->hasCurrentWorldZoomCanvas()) << c.setting;
        // The world's view is the shown part.
        int width = 0;
        int height = 0;
        // Both sizes are written into the arguments. At 150 % the world is told 854 x 480 and not
        // the screen's 1280 x 720.
        manager->worldViewSize(width, height);
        EXPECT_EQ(width, c.shown.w) << c.setting;
        EXPECT_EQ(height, c.shown.h) << c.setting;
    }
}

TEST_F(WorldZoomSettingTest, TheManagerMapsPointsThroughTheComposedPicture)
{
    setZoom(150);
    // The setting is already 150, but points pass unchanged until a frame has been composed,
    // because the screen does not show an enlarged picture yet.
    EXPECT_EQ(manager->windowToZoomCanvas({100.0f, 50.0f}), (PointF{100.0f, 50.0f})) << "nothing composed yet";
    step();
    const ZoomRects expected = ZoomRects::forPercent(kWidth, kHeight, 150);
    for (int y = 0; y < kHeight; y += 90)
        for (int x = 0; x < kWidth; x += 160) {
            const PointF point{static_cast<float>(x), static_cast<float>(y)};
            // Exact equality is meant here: the manager must hand the point through the same
            // mapping as ZoomRects, without rounding of its own.
            EXPECT_EQ(manager->windowToZoomCanvas(point), expected.windowToCanvas(point));
            EXPECT_EQ(manager->zoomCanvasToWindow(point), expected.canvasToWindow(point));
        }
    int x = 640;
    int y = 0;
    // Changes x and y in place, so both must hold window pixels before the call and are canvas
    // pixels after it.
    ASSERT_TRUE(manager->windowPixelToZoomCanvas(x, y));
    EXPECT_EQ(x, 213 + 427);  // 640 x 854 / 1280 = 427
    // Window row 0 shows the first shown row, which lies one top margin down: 720 / 6 = 120.
    EXPECT_EQ(y, 120);
}

TEST(WorldZoomWithoutCameraTest, AWorldWithoutACameraIsNeverZoomed)
{
    // The settings are shared by the whole process, so they are put to their defaults before the
    // test and again after it.
    Config::settings() = ConfigSettings{};
    Config::settings().worldZoomPercent = 150;
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    // With the camera's factory empty the manager is built without a camera, so the setting of 150
    // must have no effect.
    factories.camera = nullptr;
    auto world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, factories);
    EXPECT_EQ(world->camera(), nullptr);
    EXPECT_EQ(world->worldZoomPercent(), 100);
    // The world is destroyed first, so that it does not outlive the shared state cleared below.
    world.reset();
    Config::settings() = ConfigSettings{};
    Element::resetGlobals();
}

}  // namespace
