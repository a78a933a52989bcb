// The saving display's picture of the world, and the single frame a
// blocking load shows: what they draw, when they refuse, and that a failing
// draw leaves the screen and the render target as they were meant to be.
#include "LoadingScreenFixture.h"
#include "RenderedPicture.h"

#include "engine/Engine.h"
#include "game/GameManager.h"
#include "loading/WorldLoading.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace LoadingTest {
namespace {

// A part of the world that paints a block of colour, or fails to draw.
class PaintedElement : public Element {
public:
    void draw() override
    {
        // Read at draw time, so a test can break the element after it has joined the world. The
        // exception then leaves from the middle of the world's drawing.
        if (broken)
            throw std::runtime_error("sprite lost");
        // Covers x from 40 to 139 and y from 30 to 89 in the colour 0x20C060. The pixel (50, 40)
        // that a test looks up lies inside.
        engine->fillRect(40, 30, 100, 60, 0x20, 0xC0, 0x60, 255);
    }
    bool broken = false;
};

// Adds one painted element to the world, so that a picture of it has known content. The tests take
// the capture inside a prepared frame and compare the render target before and after.
class SaveBackgroundTest : public LoadingScreenTest {
protected:
    void SetUp() override
    {
        LoadingScreenTest::SetUp();
        game().drawable = 1;
        // The test keeps its own reference, both to switch the element to failing and to take this
        // same child out again.
        painted = std::make_shared<PaintedElement>();
        game().addChild(painted);
    }
    void TearDown() override
    {
        game().removeChild(painted);
        // The hook is static and would still throw in later tests if it stayed. It and the element
        // are removed while the world exists, before the base class takes it down.
        WorldLoading::setSynchronousLoadingDrawHookForTesting({});
        LoadingScreenTest::TearDown();
    }

    GameManager& game() { return world->game(); }
    WorldLoading& loading() { return game().worldLoading(); }

    TestSupport::Picture readBack(const Image& image)
    {
        TestSupport::Picture picture;
        // The picture is read at the logical size with four bytes for a pixel. A width of 640 and
        // a height of 480 would make 1,228,800 bytes.
        engine.getLogicalSize(picture.width, picture.height);
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(engine.saveImageToPixels(image, picture.width, picture.height, bytes),
                  picture.width * picture.height * 4);
        // Sized by the bytes received and not by width times height, so the copy stays inside the
        // buffer even when the check above has failed.
        picture.pixels.resize(bytes.size() / 4);
        std::memcpy(picture.pixels.data(), bytes.data(), picture.pixels.size() * 4);
        return picture;
    }

    // The capture with the render target it left behind.
    Image captureInFrame(SDL_Texture*& targetAfter, SDL_Texture*& targetBefore)
    {
        EXPECT_TRUE(engine.prepareFrame());
        // Both readings fall inside the same prepared frame, so equal pointers mean that the
        // capture put back the target it found. The pointers are for comparison and are not drawn
        // to.
        targetBefore = engine.getRenderTarget();
        Image image = loading().captureSaveBackground();
        targetAfter = engine.getRenderTarget();
        engine.presentFrame();
        return image;
    }

