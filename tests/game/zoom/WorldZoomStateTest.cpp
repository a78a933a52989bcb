// What the mapping remembers between frames: the camera of the composed
// picture, whether that picture still matches the window, the pointer
// claims on a change, the map position overlay, and freeing.
#include "ZoomFixture.h"

#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace ZoomTest;

class WorldZoomStateTest : public ZoomWorldTest {};

TEST_F(WorldZoomStateTest, ScreenTilesComeFromTheCameraOfTheComposedPicture)
{
    // The picture on screen belongs to the camera it was drawn with, so screen points must be
    // resolved with that camera and not with one that has moved since.
    setZoom(150);
    step();
    Camera& camera = *manager->camera();
    // Copies, not references: they must keep the old values when the camera is moved below.
    const TileCoord composedAt = camera.tile();
    const PointF offset = camera.offset();
    // (300, 200) on screen shows canvas point (213 + 854 x 300 / 1280, 120 + 480 x 200 / 720).
    const PointF canvasPoint{854.0f * 300.0f / 1280.0f + 213.0f, 480.0f * 200.0f / 720.0f + 120.0f};
    // (640, 360) is the middle of the full 1280 x 720 canvas, not the size of the shown part,
    // because the world is laid out over the canvas.
    const TileCoord shown = pixelToTile(composedAt, {640, 360}, canvasPoint, offset);
    EXPECT_EQ(manager->screenToTile(300, 200), shown);
    EXPECT_NE(manager->screenToTile(300, 200), manager->logicalPointToTile({300.0f, 200.0f}))
        << "the zoom moves the point";

    // The camera moves; the picture on screen still shows the old place.
    camera.tileY += 4;
    EXPECT_EQ(manager->screenToTile(300, 200), shown);
    // logicalPointToTile() uses the live camera and applies no zoom, so it is given the canvas
    // point and follows the move at once.
    EXPECT_EQ(manager->logicalPointToTile(canvasPoint), pixelToTile(camera.tile(), {640, 360}, canvasPoint, offset));
    step();
    // Composing a new frame takes over the moved camera, and only then does the same screen point
    // give another tile.
    EXPECT_EQ(manager->screenToTile(300, 200), pixelToTile(camera.tile(), {640, 360}, canvasPoint, offset));
    EXPECT_NE(manager->screenToTile(300, 200), shown);

    // Unzoomed the live camera counts at once.
    setZoom(100);
    step();
    camera.tileY -= 4;
    EXPECT_EQ(manager->screenToTile(300, 200),
              pixelToTile(camera.tile(), {640, 360}, PointF{300.0f, 200.0f}, camera.offset()));
}

// The logical screen follows the window here, as when the player resizes it.
class WorldZoomResizeTest : public ZoomWorldTest {
protected:
    // Set in the constructor because the test framework runs it before SetUp(), so the mode is in
    // place when the fixture is prepared.
    WorldZoomResizeTest() { solutionMode = FullScreenSolutionMode::MatchWindow; }
};

TEST_F(WorldZoomResizeTest, AResizedWindowHasNoCurrentCanvasUntilAPictureIsComposed)
{
    setZoom(150);
    step();
    ASSERT_TRUE(manager->hasCurrentWorldZoomCanvas());
    // Taken after the first zoomed frame, so its claim for the new zoom is left out of the count
    // below.
    const int claims = controller->claims;

    SDL_SetWindowSize(engineWindow(), 1024, 768);
    // A new window size is only a request that some platforms carry out later; this waits for it
    // before the size is used.
    SDL_SyncWindow(engineWindow());
    ASSERT_TRUE(engine.prepareFrame());
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    // Joins both sizes into one number, so a change in either one is enough: 1280 x 720 becomes
    // 12800720. This is unambiguous while the height stays below 10000.
    ASSERT_NE(width * 10000 + height, kWidth * 10000 + kHeight) << "the logical screen follows the window";
    EXPECT_FALSE(manager->hasCurrentWorldZoomCanvas()) << "the canvas has the old size";
    manager->relayout(width, height);
    EXPECT_FALSE(manager->worldZoomCanvas().canvasCurrent);

    // Starts as true, so the test also fails when the weather is never drawn and the hook does not
    // run.
    bool currentWhileDrawing = true;
    // The weather is drawn in the middle of the frame, before the canvas is copied to the screen,
    // so the picture must still count as stale there.
    weather->onDraw = [&] { currentWhileDrawing = manager->hasCurrentWorldZoomCanvas(); };
    step();
    EXPECT_FALSE(currentWhileDrawing);
    EXPECT_TRUE(manager->hasCurrentWorldZoomCanvas());
    EXPECT_EQ(storedRects(), ZoomRects::forPercent(width, height, 150));
    // The size check, the relayout and the new picture together may claim the pointers only once.
    EXPECT_EQ(controller->claims, claims + 1) << "pointers held over the old size";

    // A relayout to the size the canvas already has leaves it current.
    manager->relayout(width, height);
    EXPECT_TRUE(manager->hasCurrentWorldZoomCanvas());
}

