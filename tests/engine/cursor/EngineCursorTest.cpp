// The pack's mouse pointer on a running engine: colour cursors animated with
// engine time, the engine-drawn cursor at the mouse, hiding and showing, and
// building the cursor from a sprite through the facade.
#include "engine/Engine.h"

#include "EngineImageFixture.h"
#include "FakeClock.h"
#include "image/PictureFixtures.h"

#include <SDL3/SDL.h>

#include <thread>

namespace {

using EngineTest::EngineImageTest;
using EngineTest::FakeClock;
using EngineTest::kBlue;
using EngineTest::kClear;
using EngineTest::kGreen;
using EngineTest::kRed;
using EngineTest::kWhite;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Fixture for the pointer tests. A test builds a frame set with frameSet, hands it to the engine
// with setCursorFrames, moves time with the fake clock and calls updateCursor. SDL_GetCursor then
// tells which frame is installed, because each frame owns a cursor handle of its own; the drawn
// cursor is checked by colour instead.
class EngineCursorTest : public EngineImageTest {
protected:
    // One 2 x 2 frame of each colour.
    CursorFrameSet frameSet(const std::vector<std::uint32_t>& colours, std::int32_t interval)
    {
        // Every frame carries the same picture twice: as an SDL cursor for the system to show, and
        // as an image the engine can draw itself when the system cursor is off.
        CursorFrameSet set;
        set.interval = interval;
        for (std::uint32_t colour : colours) {
            const std::vector<std::uint32_t> pixels(4, colour);
            CursorFrame frame;
            // The hot spot is the top left pixel, so a drawn frame starts exactly at the mouse
            // position.
            frame.cursor = engine.createCursorFromPixelData(pixels.data(), 2, 2, 0, 0);
            frame.image = imageOf(pixels, 2, 2);
            // Not an ASSERT, because googletest's fatal checks can only be used in functions
            // returning void.
            EXPECT_TRUE(frame.cursor);
            set.frames.push_back(frame);
        }
        return set;
    }

    // Where the platform says the mouse is; the engine reads it at its next poll.
    void moveMouse(float x, float y)
    {
        // Zeroed first, so the fields not set below hold no leftover values.
        SDL_Event event{};
        event.type = SDL_EVENT_MOUSE_MOTION;
        event.motion.windowID = SDL_GetWindowID(EngineTest::engineWindow());
        event.motion.x = x;
        event.motion.y = y;
        // This only queues the event. A failing ASSERT here leaves the helper, not the test that
        // called it.
        ASSERT_TRUE(SDL_PushEvent(&event));
    }