    std::shared_ptr<PaintedElement> painted;
};

TEST_F(SaveBackgroundTest, TheCaptureIsTheWorldAsDrawnDirectly)
{
    const TestSupport::Picture direct = TestSupport::renderPicture(engine, [&] { game().drawFrame(); });
    // Guards the comparison: two blank pictures would be equal as well and prove nothing.
    ASSERT_EQ(direct.rgb(50, 40), 0x20C060u) << "the world paints something to compare";
    SDL_Texture* before = nullptr;
    SDL_Texture* after = nullptr;
    const Image image = captureInFrame(after, before);
    ASSERT_TRUE(image);
    EXPECT_EQ(after, before) << "the screen is the render target again";
    const TestSupport::Picture captured = readBack(image);
    EXPECT_EQ(captured.pixels, direct.pixels);
}

TEST_F(SaveBackgroundTest, NoCaptureWhenItCannotBeTrusted)
{
    SDL_Texture* before = nullptr;
    SDL_Texture* after = nullptr;

    game().exclusiveLoadingActive() = true;
    EXPECT_FALSE(captureInFrame(after, before)) << "while an exclusive loading task runs";
    EXPECT_EQ(after, before);
    game().exclusiveLoadingActive() = false;

    Image offMain;
    // The join makes the result readable here and ends the thread before the engine is used again.
    std::thread([&] { offMain = loading().captureSaveBackground(); }).join();
    EXPECT_FALSE(offMain) << "off the main thread";

    // The frame is prepared before the quit is requested, so a frame is open and the quit is the
    // ground for the refusal. The background case below keeps the same order. captureInFrame
    // cannot be used for either, as it prepares and captures in one go.
    ASSERT_TRUE(engine.prepareFrame());
    before = engine.getRenderTarget();
    engine.requestQuit();
    EXPECT_FALSE(loading().captureSaveBackground()) << "after a quit request";
    EXPECT_EQ(engine.getRenderTarget(), before);
    // Cleared before the present, so that this frame ends normally and the background case starts
    // without a quit.
    engine.clearQuitRequest();
    engine.presentFrame();

    ASSERT_TRUE(engine.prepareFrame());
    before = engine.getRenderTarget();
    pushLifecycleEvent(SDL_EVENT_DID_ENTER_BACKGROUND);
    // The pushed event takes effect when it is pumped. The assertion after it makes sure that the
    // refusal is tested in the background.
    engine.pumpEvents();
    ASSERT_FALSE(engine.isForeground());
    EXPECT_FALSE(loading().captureSaveBackground()) << "in the background";
    EXPECT_EQ(engine.getRenderTarget(), before);
    pushLifecycleEvent(SDL_EVENT_DID_ENTER_FOREGROUND);
    engine.pumpEvents();
    engine.presentFrame();
}

TEST_F(SaveBackgroundTest, AFailingDrawIsLoggedAndLeavesThePreviousTarget)
{
    painted->broken = true;
    SDL_Texture* before = nullptr;
    SDL_Texture* after = nullptr;
    Image image;
    testing::internal::CaptureStderr();
    image = captureInFrame(after, before);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(image);
    // The exception comes while the world is being drawn for the capture, so the target must be
    // put back on the way out of a failure as well as after a success.
    EXPECT_EQ(after, before);
    EXPECT_NE(log.find("ScriptAPI: save background capture failed"), std::string::npos) << log;
}

// Draws the title with a real font and finds it on the screen by its white pixels.
class SynchronousLoadingFrameTest : public SaveBackgroundTest {
protected:
    void SetUp() override
    {
        SaveBackgroundTest::SetUp();
        engine.setFontFile((TestSupport::sampleAssetsRoot() / "engine/font/font.ttf").string());
    }
    // How many pixels of the rectangle the last present showed white.
    int whiteIn(int x, int y, int width, int height)
    {
        int white = 0;
        // Looks at every second row and column, so the count is about a quarter of the white
        // pixels: an area of 40 by 40 gives at most 400.
        for (int row = y; row < y + height; row += 2)
            for (int column = x; column < x + width; column += 2)
                white += shownAt(column, row) == 0xFFFFFFu ? 1 : 0;
        return white;
    }
};

TEST_F(SynchronousLoadingFrameTest, OneFrameWithTheWhiteTitleAtItsPlace)
{
    // Made only to be measured. Its size bounds the area in which the shown title is looked for.
    const Image title = engine.createTextImage("读取游戏中", 50, 0xFFFFFFFFu);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(title, width, height));
    const std::uint64_t frames = engine.frameSerial();
    loading().drawSynchronousLoadingFrame("读取游戏中");
    EXPECT_EQ(engine.frameSerial(), frames + 1) << "exactly one frame";
    EXPECT_FALSE(engine.isFramePrepared()) << "and it was presented";
    EXPECT_GT(whiteIn(kTitleX, kTitleY, width, height), 20) << "the title at (width - 320, height - 70)";
    // The strip begins 40 pixels above the title and is 40 + height tall, so it reaches down to
    // the title's lower edge and takes in the corner too.
    EXPECT_EQ(whiteIn(kTitleX - 40, kTitleY - 40, 40, 40 + height), 0) << "nothing left of it";
    EXPECT_EQ(whiteIn(kTitleX, kTitleY - 40, width, 40), 0) << "nor above it";
    EXPECT_EQ(whiteIn(0, 0, 200, 200), 0) << "the world is not drawn behind it";
}

TEST_F(SynchronousLoadingFrameTest, NothingAfterAQuitOrOffTheMainThread)
{
    const std::uint64_t frames = engine.frameSerial();
    // Runs before the quit is requested, so that the thread is the ground for this refusal and the
    // quit for the next. The serial is compared with the same start value both times, as neither
    // call may open a frame.
    std::thread([&] { loading().drawSynchronousLoadingFrame("读取游戏中"); }).join();
    EXPECT_EQ(engine.frameSerial(), frames);
    engine.requestQuit();
    loading().drawSynchronousLoadingFrame("读取游戏中");
    EXPECT_EQ(engine.frameSerial(), frames);
}

TEST_F(SynchronousLoadingFrameTest, AFailingDrawIsLoggedAndTheFrameStillPresented)
{
    // Throws in place of a failing text draw. TearDown removes the hook.
    WorldLoading::setSynchronousLoadingDrawHookForTesting([] { throw std::runtime_error("text lost"); });
    const std::uint64_t frames = engine.frameSerial();
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(loading().drawSynchronousLoadingFrame("读取游戏中"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ScriptAPI: synchronous loading display failed"), std::string::npos) << log;
    // The frame was already open when the draw failed. Had the exception skipped the present, the
    // engine would be left with a prepared frame.
    EXPECT_EQ(engine.frameSerial(), frames + 1);
    EXPECT_FALSE(engine.isFramePrepared()) << "the prepared frame went out";
}

}  // namespace
}  // namespace LoadingTest
