// The frame the game manager draws with the world zoom canvas, read back
// pixel by pixel: where the world's pixels land, what the screen colour
// tints, and that nothing extra is drawn when neither is asked for.
#include "ZoomFixture.h"

#include "game/zoom/ZoomRects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace ZoomTest;

// The right and bottom edges are outside: an area with x = 10 and w = 5 covers 10 to 14.
bool inside(const Rect& area, int x, int y)
{
    return x >= area.x && y >= area.y && x < area.x + area.w && y < area.y + area.h;
}

// Whether the 3 x 3 pixels around (x, y) share one colour, so that a copy
// one pixel off still shows it.
bool uniformAround(const Picture& picture, int x, int y)
{
    // Reads one pixel beyond (x, y) on every side, so callers must stay at least one pixel away
    // from the picture's border.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (picture.rgb(x + dx, y + dy) != picture.rgb(x, y))
                return false;
    return true;
}

// The tint the renderer should give: each channel is multiplied by the tint's channel and divided
// by 255, rounding down. With a tint of 0x80, 255 becomes 128 and 64 becomes 64 x 128 / 255 = 32.
// A white tint changes nothing.
std::uint32_t modulated(std::uint32_t rgb, std::uint32_t tint)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t channel = ((rgb >> shift) & 0xFFu) * ((tint >> shift) & 0xFFu) / 255u;
        result |= channel << shift;
    }
    return result;
}

