// The full-screen video page: a test clip (1 s at 25 frames a second)
// played modally on a fake clock stepped 20 ms a frame, how its run ends,
// the size it takes and what it draws without a video.
#include "../../../ui/components/ComponentLoopFixture.h"

#include "VideoFixtures.h"
#include "menus/system/scenes/VideoPage.h"
#include "ui/element/ElementFlags.h"

#include <filesystem>
#include <string>

namespace VideoPageTests {
namespace {

using namespace ComponentTest;

// A run gives this result at the clip's end, but also when the file is missing or an input cuts
// the clip short, so the tests tell those cases apart by the number of frames drawn.
constexpr std::uint32_t kEnded = VideoPlayer::kVideoEnded;
// The clip shows a picture for 40 ms (25 a second), so each one spans about two loop frames and
// the whole second takes about 50.
constexpr std::uint64_t kStepMs = 20;

class VideoPageTest : public ComponentLoopTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the clip is copied below its folder. A skip here
        // keeps the test body from running, but TearDown still follows, with `page` null.
        ComponentLoopTest::SetUp();
        if (!VideoFixtures::haveTools())
            GTEST_SKIP() << VideoFixtures::kNoToolsReason;
        const std::filesystem::path clip = VideoFixtures::clip("picture.avi");
        ASSERT_FALSE(clip.empty());
        std::filesystem::create_directories(folder / packFolder / "video");
        std::filesystem::copy_file(clip, folder / packFolder / "video/picture.avi",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void TearDown() override
    {
        // Pages close their videos before the engine goes.
        page.reset();
        ComponentLoopTest::TearDown();
    }

    // Runs a new page to its end and leaves it in `page`, so that a test can read its state during
    // the run and afterwards. `action` is where inputs are given, `observer` where drawn pixels
    // are read.
    std::uint32_t play(const std::string& path, FrameAction action = {}, DrawObserver observer = {})
    {
        page = std::make_shared<VideoPage>(path);
        return runLoop(page, [this] { return page->run(); }, kStepMs, std::move(action), std::move(observer));
    }

    std::shared_ptr<VideoPage> page;
};

TEST_F(VideoPageTest, AMissingFileEndsTheRunBeforeAnyFrame)
{
    EXPECT_EQ(play("video\\none.avi"), kEnded);
    // With no file to open, the run is over before its first loop frame, and no video object is
    // left behind.
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(page->video, nullptr);
}

TEST_F(VideoPageTest, TheClipPlaysToItsEndOverTheWholeScreen)
{
    std::vector<std::uint32_t> corners;
    // The corners are copied while frame 2 is on the screen, as the page's picture is gone once
    // the run has ended.
    const std::uint32_t result = play("video\\picture.avi", {}, [&](int frame) {
        if (frame == 2)
            corners = {pixelAt(4, 4), pixelAt(kScreenWidth - 4, kScreenHeight - 4)};
    });
    EXPECT_EQ(result, kEnded);
    // 1000 ms in steps of 20 ms make 50 frames; the bounds leave ten either way for the start and
    // the end of playback.
    EXPECT_GE(frames, 40) << "1 s in 20 ms frames";
    EXPECT_LE(frames, 60);
    // The 4:3 clip fills the 16:9 screen to its corners rather than sitting
    // between black bars.
    ASSERT_EQ(corners.size(), 2u);
    // Kept in proportion, a 4:3 picture would take three quarters of a 16:9 width and leave an
    // eighth black at each side, so a point 4 pixels from the edge would be black.
    for (const std::uint32_t corner : corners)
        EXPECT_FALSE(colourNear(corner, kBlack, 8));
}

TEST_F(VideoPageTest, EscapeConfirmAndCancelEndItAtOnce)
{
    // Either half of an Escape key press is enough by itself. Confirm and cancel go through the UI
    // action dispatch instead of the event queue.
    const struct {
        const char* what;
        std::function<void()> input;
    } cases[] = {
        {"escape down", [this] { queue(inputEvent(AEventType::KeyDown, VideoPlayer::kEscapeScancode)); }},
        {"escape up", [this] { queue(inputEvent(AEventType::KeyUp, VideoPlayer::kEscapeScancode)); }},
        {"confirm", [] { Element::dispatchUIAction(UIAction::Confirm); }},
        {"cancel", [] { Element::dispatchUIAction(UIAction::Cancel); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The input is given in frame 4 and the count stays at 4, so no further frame is drawn
        // after it.
        const std::uint32_t result = play("video\\picture.avi", [&c](int frame) {
            if (frame == 4)
                c.input();
        });
        EXPECT_EQ(result, kEnded);
        EXPECT_EQ(frames, 4);
    }
}

TEST_F(VideoPageTest, AClickOnlyMarksTheRunAndTheVideoGoesOn)
{
    std::uint32_t flagsAfterClick = 0;
    bool runningAfterClick = false;
    const std::uint32_t result = play("video\\picture.avi", [&](int frame) {
        // The pointer is moved first so that the press lands on the page. Press and release fall
        // in different frames, and the state is read at frame 6, when both have been handled.
        if (frame == 3) {
            queue(inputEvent(AEventType::MouseMotion, kMousePointerId, 640, 400));
            queue(inputEvent(AEventType::MouseButtonDown, 1, 640, 400));
        }
        if (frame == 4)
            queue(inputEvent(AEventType::MouseButtonUp, 1, 640, 400));
        if (frame == 6) {
            flagsAfterClick = page->flags;
            runningAfterClick = page->running != 0;
        }
    });
    EXPECT_EQ(flagsAfterClick, ElementFlags::kClicked);
    EXPECT_TRUE(runningAfterClick);
    // The click bit stays in the flags and is joined to the ended bit in the result, so a caller
    // that compares with the ended value alone would miss a clicked run.
    EXPECT_EQ(result, kEnded | ElementFlags::kClicked) << "played to its end";
    EXPECT_GE(frames, 40);
}

TEST_F(VideoPageTest, AQuitEndsTheRunWithTheQuitBit)
{
    const std::uint32_t result = play("video\\picture.avi", [](int frame) {
        if (frame == 3)
            Element::requestQuit();
    });
    // The result is the quit bit alone, without the ended bit, which tells a quit from a finished
    // or skipped clip.
    EXPECT_EQ(result, ElementFlags::kQuit);
    EXPECT_LE(frames, 4);
}

TEST_F(VideoPageTest, ThePageKeepsTheSizeItWasMadeIn)
{
    // A logical screen that follows the window, so that resizing the window changes it.
    engine.shutdown();
    // The fixture's engine is already running, so it is shut down and started again in the other
    // mode; init answers 0 on success.
    ASSERT_EQ(engine.init("video page test", kScreenWidth, kScreenHeight, FullScreenMode::Windowed,
                          FullScreenSolutionMode::MatchWindow, 0),
              0);
    const auto made = std::make_shared<VideoPage>();
    EXPECT_TRUE(made->coversScreen);
    EXPECT_TRUE(made->path.empty());
    EXPECT_EQ((Rect{made->x, made->y, made->w, made->h}), (Rect{0, 0, kScreenWidth, kScreenHeight}));

    // The window shrinks while a page plays: the engine announces the new
    // size, the running tree is laid out again, and the page stays as it was.
    Rect during;
    int logicalWidth = 0;
    int logicalHeight = 0;
    // The resize is asked for in frame 2 and the sizes are read in frame 6, which gives the window
    // event time to arrive. exitLoop(0) then ends the run long before the clip does, hence the
    // result 0.
    const std::uint32_t result = play("video\\picture.avi", [&](int frame) {
        if (frame == 2) {
            int count = 0;
            SDL_Window** windows = SDL_GetWindows(&count);
            if (windows && count > 0)
                SDL_SetWindowSize(windows[0], 800, 600);
            // SDL hands the window array to the caller, who frees it; the windows themselves stay
            // with the engine.
            SDL_free(windows);
        }
        if (frame == 6) {
            during = Rect{page->x, page->y, page->w, page->h};
            engine.getLogicalSize(logicalWidth, logicalHeight);
            page->exitLoop(0);
        }
    });
    EXPECT_EQ(result, 0u);
    // Shows that the logical size really changed; without that, the checks on the page's size
    // would pass for no reason.
    EXPECT_NE((Rect{0, 0, logicalWidth, logicalHeight}), (Rect{0, 0, kScreenWidth, kScreenHeight}));
    EXPECT_EQ(during, (Rect{0, 0, kScreenWidth, kScreenHeight}));
    // `made` is not in the running tree and missed the announced change, so the relayout is called
    // on it by hand.
    made->relayoutTree(logicalWidth, logicalHeight);
    EXPECT_EQ((Rect{made->x, made->y, made->w, made->h}), (Rect{0, 0, kScreenWidth, kScreenHeight}));
    // A page made after the change takes the new size.
    const auto later = std::make_shared<VideoPage>();
    EXPECT_EQ((Rect{later->x, later->y, later->w, later->h}), (Rect{0, 0, logicalWidth, logicalHeight}));
}

TEST_F(VideoPageTest, WithoutAVideoItDrawsTheWholeScreenBlack)
{
    const auto blank = std::make_shared<VideoPage>();
    beginFrame();
    // The screen is made white first, so that black pixels can come from nowhere but the page's
    // own draw.
    engine.fillRect(0, 0, kScreenWidth, kScreenHeight, 255, 255, 255, 255);
    blank->draw();
    for (const auto& [px, py] : {std::pair{0, 0}, std::pair{kScreenWidth - 1, kScreenHeight - 1}, std::pair{640, 360}})
        EXPECT_TRUE(colourNear(pixelAt(px, py), kBlack, 0)) << px << "," << py;
}

}  // namespace
}  // namespace VideoPageTests
