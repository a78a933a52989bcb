// A canvas that cannot be made or shown: the frame falls back to 100 %, says
// so once, and tries again only after a new size or setting.
#include "ZoomFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZoomTest;

// Both messages must match the logged text exactly, line break included, because occurrences()
// searches for them literally.
constexpr const char* kUnavailable = "World zoom canvas unavailable, using 100%\n";
constexpr const char* kCompositionFailed = "World zoom composition failed, retrying at 100%\n";

// Counts matches that do not overlap, since each search resumes just behind the last match. The
// line must not be empty, or the search would stay at one place.
int occurrences(const std::string& text, const std::string& line)
{
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++count;
    return count;
}

class WorldZoomFailureTest : public ZoomWorldTest {
protected:
    // The frame with no zoom drawn straight to the screen, for comparison.
    Picture unzoomedFrame()
    {
        // Calls drawWorld() directly, without beginClip(), so no canvas takes part. The blocks are
        // painted weather first and menus last, so that the menus win wherever the two overlap.
        return TestSupport::renderPicture(engine, [this] {
            world->map->drawWorld();
            paint(engine, kWeatherBlock);
            paint(engine, kMenuBlock);
        });
    }
};

TEST_F(WorldZoomFailureTest, AFailedCanvasStepDrawsAtOneHundredUntilTheSizeOrSettingChanges)
{
    // Pointers to the renderer's switches let one loop body arm a different failure each round;
    // the name only labels the trace.
    const std::pair<const char*, bool ScriptedZoomRenderer::*> steps[] = {
        {"creation", &ScriptedZoomRenderer::failCreate},
        {"scale mode", &ScriptedZoomRenderer::failScale},
        {"target switch", &ScriptedZoomRenderer::failTarget},
    };
    for (const auto& [step, fail] : steps) {
        SCOPED_TRACE(step);
        // The reset drops the forced 100 % left by the round before, and assigning into the
        // existing renderer clears its counters and switches while every holder of the pointer
        // keeps the same object.
        manager->worldZoomCanvas().reset();
        *renderer = ScriptedZoomRenderer{};
        (*renderer).*fail = true;
        setZoom(150);

        Picture screen;
        const std::string log = capturedLog([&] { screen = frame(); });
        // The whole log is printed on a mismatch, so that a different or repeated message can be
        // seen.
        EXPECT_EQ(occurrences(log, kUnavailable), 1) << log;
        // The setting is still 150 here; only the rectangles used for the frame have gone back to
        // 100 %.
        EXPECT_FALSE(storedRects().isZoomed());
        EXPECT_TRUE(manager->worldZoomCanvas().zoomForcedTo100);
        EXPECT_TRUE(manager->hasCurrentWorldZoomCanvas()) << "the unzoomed picture is current";
        const Picture expected = unzoomedFrame();
        // The fallback must match a plain frame exactly, so neither an offset nor a leftover of
        // the canvas may show.
        EXPECT_EQ(screen.pixels, expected.pixels);

        // Later frames stay at 100 % and do not try again.
        const int attempts = renderer->attempts();
        // Two frames share one capture, so an empty log proves that neither of them reported the
        // failure again.
        EXPECT_EQ(capturedLog([&] { frame(); frame(); }), "");
        EXPECT_EQ(renderer->attempts(), attempts);
        EXPECT_FALSE(storedRects().isZoomed());

        // A relayout tries again; so does another setting.
        manager->relayout(kWidth, kHeight);
        // The relayout keeps the same size and the failure is still armed, so a new message shows
        // that the relayout alone allowed another attempt.
        EXPECT_EQ(occurrences(capturedLog([&] { frame(); }), kUnavailable), 1);
        EXPECT_GT(renderer->attempts(), attempts);
        const int afterRelayout = renderer->attempts();
        // No relayout comes before this frame, so the changed setting alone must lift the forced
        // 100 %, and with the failure switched off the canvas now succeeds.
        setZoom(125);
        (*renderer).*fail = false;
        EXPECT_EQ(capturedLog([&] { frame(); }), "");
        EXPECT_GT(renderer->attempts(), afterRelayout);
        // At 125 % each margin is a tenth of the screen: 1280 / 10 = 128 and 720 / 10 = 72, which
        // leaves 1024 x 576.
        EXPECT_EQ(storedRects().shown, (Rect{128, 72, 1024, 576}));
        EXPECT_FALSE(manager->worldZoomCanvas().zoomForcedTo100);
    }
}