TEST_F(WorldZoomStateTest, AZoomChangeClaimsTheActivePointersOnce)
{
    step();
    step();
    EXPECT_EQ(controller->claims, 0);
    setZoom(150);
    // No frame has been drawn since the change: the setting alone makes the old picture stale.
    EXPECT_FALSE(manager->hasCurrentWorldZoomCanvas()) << "composed for another zoom";
    step();
    step();
    step();
    // Three frames were drawn, but only the first one at the new zoom claims.
    EXPECT_EQ(controller->claims, 1);
    setZoom(125);
    step();
    step();
    EXPECT_EQ(controller->claims, 2);
    setZoom(110);  // means 100
    step();
    // Going from 125 to an effective 100 is a change like any other and claims again.
    EXPECT_EQ(controller->claims, 3);
    setZoom(100);
    step();
    EXPECT_EQ(controller->claims, 3) << "110 and 100 are the same zoom";
}

TEST_F(WorldZoomStateTest, TheMapPositionOverlayShowsThePointersTile)
{
    setZoom(150);
    pointAt(500.0f, 300.0f);
    step();
    EXPECT_TRUE(renderer->texts.empty()) << "the option is off";

    manager->global()->scriptShowMapPos = true;
    step();
    int x = -1;
    int y = -1;
    // Read back from the engine to make sure the pointer really arrived, as the expected tile
    // depends on it.
    engine.getMousePosition(x, y);
    ASSERT_EQ(x, 500);
    ASSERT_EQ(y, 300);
    const TileCoord tile = manager->screenToTile(500, 300);
    EXPECT_EQ(manager->pointerTile(), tile);
    const std::string text = "Map: " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
    // The whole list is compared, so exactly one text may have been drawn over both frames, with
    // this place, size and colour.
    EXPECT_EQ(renderer->texts,
              (std::vector<ScriptedZoomRenderer::DrawnText>{{text, 8, 8, 18, 0xd0ffffffu}}));
}

TEST_F(WorldZoomStateTest, FreeingReturnsTheCanvasToItsFirstState)
{
    setZoom(150);
    manager->global()->screenColor = 0x808080;
    step();
    {
        const WorldZoomCanvas& zoom = manager->worldZoomCanvas();
        ASSERT_TRUE(zoom.worldCanvas);
        ASSERT_TRUE(zoom.rects().isZoomed());
        // The camera must stand on a tile other than the default one, or the reset of the snapshot
        // could not be told from no reset.
        ASSERT_NE(zoom.cameraSnapshot.tile, TileCoord{});
    }
    // Both flags are set against their first values, so that only a real reset can bring them
    // back.
    manager->worldZoomCanvas().zoomForcedTo100 = true;
    manager->worldZoomCanvas().canvasCurrent = false;
    manager->freeResource();

    // The expected values come from a newly made canvas, so the test follows the defaults when
    // they change.
    const WorldZoomCanvas fresh;
    const WorldZoomCanvas& zoom = manager->worldZoomCanvas();
    EXPECT_FALSE(zoom.worldCanvas);
    EXPECT_EQ(zoom.savedRenderTarget, nullptr);
    EXPECT_FALSE(zoom.canvasActive);
    EXPECT_EQ(zoom.canvasRect, fresh.canvasRect);
    EXPECT_EQ(zoom.shownRect, fresh.shownRect);
    EXPECT_EQ(zoom.cameraSnapshot.tile, fresh.cameraSnapshot.tile);
    EXPECT_EQ(zoom.cameraSnapshot.offset, fresh.cameraSnapshot.offset);
    EXPECT_EQ(zoom.zoomPercent, 100);
    EXPECT_FALSE(zoom.zoomForcedTo100);
    // The first state counts as current even though nothing has been drawn yet.
    EXPECT_TRUE(zoom.canvasCurrent);
}

TEST(WorldZoomOverlayTest, NoPlayerNoMapPosition)
{
    Config::settings() = ConfigSettings{};
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.player = nullptr;
    auto world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, factories);
    auto renderer = std::make_shared<ScriptedZoomRenderer>();
    world->worldZoomCanvas().setRenderer(renderer);
    // The option is switched on, so the missing player is the reason that no text appears.
    world->global()->scriptShowMapPos = true;
    // Called directly, without a whole frame, so the overlay alone is tested.
    world->drawOverlay();
    EXPECT_TRUE(renderer->texts.empty());
    world.reset();
    Element::resetGlobals();
}

}  // namespace
