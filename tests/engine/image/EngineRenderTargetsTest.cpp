// Moving the render target and back, and offscreen drawing: one at a time,
// ended only by its own kind on its own thread, never leaving the renderer
// on a target it cannot leave.
#include "EngineImageFixture.h"

#include <SDL3/SDL.h>

#include <thread>

namespace {

using EngineTest::EngineImageTest;
using EngineTest::kBlue;
using EngineTest::kClear;
using EngineTest::kGreen;
using EngineTest::kRed;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using EngineRenderTargetsTest = EngineImageTest;

TEST_F(EngineRenderTargetsTest, DrawingIntoATargetImageAndBack)
{
    const Image target = engine.createRenderTargetImage(8, 8);
    ASSERT_TRUE(target);
    // A frame draws into a texture of its own. That it is not null matters below, where null
    // stands for the window.
    SDL_Texture* screen = engine.getRenderTarget();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(engine.setRenderTarget(target));
    EXPECT_EQ(engine.getRenderTarget(), target.get());
    engine.renderClear(0, 255, 0, 255);
    // The restore is given both the target to go back to and the image being left.
    EXPECT_TRUE(engine.restoreRenderTarget(screen, target));
    EXPECT_EQ(engine.getRenderTarget(), screen);

    engine.renderCopy(target, 0, 0);
    EXPECT_EQ(pixelAt(7, 7), kGreen);
    // The 8 x 8 image covers 0 to 7, so 8, 8 is the first pixel beyond its corner and keeps the
    // frame's clear colour.
    EXPECT_EQ(pixelAt(8, 8), kClear);

    // An empty image, or a null raw texture, means the window.
    ASSERT_TRUE(engine.setRenderTarget({}));
    EXPECT_EQ(engine.getRenderTarget(), nullptr);
    ASSERT_TRUE(engine.setRawRenderTarget(screen));
    EXPECT_EQ(engine.getRenderTarget(), screen);
}

TEST_F(EngineRenderTargetsTest, ARestoreThatFailsFallsBackToTheWindow)
{
    const Image target = engine.createRenderTargetImage(8, 8);
    // An image made from pixels is not a render-target texture, so SDL refuses to draw into it and
    // the restore has to fail.
    const Image notATarget = solidImage(2, 2, kRed);
    ASSERT_TRUE(engine.setRenderTarget(target));
    CaptureStderr();
    EXPECT_FALSE(engine.restoreRenderTarget(notATarget.get(), target));
    EXPECT_NE(GetCapturedStderr().find("SDL_SetRenderTarget Error(accepted operation restore): "), std::string::npos);
    // After the failure the target is the window and not the 8 x 8 image, so later draws do not go
    // on landing in an image the caller believes it has left.
    EXPECT_EQ(engine.getRenderTarget(), nullptr);
}

TEST_F(EngineRenderTargetsTest, ACanvasIsClearedAndHandedOverAtTheEnd)
{
    SDL_Texture* screen = engine.getRenderTarget();
    engine.renderClear(255, 0, 0, 255);  // the draw colour must survive the canvas clear
    ASSERT_TRUE(engine.beginDrawOnCanvas(10, 6));
    SDL_Texture* canvasTexture = engine.getRenderTarget();
    EXPECT_NE(canvasTexture, screen);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    // A canvas cleared through the renderer's draw colour without putting it back would leave 0
    // here for both red and alpha.
    SDL_GetRenderDrawColor(EngineTest::engineRenderer(), &r, &g, &b, &a);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(a, 255);
    // Blue fills columns 0 to 4 of 10, so word 0 is painted and word 9, the end of the first row,
    // still shows the clear.
    engine.fillRect(0, 0, 5, 6, 0, 0, 255, 255);

    const Image canvas = engine.endOffscreenDrawing(OffscreenKind::DrawOnImage);
    ASSERT_TRUE(canvas);
    // The very texture that was drawn into is handed over, not a copy of it.
    EXPECT_EQ(canvas.get(), canvasTexture);
    EXPECT_EQ(engine.getRenderTarget(), screen);
    const std::vector<std::uint32_t> pixels = pixelsOf(canvas);
    ASSERT_EQ(pixels.size(), 60u);
    EXPECT_EQ(pixels[0], kBlue);
    EXPECT_EQ(pixels[9], kClear);  // cleared to transparent, not to the red draw colour
    // Finished: a second end finds nothing.
    EXPECT_FALSE(engine.endOffscreenDrawing(OffscreenKind::DrawOnImage));
}

TEST_F(EngineRenderTargetsTest, OnlyOneOffscreenDrawingAndOnlyItsOwnerEndsIt)
{
    const Image image = engine.createRenderTargetImage(4, 4);
    ASSERT_TRUE(engine.beginDrawOnImage(image));
    SDL_Texture* active = engine.getRenderTarget();
    EXPECT_EQ(active, image.get());

    // A refused beginning must not move the target either, or the drawing already open would go on
    // in the wrong texture.
    EXPECT_FALSE(engine.beginDrawOnCanvas(4, 4));
    EXPECT_FALSE(engine.beginScreenCapture());
    EXPECT_EQ(engine.getRenderTarget(), active);

    // The wrong kind, or the right kind from another thread, changes nothing.
    EXPECT_FALSE(engine.endOffscreenDrawing(OffscreenKind::ScreenCapture));
    EXPECT_FALSE(engine.cancelOffscreenDrawing(OffscreenKind::ScreenCapture));
    Image fromOtherThread;
    // This starts as true, so the false seen below must have come from the call.
    bool cancelledFromOtherThread = true;
    // The thread is joined at once, so the two threads never use the engine at the same time and
    // the results are ready to read.
    std::thread([&] {
        fromOtherThread = engine.endOffscreenDrawing(OffscreenKind::DrawOnImage);
        cancelledFromOtherThread = engine.cancelOffscreenDrawing(OffscreenKind::DrawOnImage);
    }).join();
    EXPECT_FALSE(fromOtherThread);
    EXPECT_FALSE(cancelledFromOtherThread);
    EXPECT_EQ(engine.getRenderTarget(), active);

    // Getting the image back proves that the drawing stayed open through all the refused attempts.
    EXPECT_EQ(engine.endOffscreenDrawing(OffscreenKind::DrawOnImage), image);
}

TEST_F(EngineRenderTargetsTest, EndingWhileSuspendedRestoresButHandsNothingOver)
{
    SDL_Texture* screen = engine.getRenderTarget();
    ASSERT_TRUE(engine.beginDrawOnCanvas(4, 4));
    engine.renderAllowed = false;
    // The result is empty, yet the target must still go back; otherwise drawing would resume later
    // inside the abandoned canvas.
    EXPECT_FALSE(engine.endOffscreenDrawing(OffscreenKind::DrawOnImage));
    EXPECT_EQ(engine.getRenderTarget(), screen);
    engine.renderAllowed = true;
    // The record is gone: a new drawing may begin.
    EXPECT_TRUE(engine.beginDrawOnCanvas(4, 4));
    // Cancelling puts the target back just as ending does, but returns only success, so the canvas
    // is dropped.
    EXPECT_TRUE(engine.cancelOffscreenDrawing(OffscreenKind::DrawOnImage));
    EXPECT_EQ(engine.getRenderTarget(), screen);
}

TEST_F(EngineRenderTargetsTest, RefusedBeginningsLeaveNoRecord)
{
    SDL_Texture* screen = engine.getRenderTarget();
    EXPECT_FALSE(engine.beginDrawOnImage({}));
    EXPECT_FALSE(engine.beginDrawOnCanvas(0, 4));
    // None marks no drawing at all, so it is refused even with a usable size.
    EXPECT_FALSE(engine.beginOffscreenDrawing(OffscreenKind::None, 4, 4, {}));
    // A static image cannot become the target.
    EXPECT_FALSE(engine.beginDrawOnImage(solidImage(2, 2, kRed)));
    engine.renderAllowed = false;
    EXPECT_FALSE(engine.beginDrawOnCanvas(4, 4));
    engine.renderAllowed = true;
    EXPECT_EQ(engine.getRenderTarget(), screen);
    // Only one drawing may be open at a time, so this would fail if a refused beginning above had
    // left its record behind.
    EXPECT_TRUE(engine.beginDrawOnCanvas(4, 4));
}

TEST_F(EngineRenderTargetsTest, AScreenCaptureCopiesWhatWasDrawn)
{
    SDL_Texture* screen = engine.getRenderTarget();
    ASSERT_TRUE(engine.beginScreenCapture());
    engine.renderClear(0, 0, 0, 255);
    // The rectangle runs to 640, 480, so the last pixel of the capture, 639, 479, is red. A
    // capture that is too small or shifted would miss it.
    engine.fillRect(600, 400, 40, 80, 255, 0, 0, 255);
    const Image capture = engine.endScreenCapture();
    ASSERT_TRUE(capture);
    EXPECT_EQ(engine.getRenderTarget(), screen);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(capture, width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // The capture is drawn back onto the frame, because pixels are read from the current target.
    engine.renderCopy(capture, 0, 0);
    EXPECT_EQ(pixelAt(639, 479), kRed);
    EXPECT_EQ(pixelAt(0, 0), 0xFF000000u);
    // Nothing open: no capture.
    EXPECT_FALSE(engine.endScreenCapture());
}

}  // namespace