// Compares channel by channel, so that a small rounding difference passes while a shift in one
// colour does not. By default each channel may be off by 2.
testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 24; shift += 8) {
        // The channels are made signed before subtracting, because an unsigned difference below
        // zero would wrap to a huge value.
        const int a = static_cast<int>((actual >> shift) & 0xFFu);
        const int e = static_cast<int>((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > tolerance)
            return testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return testing::AssertionSuccess();
}

class WorldZoomPictureTest : public ZoomWorldTest {};

TEST_F(WorldZoomPictureTest, ACanvasPixelAppearsWhereTheMappingPutsIt)
{
    setZoom(150);
    const Picture screen = frame();
    const Picture drawn = canvas();
    ASSERT_EQ(drawn.width, kWidth);
    ASSERT_EQ(drawn.height, kHeight);
    const ZoomRects rects = storedRects();
    // At 150 % a margin is a sixth of the screen: 1280 / 6 rounds to 213 and 720 / 6 is 120,
    // leaving 1280 - 426 = 854 by 720 - 240 = 480.
    ASSERT_EQ(rects.shown, (Rect{213, 120, 854, 480}));

    int checked = 0;
    int differing = 0;
    // Steps of 17 and 23 give 28 x 37 = 1036 samples without reading every pixel. The border of 2
    // keeps the 3 x 3 neighbourhood inside the shown part.
    for (int y = rects.shown.y + 2; y < rects.shown.y + rects.shown.h - 2; y += 17)
        for (int x = rects.shown.x + 2; x < rects.shown.x + rects.shown.w - 2; x += 23) {
            // Where neighbours differ, rounding in the stretched copy could pick the next pixel,
            // so such places prove nothing.
            if (!uniformAround(drawn, x, y))
                continue;
            // The half pixel aims at the middle of the canvas pixel. For x = 215 this gives (215.5
            // - 213) x 1280 / 854 = 3.75, so screen column 3.
            const PointF shownAt =
                manager->zoomCanvasToWindow({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            const int sx = static_cast<int>(std::floor(shownAt.x));
            const int sy = static_cast<int>(std::floor(shownAt.y));
            // The menus are painted over the enlarged world and hide it here.
            if (inside(kMenuBlock.area, sx, sy))
                continue;
            ++checked;
            // Every mismatch is counted, but only the first five are printed in full.
            if (screen.rgb(sx, sy) != drawn.rgb(x, y) && differing++ < 5)
                ADD_FAILURE() << "canvas (" << x << ", " << y << ") shows at (" << sx << ", " << sy << ") as "
                              << std::hex << screen.rgb(sx, sy) << ", not " << drawn.rgb(x, y);
        }
    // Keeps the test from passing emptily when nearly all samples were skipped.
    EXPECT_GT(checked, 400);
    EXPECT_EQ(differing, 0);

    // The canvas holds the world and the weather, not the menus; on screen
    // the weather is enlarged with the world and the menus stand as drawn.
    EXPECT_EQ(drawn.rgb(kWeatherBlock.area.x + 5, kWeatherBlock.area.y + 5), kWeatherBlock.colour);
    EXPECT_NE(drawn.rgb(kMenuBlock.area.x + 5, kMenuBlock.area.y + 5), kMenuBlock.colour);
    const PointF weatherShown = manager->zoomCanvasToWindow(
        {static_cast<float>(kWeatherBlock.area.x), static_cast<float>(kWeatherBlock.area.y)});
    // The true scale across is 1280 / 854, slightly under 3 / 2, so the corners below are probed 2
    // pixels inside the block and not at its very edge.
    const int weatherW = kWeatherBlock.area.w * 3 / 2;
    const int weatherH = kWeatherBlock.area.h * 3 / 2;
    for (const auto& [dx, dy] : {std::pair{2, 2}, std::pair{weatherW - 3, 2}, std::pair{2, weatherH - 3},
                                 std::pair{weatherW - 3, weatherH - 3}})
        EXPECT_EQ(screen.rgb(static_cast<int>(weatherShown.x) + dx, static_cast<int>(weatherShown.y) + dy),
                  kWeatherBlock.colour)
            << dx << "," << dy;
    const Rect& menu = kMenuBlock.area;
    // The first and the last pixel of the menu block are both checked; the last one lies at x + w
    // - 1, y + h - 1.
    for (const auto& [x, y] : {std::pair{menu.x, menu.y}, std::pair{menu.x + menu.w - 1, menu.y + menu.h - 1}})
        EXPECT_EQ(screen.rgb(x, y), kMenuBlock.colour);
    EXPECT_NE(screen.rgb(menu.x - 1, menu.y), kMenuBlock.colour) << "the menus are not enlarged";
    EXPECT_EQ(renderer->copies, 1) << "one copy of the canvas per frame";
}

TEST_F(WorldZoomPictureTest, TheScreenColourTintsTheWorldAndTheWeatherButNotTheMenus)
{
    constexpr std::uint32_t kTint = 0x808080;
    manager->global()->screenColor = kTint;
    const Picture screen = frame();
    const Picture drawn = canvas();
    ASSERT_EQ(drawn.width, kWidth) << "a tint alone makes a canvas";
    EXPECT_FALSE(storedRects().isZoomed());

    int checked = 0;
    // Steps of 13 and 19 give 56 x 68 = 3808 samples, so the lower limit below leaves room for
    // those hidden by the menus.
    for (int y = 1; y < kHeight; y += 13)
        for (int x = 1; x < kWidth; x += 19) {
            if (inside(kMenuBlock.area, x, y))
                continue;
            ++checked;
            // Without a zoom, canvas and screen pixels share their coordinates, so each pair can
            // be compared directly.
            ASSERT_TRUE(near(screen.rgb(x, y), modulated(drawn.rgb(x, y), kTint))) << x << "," << y;
        }
    EXPECT_GT(checked, 3000);
    // Somewhere the tint shows: the world is not black throughout.
    EXPECT_NE(drawn.rgb(kWidth / 2, kHeight / 2), 0u);
    EXPECT_TRUE(near(screen.rgb(kWeatherBlock.area.x + 3, kWeatherBlock.area.y + 3),
                     modulated(kWeatherBlock.colour, kTint)));
    EXPECT_EQ(screen.rgb(kMenuBlock.area.x + 3, kMenuBlock.area.y + 3), kMenuBlock.colour);

    // Zoomed and tinted: the enlarged weather is tinted too.
    setZoom(125);
    const Picture zoomed = frame();
    // Ten pixels inside the block, so that rounding in the mapping cannot reach its edge.
    const PointF weatherShown = manager->zoomCanvasToWindow(
        {static_cast<float>(kWeatherBlock.area.x) + 10.0f, static_cast<float>(kWeatherBlock.area.y) + 10.0f});
    EXPECT_TRUE(near(zoomed.rgb(static_cast<int>(weatherShown.x), static_cast<int>(weatherShown.y)),
                     modulated(kWeatherBlock.colour, kTint)));
    // The menus are looked up at their unzoomed place and in their full colour, which rules out
    // both enlarging and tinting.
    EXPECT_EQ(zoomed.rgb(kMenuBlock.area.x + 3, kMenuBlock.area.y + 3), kMenuBlock.colour);
}

TEST_F(WorldZoomPictureTest, WithoutZoomOrTintTheWorldGoesStraightToTheScreen)
{
    // The world alone serves as the reference; the two blocks are laid over it by calculation
    // further down.
    const Picture direct = TestSupport::renderPicture(engine, [this] { world->map->drawWorld(); });
    // Starts as true, so that the false below can only come from beginClip(). As nothing was
    // begun, no endClip() follows.
    bool begun = true;
    TestSupport::renderPicture(engine, [&] { begun = manager->beginClip(); });
    EXPECT_FALSE(begun);

    const Picture screen = frame();
    EXPECT_EQ(renderer->attempts(), 0);
    EXPECT_EQ(renderer->copies, 0);
    EXPECT_FALSE(manager->worldZoomCanvas().worldCanvas);
    EXPECT_EQ(weather->draws, 1);
    EXPECT_EQ(controller->draws, 1);
    EXPECT_EQ(menus->draws, 1);
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 11) {
            // The expected colour is built in drawing order, world, then weather, then menus, so
            // the later layer wins where areas overlap.
            std::uint32_t expected = direct.rgb(x, y);
            if (inside(kWeatherBlock.area, x, y))
                expected = kWeatherBlock.colour;
            if (inside(kMenuBlock.area, x, y))
                expected = kMenuBlock.colour;
            ASSERT_EQ(screen.rgb(x, y), expected) << x << "," << y;
        }
    // A frame drawn straight to the screen counts as current too, although no canvas exists.
    EXPECT_TRUE(manager->hasCurrentWorldZoomCanvas());
}

}  // namespace