    // Engine time in milliseconds, moved by hand so that the expected frame can be worked out
    // beforehand.
    FakeClock clock;
};

TEST_F(EngineCursorTest, ColourCursorsFollowEngineTime)
{
    const CursorFrameSet set = frameSet({kRed, kGreen, kBlue, kWhite}, 100);
    // Installing a set shows its first frame at once, without waiting for updateCursor.
    engine.setCursorFrames(&set);
    EXPECT_EQ(SDL_GetCursor(), set.frames[0].cursor.get());

    // Restarts engine time, so the next advance gives 1350 ms: 1350 / 100 is 13, and 13 mod 4 is
    // frame 1.
    engine.resetTicks();
    clock.advance(1350);
    engine.updateCursor();
    EXPECT_EQ(SDL_GetCursor(), set.frames[1].cursor.get());
    clock.advance(900);  // 2250 ms: 22 mod 4
    engine.updateCursor();
    EXPECT_EQ(SDL_GetCursor(), set.frames[2].cursor.get());

    // Without an interval the first frame stays.
    const CursorFrameSet still = frameSet({kGreen, kBlue}, 0);
    // An interval of 0 cannot be divided by, so the time that passes next must not matter.
    engine.setCursorFrames(&still);
    clock.advance(1234);
    engine.updateCursor();
    EXPECT_EQ(SDL_GetCursor(), still.frames[0].cursor.get());

    // No set: the system's own arrow.
    engine.setCursorFrames(nullptr);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
}

TEST_F(EngineCursorTest, AHiddenCursorStaysHiddenUntilShown)
{
    const CursorFrameSet set = frameSet({kRed, kGreen}, 100);
    engine.setCursorFrames(&set);
    engine.resetTicks();
    clock.advance(100);
    engine.updateCursor();
    // Fatal, because the restart at frame 0 checked at the end proves nothing unless frame 1 was
    // reached first.
    ASSERT_EQ(SDL_GetCursor(), set.frames[1].cursor.get());

    engine.hideCursor();
    EXPECT_FALSE(engine.isCursorShown());
    EXPECT_FALSE(SDL_CursorVisible());
    // Enabled and shown are separate states: enabling the cursor must not undo the hiding.
    engine.setCursorEnabled(true);
    EXPECT_FALSE(SDL_CursorVisible());
    engine.updateCursor();  // does nothing while hidden
    // Time still selects frame 1, but while hidden neither frame may be installed.
    EXPECT_NE(SDL_GetCursor(), set.frames[0].cursor.get());
    EXPECT_NE(SDL_GetCursor(), set.frames[1].cursor.get());

    // Hiding forgot the current frame: showing starts at frame 0.
    engine.showCursor();
    EXPECT_TRUE(engine.isCursorShown());
    EXPECT_TRUE(SDL_CursorVisible());
    // Engine time is still 100 ms, which would select frame 1. Frame 0 shows that the choice
    // starts over and does not come from the clock.
    EXPECT_EQ(SDL_GetCursor(), set.frames[0].cursor.get());
}

TEST_F(EngineCursorTest, ADisabledCursorIsDrawnAtTheMouseInsteadOfShown)
{
    const CursorFrameSet set = frameSet({kRed, kGreen}, 100);
    engine.setCursorFrames(&set);
    // Disabling turns the system cursor off and hands the pointer to the engine's own drawing.
    engine.setCursorEnabled(false);
    EXPECT_FALSE(engine.isCursorEnabled());
    EXPECT_FALSE(SDL_CursorVisible());
    engine.showCursor();
    EXPECT_FALSE(SDL_CursorVisible());  // the engine keeps drawing instead

    // Queued before the frame is prepared, so the new position is known by the time the cursor is
    // drawn.
    moveMouse(50.0f, 60.0f);
    ASSERT_TRUE(engine.prepareFrame());
    engine.resetTicks();
    clock.advance(100);
    // Drawn into the frame prepared above. At 100 ms the index is 1, so the pointer must be green;
    // red would mean that the frame did not advance.
    engine.updateCursor();
    EXPECT_EQ(pixelAt(50, 60), kGreen);
    EXPECT_EQ(pixelAt(51, 61), kGreen);
    // The 2 x 2 picture covers x 50 to 51 and y 60 to 61, so this pixel is just past its corner
    // and keeps the background.
    EXPECT_EQ(pixelAt(52, 62), kClear);

    // Presented frames carry it into the window.
    engine.present();
    EXPECT_EQ(EngineTest::readPixel(50, 60), kGreen);
}

TEST_F(EngineCursorTest, CursorPicturesAreCheckedBeforeUse)
{
    SurfaceHandle surface = engine.createCursorSurfaceFromPixelData(std::vector<std::uint32_t>(6, kRed).data(), 3, 2);
    ASSERT_TRUE(surface);  // a copy: the temporary pixels above are gone already
    // The hot spot must lie inside the picture. For 3 x 2 pixels x runs from 0 to 2 and y from 0
    // to 1, so (2, 1) is the last one accepted, and 3 or 2 is already one too far.
    EXPECT_TRUE(engine.createCursorImageFromSurface(surface.get(), 2, 1));
    EXPECT_FALSE(engine.createCursorImageFromSurface(surface.get(), 3, 0));
    EXPECT_FALSE(engine.createCursorImageFromSurface(surface.get(), 0, 2));
    EXPECT_FALSE(engine.createCursorImageFromSurface(surface.get(), -1, 0));
    EXPECT_FALSE(engine.createCursorImageFromSurface(nullptr, 0, 0));
    EXPECT_FALSE(engine.createCursorSurfaceFromPixelData(nullptr, 2, 2));
    const std::uint32_t pixel = kRed;
    EXPECT_FALSE(engine.createCursorSurfaceFromPixelData(&pixel, 0, 1));
    // Has to be refused by its dimensions alone: there is a single pixel behind the pointer, and
    // copying 8193 x 8193 would read far beyond it.
    EXPECT_FALSE(engine.createCursorSurfaceFromPixelData(&pixel, 8193, 8193));

    const PictureFixtures::Bytes png = PictureFixtures::encodePng(PictureFixtures::makeGradient(4, 4));
    // The same edge for an encoded picture: (3, 3) is the last pixel of 4 x 4.
    EXPECT_TRUE(engine.createCursorFromMem(png.data(), int(png.size()), 3, 3));
    // A third of the bytes is a truncated PNG, which must give no cursor.
    EXPECT_FALSE(engine.createCursorFromMem(png.data(), int(png.size()) / 3, 0, 0));
}

// The facade builds the cursor from a sprite.
class EngineCursorAnimationTest : public testing::Test {
protected:
    // The engine is one shared instance, so each test starts it here and shuts it down in
    // TearDown. A failed ASSERT in SetUp skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_EQ(engine.init("cursor test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
    }
    void TearDown() override { engine.shutdown(); }

