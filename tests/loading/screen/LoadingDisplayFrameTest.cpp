// The loading screen's keep-alive step during a commit: when it opens a
// frame, what a quit, a close and size changes leave in the display, its
// wait in the background and the title's pace.
#include "LoadingScreenFixture.h"

#include "loading/screen/LoadingDisplayFrame.h"

#include <optional>
#include <vector>

namespace LoadingTest {

// Calls loadingDisplayFrame directly, with no runner and no task behind it, so whatever a window
// event asks for has to be read from display.completion or from the engine.
class LoadingDisplayFrameTest : public LoadingScreenTest {};

TEST_F(LoadingDisplayFrameTest, OpensAFrameOnlyInTheForegroundAndAtLeast16MsAfterTheLastPresent)
{
    struct Case {
        // Signed, so that a case can also place the last present ahead of the current time.
        std::int64_t sinceLastPresent;
        bool frame;
    };
    for (const Case c : {Case{16, true}, Case{40, true}, Case{15, false}, Case{0, false}, Case{-20, false}}) {
        SCOPED_TRACE(c.sinceLastPresent);
        LoadingSteps::LoadingDisplay display = colouredDisplay();
        int callbacks = 0;
        display.progress = [&] { ++callbacks; };
        const std::uint64_t now = engine.getTicks();
        // The subtraction is unsigned and wraps on purpose: for -20 the cast gives 2^64 - 20, and
        // now minus that is now + 20. A last present in the future counts as too recent, so no
        // frame opens.
        display.lastPresent = now - static_cast<std::uint64_t>(c.sinceLastPresent);
        const std::uint64_t lastPresent = display.lastPresent;
        const std::uint64_t serial = engine.frameSerial();
        // The events are taken with or without a frame.
        pushPlatformEvent(SDL_EVENT_WINDOW_CLOSE_REQUESTED);

        EXPECT_TRUE(LoadingSteps::loadingDisplayFrame(display));
        EXPECT_EQ(callbacks, c.frame ? 1 : 0);
        EXPECT_EQ(engine.frameSerial(), serial + (c.frame ? 1 : 0));
        EXPECT_EQ(display.lastPresent, c.frame ? now : lastPresent);
        EXPECT_FALSE(engine.isFramePrepared()) << "an opened frame is presented";
        EXPECT_TRUE(display.completion.closeRequested);
        EXPECT_FALSE(display.completion.terminationRequested);
        EXPECT_FALSE(engine.isQuitRequested()) << "a close request is no quit";
        // A call that comes too early returns at once without pausing. This differs from
        // runLoadingFrame, which sleeps off the rest of the 16 ms.
        EXPECT_TRUE(sleeps.take().empty());
        if (c.frame) {
            EXPECT_EQ(titleCorner(), kTitleColours[0]);
            EXPECT_EQ(shownAt(0, 0), kRed);
        }
    }
}

TEST_F(LoadingDisplayFrameTest, AQuitEventEndsTheCallWithFalseAfterClosingTheFrameItOpened)
{
    LoadingSteps::LoadingDisplay display = colouredDisplay();
    int callbacks = 0;
    display.progress = [&] { ++callbacks; };
    // Makes a frame due, so that the quit meets a frame that is already open.
    world->clock().advance(16);
    const std::uint64_t serial = engine.frameSerial();
    // The quit is delivered by the poll inside the call and not before it. One callback and a
    // serial one higher show that the frame was opened before the quit was seen, and that it still
    // had to be closed.
    arriveDuringNextPoll(gameEvent(AEventType::Quit));

    EXPECT_FALSE(LoadingSteps::loadingDisplayFrame(display));
    EXPECT_TRUE(display.completion.terminationRequested);
    EXPECT_TRUE(engine.isQuitRequested());
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(engine.frameSerial(), serial + 1);
    EXPECT_FALSE(engine.isFramePrepared()) << "the opened frame was presented (showing nothing, as quitting)";

    // Every later call answers false at once.
    EXPECT_FALSE(LoadingSteps::loadingDisplayFrame(display));
    EXPECT_TRUE(sleeps.asked().empty());
}

TEST_F(LoadingDisplayFrameTest, AQuitRequestedElsewhereAlsoEndsTheCall)
{
    LoadingSteps::LoadingDisplay display = colouredDisplay();
    // No Quit event is queued here by the test. The engine's own quit state has to be enough to
    // end the call and to mark the completion.
    engine.requestQuit();
    EXPECT_FALSE(LoadingSteps::loadingDisplayFrame(display));
    EXPECT_TRUE(display.completion.terminationRequested);
}

TEST_F(LoadingDisplayFrameTest, OnlyTheLastOfTwoSizeChangesIsKept)
{
    LoadingSteps::LoadingDisplay display = colouredDisplay();
    world->clock().advance(16);
    // The ids 21 and 22 serve to tell the two events apart. The display has room for one pending
    // change, so the later one replaces the earlier.
    arriveDuringNextPoll(gameEvent(AEventType::LogicalSizeChanged, 21));
    arriveDuringNextPoll(gameEvent(AEventType::LogicalSizeChanged, 22));
    pushKeyAndClick();
    EXPECT_TRUE(LoadingSteps::loadingDisplayFrame(display));
    ASSERT_TRUE(display.hasPendingSizeChange);
    EXPECT_EQ(display.pendingSizeChange.id, 22u);
    EXPECT_FALSE(display.completion.closeRequested);
    EXPECT_EQ(engine.getQueuedEventCount(), 0) << "the key and the click are dropped";
}

TEST_F(LoadingDisplayFrameTest, InTheBackgroundItSleepsIn16MsStepsUntilTheForegroundOrAQuit)
{
    struct Case {
        const char* name;
        bool quit;  // a quit arrives during the wait, else the foreground comes back
    };
    for (const Case c : {Case{"foreground", false}, Case{"quit", true}}) {
        SCOPED_TRACE(c.name);
        LoadingSteps::LoadingDisplay display = colouredDisplay();
        world->clock().advance(16);
        ASSERT_TRUE(LoadingSteps::loadingDisplayFrame(display));
        ASSERT_EQ(titleCorner(), kTitleColours[0]);
        // Forgets the pauses up to here, so that the list checked below holds just those of the
        // wait.
        sleeps.take();

        pushLifecycleEvent(SDL_EVENT_DID_ENTER_BACKGROUND);
        // Green takes the place of the red background already on the screen. A present during the
        // wait would turn the pixel at (0, 0) green.
        display.background = solid(0x00FF00u, 2, 2);
        int callbacks = 0;
        display.progress = [&] { ++callbacks; };
        // The call under test does not return while the wait lasts, so the test can act only from
        // inside its sleeps. Each sleep moves the clock on by 16 ms, and the third one delivers
        // the event that ends the wait.
        sleeps.setAction([&](std::uint32_t) {
            world->clock().advance(16);
            // The pause being asked for is already in the list at this point: the size is 1, 2 and
            // then 3, and the event sent at 3 ends the wait after exactly three sleeps.
            if (sleeps.asked().size() != 3)
                return;
            if (c.quit)
                arriveDuringNextPoll(gameEvent(AEventType::Quit));
            else
                pushLifecycleEvent(SDL_EVENT_DID_ENTER_FOREGROUND);
        });

        EXPECT_EQ(LoadingSteps::loadingDisplayFrame(display), !c.quit);
        // The action refers to variables of this loop pass, so it must be gone before they are.
        sleeps.setAction({});
        EXPECT_EQ(sleeps.take(), (std::vector<std::uint32_t>{16, 16, 16}));
        EXPECT_EQ(display.completion.terminationRequested, c.quit);
        // This holds for the return to the foreground too: 48 ms have passed by then, yet the call
        // ends without opening a frame and leaves that to the next call.
        EXPECT_EQ(callbacks, 0) << "no frame opens in the background";
        EXPECT_EQ(shownAt(0, 0), kRed) << "nothing was presented";
        EXPECT_EQ(titleCorner(), kTitleColours[0]);

        // The engine is shared by both cases. The quit request is dropped and the foreground event
        // is pumped through, so that the next case does not start quitting or in the background.
        engine.clearQuitRequest();
        pushLifecycleEvent(SDL_EVENT_DID_ENTER_FOREGROUND);
        engine.pumpEvents();
    }
}

TEST_F(LoadingDisplayFrameTest, EachOfTheFourTitleImagesStaysAtLeast101Ms)
{
    LoadingSteps::LoadingDisplay display = colouredDisplay();
    const std::uint64_t start = engine.getTicks();
    // The start time is the first entry, so that the first image's stay is measured as well. Five
    // entries therefore mean four changes.
    std::vector<std::uint64_t> changes{start};
    std::vector<std::size_t> indices;
    // Steps of 1 ms make the measured stays exact to the millisecond. The limit of 600 calls ends
    // the loop if the title stops moving.
    for (int call = 0; call < 600 && changes.size() < 5; ++call) {
        world->clock().advance(1);
        const std::size_t before = display.titleIndex;
        ASSERT_TRUE(LoadingSteps::loadingDisplayFrame(display));
        if (display.titleIndex != before) {
            changes.push_back(engine.getTicks());
            indices.push_back(display.titleIndex);
            EXPECT_EQ(titleCorner(), kTitleColours[display.titleIndex]);
        }
    }
    ASSERT_EQ(changes.size(), 5u);
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_GE(changes[i] - changes[i - 1], 101u) << "image " << indices[i - 1];
    EXPECT_EQ(indices, (std::vector<std::size_t>{1, 2, 3, 0}));
    // Four stays of 101 ms add up to 404 ms. If the title moved only on frames exactly 16 ms
    // apart, the changes would come at 112, 224, 336 and 448 ms, which is still below the bound.
    EXPECT_LT(changes.back() - start, 500u) << "a little over 400 ms for the four";
}

}  // namespace LoadingTest
