// The logical screen of a running engine (offscreen video, software renderer):
// size changes, deferral while drawing is impossible, recreation of the
// screen texture, letterbox mapping and the size acknowledgement rules.
#include "engine/core/EngineBase.h"

#include "EngineTestSupport.h"
#include "RectPrinter.h"

#include <gtest/gtest.h>

namespace {

using EngineTest::currentTargetSize;
using EngineTest::engineWindow;

// An engine whose render gate a test can close, standing in for the
// application going to the background.
class GatedEngine : public EngineBase {
public:
    // Both conditions must hold, so a test can only close the gate. With renderAllowed true, the
    // base class still refuses drawing whenever it has its own reason to.
    bool canRender() const override { return renderAllowed && EngineBase::canRender(); }
    bool renderAllowed = true;
};

// googletest builds a new fixture for each test, so no engine state carries over. Starting is left
// to each test through start(), because the size and the solution mode are what the tests vary.
class EngineBaseScreenTest : public testing::Test {
protected:
    void start(int width, int height, FullScreenSolutionMode solution)
    {
        // init writes the size it settled on back into width and height, so the copies taken below
        // hold the adjusted size: a request for 320x200 leaves 640 and 480 here.
        ASSERT_EQ(engine.init("engine test", width, height, FullScreenMode::Windowed, solution, 0), 0);
        startWidth = width;
        startHeight = height;
    }

    // Prepares a frame and returns the texture it draws into. While a frame is prepared, the
    // render target is the logical screen; a null result means the window itself is the target, or
    // that there is no renderer. The check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    SDL_Texture* frameTarget()
    {
        EXPECT_TRUE(engine.prepareFrame());
        SDL_Renderer* renderer = EngineTest::engineRenderer();
        return renderer ? SDL_GetRenderTarget(renderer) : nullptr;
    }

    void windowSize(int& width, int& height) { SDL_GetWindowSize(engineWindow(), &width, &height); }