TEST_F(WorldZoomFailureTest, AFailedCompositionClaimsThePointersAndFallsBack)
{
    // These steps fail only after the canvas was made and the world drawn into it, so unlike a
    // failed creation they cost the frame its picture.
    const std::pair<const char*, bool ScriptedZoomRenderer::*> steps[] = {
        {"restore", &ScriptedZoomRenderer::failRestore},
        {"stretched copy", &ScriptedZoomRenderer::failCopy},
    };
    for (const auto& [step, fail] : steps) {
        SCOPED_TRACE(step);
        manager->worldZoomCanvas().reset();
        *renderer = ScriptedZoomRenderer{};
        setZoom(150);
        frame();
        ASSERT_TRUE(storedRects().isZoomed());
        // Read after the first good frame, so the claim made for the change to 150 % is not
        // counted below.
        const int claims = controller->claims;

        (*renderer).*fail = true;
        const std::string log = capturedLog([&] { frame(); });
        EXPECT_EQ(occurrences(log, kCompositionFailed), 1) << log;
        EXPECT_FALSE(manager->worldZoomCanvas().canvasCurrent);
        EXPECT_FALSE(manager->hasCurrentWorldZoomCanvas());
        EXPECT_TRUE(manager->worldZoomCanvas().zoomForcedTo100);
        EXPECT_EQ(controller->claims, claims + 1);

        // The next frame is drawn at 100 % and composed again.
        const int attempts = renderer->attempts();
        // The failure is still armed, but a frame at 100 % without a tint never touches the
        // canvas, so it can neither fail nor raise the attempts.
        EXPECT_EQ(capturedLog([&] { frame(); }), "");
        EXPECT_EQ(renderer->attempts(), attempts);
        EXPECT_FALSE(storedRects().isZoomed());
        EXPECT_TRUE(manager->hasCurrentWorldZoomCanvas());
        // The drop from 150 % to 100 % was already claimed by the failed frame and must not be
        // claimed a second time.
        EXPECT_EQ(controller->claims, claims + 1);
    }
}

TEST_F(WorldZoomFailureTest, AnAbandonedDrawLeavesThePictureStaleWithoutForcingTheZoom)
{
    setZoom(150);
    frame();
    const int claims = controller->claims;
    EXPECT_EQ(capturedLog([&] {
                  TestSupport::renderPicture(engine, [&] {
                      // A failed ASSERT leaves only this lambda, so endClip() is then skipped
                      // while the test itself goes on.
                      ASSERT_TRUE(manager->beginClip());
                      // Passing false gives up the picture: it is marked stale and the pointers
                      // are claimed once, but the zoom is not forced to 100 %.
                      manager->endClip(false);
                  });
              }),
              "");
    EXPECT_FALSE(manager->worldZoomCanvas().canvasCurrent);
    EXPECT_FALSE(manager->worldZoomCanvas().zoomForcedTo100);
    EXPECT_EQ(controller->claims, claims + 1);
    // Neither a relayout nor a new setting is needed here, because only a failure forces 100 %;
    // the next frame zooms again by itself.
    frame();
    EXPECT_TRUE(storedRects().isZoomed());
    EXPECT_TRUE(manager->hasCurrentWorldZoomCanvas());
}

TEST_F(WorldZoomFailureTest, ATintAloneFailsSilentlyAndDrawsUntinted)
{
    manager->global()->screenColor = 0x808080;
    renderer->failCreate = true;
    Picture screen;
    EXPECT_EQ(capturedLog([&] { screen = frame(); }), "");
    // The canvas was really tried once, so the empty log means the failure was kept quiet and not
    // that no canvas was wanted.
    EXPECT_EQ(renderer->creations, 1);
    EXPECT_FALSE(manager->worldZoomCanvas().zoomForcedTo100);
    EXPECT_EQ(screen.pixels, unzoomedFrame().pixels);
}

}  // namespace
