// Capturing the world into the water's target and drawing it back through
// the mesh, and the ripples the map places from screen points.
#include "WaterFixture.h"

#include "game/GameManager.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include "WorldFixture.h"

#include <cstdint>
#include <vector>

namespace {

using namespace WaterTest;

using WaterCaptureTest = EngineWater;

TEST_F(WaterCaptureTest, CaptureRedirectsAndDrawRestores)
{
    WaterEffect water;
    // Kept for comparison: this is the target that draw has to bring back.
    SDL_Texture* const screen = engine.getRenderTarget();
    water.beginCapture();
    ASSERT_TRUE(water.isCapturing());
    EXPECT_EQ(engine.getRenderTarget(), water.target().get());

    // A capture left open is closed first: the target before it stays the
    // one that comes back.
    water.beginCapture();
    EXPECT_TRUE(water.isCapturing());
    EXPECT_EQ(engine.getRenderTarget(), water.target().get());

    water.draw(100, {});
    EXPECT_FALSE(water.isCapturing());
    EXPECT_EQ(engine.getRenderTarget(), screen);
    // The time given to draw is remembered as the last time.
    EXPECT_EQ(water.lastTime(), 100u);
}

TEST_F(WaterCaptureTest, FlatWaterGivesBackTheCapturedPicture)
{
    const Image screen = engine.createRenderTargetImage(kWidth, kHeight);
    ASSERT_TRUE(screen);
    SDL_Texture* const previous = engine.getRenderTarget();
    // The test's own image stands in for the screen, so the result can be read back as pixels.
    ASSERT_TRUE(engine.setRenderTarget(screen));
    // Black appears in none of the expected colours, so a spot the mesh fails to cover would show
    // up.
    engine.renderClear(0, 0, 0, 255);

    WaterEffect water;
    // A new effect starts with waves; reset removes them, so the mesh should neither move nor
    // shade the picture.
    water.reset();
    water.beginCapture();
    ASSERT_TRUE(water.isCapturing());
    engine.fillRect(0, 0, kWidth, kHeight, 20, 40, 60, 255);
    engine.fillRect(100, 80, 200, 120, 250, 10, 10, 255);
    engine.fillRect(400, 300, 100, 100, 10, 250, 10, 255);
    // The non-zero point must not shift the picture when the water is flat.
    water.draw(500, {33.0f, 44.0f});
    EXPECT_EQ(engine.getRenderTarget(), screen.get());
    engine.restoreRenderTarget(previous, screen);

    const std::vector<std::uint32_t> pixels = readBack(screen, kWidth, kHeight);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    struct Probe {
        int x;
        int y;
        std::uint32_t colour;
    };
    // Colours are alpha, red, green, blue, so 20, 40, 60 reads as FF14283C. The red box covers x
    // 100 to 299 and y 80 to 199: (100, 80) and (299, 199) are its corner pixels and (300, 200)
    // lies just outside, so even a shift of one pixel would fail.
    for (const Probe& probe : {Probe{5, 5, 0xFF14283Cu}, Probe{150, 100, 0xFFFA0A0Au}, Probe{299, 199, 0xFFFA0A0Au},
                               Probe{300, 200, 0xFF14283Cu}, Probe{450, 350, 0xFF0AFA0Au},
                               Probe{639, 479, 0xFF14283Cu}, Probe{100, 80, 0xFFFA0A0Au}}) {
        EXPECT_EQ(pixels[static_cast<std::size_t>(probe.y * kWidth + probe.x)], probe.colour)
            << probe.x << "," << probe.y;
    }
}

TEST(WaterWithoutRenderer, WorldIsDrawnDirectly)
{
    // With no renderer the effect has no target, so beginCapture must leave the current target in
    // place and the world goes straight to it.
    WaterEffect water;
    EXPECT_FALSE(water.target());
    SDL_Texture* const before = Engine::getInstance().getRenderTarget();
    water.beginCapture();
    EXPECT_FALSE(water.isCapturing());
    EXPECT_EQ(Engine::getInstance().getRenderTarget(), before);
    water.draw(40, {});  // nothing to draw, and no failure
    EXPECT_FALSE(water.isCapturing());
}

TEST(MapWaterRipple, PlacedAtTheMapClockWithoutACamera)
{
    Map map;
    map.setTime(1234);
    // With no camera the screen point is used as the world point unchanged. The ripple starts at
    // the map's clock and takes the default lifetime of 1800.
    map.addWaterRipple(10.0f, 20.0f);
    ASSERT_EQ(map.water().ripples().size(), 1u);
    const WaterRipple& ripple = map.water().ripples()[0];
    EXPECT_FLOAT_EQ(ripple.x, 10.0f);
    EXPECT_FLOAT_EQ(ripple.y, 20.0f);
    EXPECT_EQ(ripple.start, map.time());
    EXPECT_EQ(ripple.lifetime, 1800u);
}

TEST(MapWaterRipple, ScreenPointPlusTheCameraWorldPosition)
{
    TestSupport::GameWorld world(40, 80);
    const std::shared_ptr<Camera>& camera = world.manager->camera();
    ASSERT_TRUE(camera);
    camera->tileX = 7;
    camera->tileY = 11;
    // Fractions with different signs, so that rounding the camera position or mixing up the axes
    // would be noticed.
    camera->offsetX = 3.5f;
    camera->offsetY = -2.25f;
    // All offsets are zero here, so only the tile's own pixel position is rounded; the camera's
    // fractional offset is added afterwards and keeps its fraction.
    const PointI tilePixel = tileToPixelOffsetRounded({7, 11}, {0, 0}, {0, 0}, {0.0f, 0.0f});
    const PointF expected{static_cast<float>(tilePixel.x) + 3.5f, static_cast<float>(tilePixel.y) - 2.25f};
    EXPECT_EQ(Map::cameraWorldPixel(), expected);

    world.map->addWaterRipple(100.0f, 60.0f);
    ASSERT_EQ(world.map->water().ripples().size(), 1u);
    const WaterRipple& ripple = world.map->water().ripples()[0];
    // Screen x 100 lands 100 pixels to the right of the camera's world position, and y follows the
    // same rule.
    EXPECT_FLOAT_EQ(ripple.x, expected.x + 100.0f);
    EXPECT_FLOAT_EQ(ripple.y, expected.y + 60.0f);
    EXPECT_EQ(ripple.start, world.map->time());
}

}  // namespace