    GatedEngine engine;
    int startWidth = 0;
    int startHeight = 0;
};

TEST_F(EngineBaseScreenTest, StartUpRaisesASmallSizeToTheMinimumAndShowsTheWindow)
{
    start(320, 200, FullScreenSolutionMode::KeepAspect);
    EXPECT_EQ(startWidth, 640);
    EXPECT_EQ(startHeight, 480);
    int width = 0;
    int height = 0;
    windowSize(width, height);
    EXPECT_GE(width, 640);
    EXPECT_GE(height, 480);
    EXPECT_FALSE(SDL_GetWindowFlags(engineWindow()) & SDL_WINDOW_HIDDEN);

    // The frame draws into a logical screen of the logical size.
    ASSERT_NE(frameTarget(), nullptr);
    ASSERT_TRUE(currentTargetSize(width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(EngineBaseScreenTest, ResizeToTheCurrentSizeRecreatesNothing)
{
    start(800, 600, FullScreenSolutionMode::FixedResolution);
    SDL_Texture* before = frameTarget();
    // A false result means that nothing changed. The unchanged texture pointer then shows that the
    // logical screen was kept and not rebuilt at the same size.
    EXPECT_FALSE(engine.resize(800, 600, false));
    EXPECT_EQ(frameTarget(), before);
}

TEST_F(EngineBaseScreenTest, ResizeBelowTheMinimumUsesTheMinimum)
{
    start(800, 600, FullScreenSolutionMode::FixedResolution);
    // The request is raised to 640x480 before it counts as a change. That still differs from
    // 800x600, so the result is true.
    EXPECT_TRUE(engine.resize(100, 100, false));
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Drawing was possible, so the logical screen followed at once.
    ASSERT_NE(frameTarget(), nullptr);
    ASSERT_TRUE(currentTargetSize(width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(EngineBaseScreenTest, ASizeChangeWhileDrawingIsImpossibleFollowsAtTheNextDrawableFrame)
{
    start(800, 600, FullScreenSolutionMode::FixedResolution);
    SDL_Texture* before = frameTarget();
    engine.renderAllowed = false;
    // With the gate closed, resize still reports a change and updates the logical size. The window
    // and the texture need a drawable frame, so both are left for a later prepareFrame.
    EXPECT_TRUE(engine.resize(1024, 768, true));
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    EXPECT_EQ(width, 1024);  // the logical size changes at once
    EXPECT_EQ(height, 768);
    windowSize(width, height);
    EXPECT_EQ(width, 800);  // the window waits
    EXPECT_FALSE(engine.prepareFrame());

    engine.renderAllowed = true;
    // The first frame after the gate opens carries out the waiting work: it makes a new texture of
    // 1024x768 and resizes the window to match.
    SDL_Texture* after = frameTarget();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    ASSERT_TRUE(currentTargetSize(width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    windowSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

TEST_F(EngineBaseScreenTest, AWiderWindowLetterboxesAFixedResolution)
{
    start(800, 600, FullScreenSolutionMode::FixedResolution);
    ASSERT_TRUE(SDL_SetWindowSize(engineWindow(), 1280, 720));
    ASSERT_TRUE(engine.prepareFrame());  // the poll sees the new window size
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    struct PointCase {
        int x, y, expectedX, expectedY;
    };
    // The scale is the smaller of 1280/800 = 1.6 and 720/600 = 1.2. The picture is therefore
    // 960x720, with bars of (1280 - 960) / 2 = 160 pixels on each side. Columns 160 to 1119 belong
    // to it, and 1119 maps to 959 / 1.2 = 799 after rounding down. Points in a bar give -1 for
    // both coordinates.
    const PointCase cases[] = {{159, 10, -1, -1}, {160, 0, 0, 0}, {1119, 719, 799, 599}, {1120, 10, -1, -1}};
    for (const PointCase& c : cases) {
        int x = -1;
        int y = -1;
        engine.windowToLogical(c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.expectedY) << c.x << "," << c.y;
    }
}

TEST_F(EngineBaseScreenTest, AWiderWindowWidensAKeepAspectScreenAndAnnouncesIt)
{
    start(800, 600, FullScreenSolutionMode::KeepAspect);
    EXPECT_FALSE(engine.isSizeChangePending());
    ASSERT_TRUE(SDL_SetWindowSize(engineWindow(), 1280, 720));
    ASSERT_TRUE(engine.prepareFrame());
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    // The height stays at 600 and the width follows the window's shape: 600 * 1280 / 720 = 1066.7,
    // rounded to 1067.
    EXPECT_EQ(width, 1067);
    EXPECT_EQ(height, 600);
    EXPECT_TRUE(engine.isSizeChangePending());
    ASSERT_TRUE(currentTargetSize(width, height));
    EXPECT_EQ(width, 1067);
    int x = -1;
    int y = -1;
    engine.windowToLogical(0, 0, &x, &y);  // stretched: no bars
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(EngineBaseScreenTest, OnlyAMatchingAcknowledgementEndsAPendingSizeChange)
{
    start(800, 600, FullScreenSolutionMode::FixedResolution);
    // Each call hands out a new serial and leaves a size change pending. The second call makes the
    // first serial out of date.
    const std::uint32_t older = engine.nextSizeSerial();
    const std::uint32_t current = engine.nextSizeSerial();
    EXPECT_NE(current, 0u);
    EXPECT_TRUE(engine.isSizeChangePending());

    struct Acknowledgement {
        const char* name;
        std::uint32_t serial;
        int width, height;
    };
    // Each row departs from the valid acknowledgement (current, 800, 600) in one respect only, so
    // each rule is checked on its own.
    const Acknowledgement ignored[] = {
        {"serial 0", 0, 800, 600},
        {"older serial", older, 800, 600},
        {"size no longer current", current, 1024, 768},
    };
    for (const Acknowledgement& a : ignored) {
        engine.acknowledgeLogicalSize(a.serial, a.width, a.height);
        EXPECT_TRUE(engine.isSizeChangePending()) << a.name;
    }
    engine.renderAllowed = false;
    engine.acknowledgeLogicalSize(current, 800, 600);
    EXPECT_TRUE(engine.isSizeChangePending()) << "acknowledged while unable to draw";

    engine.renderAllowed = true;
    // The same acknowledgement that was refused with the gate closed is accepted now, so a refusal
    // does not use up the serial.
    engine.acknowledgeLogicalSize(current, 800, 600);
    EXPECT_FALSE(engine.isSizeChangePending());
}

TEST_F(EngineBaseScreenTest, SafeAreaIsTheWholeLogicalScreenInAPlainWindow)
{
    start(800, 600, FullScreenSolutionMode::FixedResolution);
    ASSERT_TRUE(engine.prepareFrame());
    EXPECT_EQ(engine.getSafeArea(), (Rect{0, 0, 800, 600}));
}

}  // namespace