    // Two frames: an encoded PNG and raw pixels.
    static IMPImagePtr cursorSprite()
    {
        auto sprite = std::make_shared<IMPImage>();
        sprite->interval = 120;
        IMPFrame encoded;
        encoded.encodedBytes = PictureFixtures::encodePng(PictureFixtures::makeGradient(5, 4));
        encoded.encodedSize = std::int32_t(encoded.encodedBytes.size());
        // The raw frame has to agree with itself: 6 pixels for 3 x 2.
        IMPFrame raw;
        raw.pixels.assign(6, kBlue);
        raw.width = 3;
        raw.height = 2;
        sprite->frames = {encoded, raw};
        return sprite;
    }

    Engine& engine = Engine::getInstance();
};

TEST_F(EngineCursorAnimationTest, ASharedSpriteKeepsItsFramesForItsOtherUsers)
{
    const IMPImagePtr sprite = cursorSprite();
    // Remembered before the call, since the test is about the sprite being the same afterwards.
    const std::size_t encodedBytes = sprite->frames[0].encodedBytes.size();
    engine.setCursorAnimation(sprite);
    SDL_Cursor* installed = SDL_GetCursor();
    // Anything but the default arrow shows that the sprite's cursor was really built, so the
    // unchanged frames below are not just the result of nothing having happened.
    EXPECT_NE(installed, SDL_GetDefaultCursor());
    EXPECT_NE(installed, nullptr);

    EXPECT_EQ(sprite->frames[0].encodedBytes.size(), encodedBytes);
    EXPECT_EQ(sprite->frames[0].encodedSize, std::int32_t(encodedBytes));
    EXPECT_EQ(sprite->frames[1].pixels.size(), 6u);
    EXPECT_EQ(sprite->frames[1].width, 3);
    EXPECT_EQ(sprite->frames[1].height, 2);

    // An empty sprite while shown and enabled: the system's arrow again.
    engine.setCursorAnimation(nullptr);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
}

TEST_F(EngineCursorAnimationTest, OnlyTheMainThreadBuildsCursors)
{
    engine.setCursorAnimation(cursorSprite());
    // On the main thread an empty sprite brings back the system's arrow. Finding this same cursor
    // afterwards therefore shows that the other thread's call had no effect.
    SDL_Cursor* before = SDL_GetCursor();
    CaptureStderr();
    // Joined at once, so the call has finished before the log and the cursor are read.
    std::thread([this] { engine.setCursorAnimation(nullptr); }).join();
    EXPECT_NE(GetCapturedStderr().find("Engine: mouse cursor images must be created on the SDL main thread\n"),
              std::string::npos);
    EXPECT_EQ(SDL_GetCursor(), before);
}

}  // namespace
