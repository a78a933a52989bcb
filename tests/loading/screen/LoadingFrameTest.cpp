// The loading screen's frame while the task prepares on a real runner: what
// window events become on the runner and in the display, what reaches the
// screen, the title's animation and the frame pacing.
#include "LoadingScreenFixture.h"

#include "loading/screen/LoadingFrame.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace LoadingTest {

// Runs runLoadingFrame through a real runner whose task is held back until finish() is called, so
// a test can make as many passes as it likes while the load is still under way. Requests can then
// be checked on the runner during the load and in the completion after it.
class LoadingFrameTest : public LoadingScreenTest {
protected:
    // One frame as the task's loop runs it: through the runner's poll.
    bool pollFrame(GatedTask& task, LoadingSteps::LoadingDisplay& display)
    {
        // The answer is the poll's own and stays false while the task has not finished. The
        // display is captured by reference, so what a pass changes in it is there for the next
        // pass and for the test.
        return task.runner().poll(
            [&display](GameLoading::ExclusiveLoadingRunner& runner) { LoadingSteps::runLoadingFrame(display, runner); },
            {}, {});
    }
};

TEST_F(LoadingFrameTest, WindowEventsBecomeRequestsOnTheRunnerOrThePendingSizeChange)
{
    struct Case {
        std::string name;
        // Left empty by the cases that put their events straight into the engine's queue, hence
        // the check before it is called.
        std::function<void(Engine&)> beforeFrame;  // platform events, a quit request
        std::vector<AEvent> queuedByGame;                     // records in the queue the frame drains
        bool close;
        bool termination;  // also cancellation and the engine's quit request
        std::optional<std::uint64_t> pendingSize;
    };
    const std::vector<Case> cases{
        {"window close", [](Engine&) { pushPlatformEvent(SDL_EVENT_WINDOW_CLOSE_REQUESTED); }, {}, true,
         false, std::nullopt},
        {"quit event", {}, {gameEvent(AEventType::Quit)}, false, true, std::nullopt},
        {"quit requested before the frame", [](Engine& running) { running.requestQuit(); }, {}, false,
         true, std::nullopt},
        {"three size changes",
         {},
         {gameEvent(AEventType::LogicalSizeChanged, 11), gameEvent(AEventType::LogicalSizeChanged, 12),
          gameEvent(AEventType::LogicalSizeChanged, 13)},
         false,
         false,
         13},
        {"key and click", [](Engine&) { pushKeyAndClick(); }, {}, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new task and display for each case, so that a close or quit noted by one runner cannot
        // be taken for the next case's result.
        GatedTask task;
        LoadingSteps::LoadingDisplay display = colouredDisplay();
        int queuedAtHook = 0;
        // The records are pushed once the frame has begun and before it drains the queue, so this
        // same pass must handle them. The count is taken after the pushes and therefore covers
        // both ways in: platform events and records pushed here.
        onFrameBegin([&](Engine* frameEngine) {
            for (const AEvent& event : c.queuedByGame)
                frameEngine->pushEvent(event);
            queuedAtHook = frameEngine->getQueuedEventCount();
        });
        if (c.beforeFrame)
            c.beforeFrame(engine);

        EXPECT_FALSE(pollFrame(task, display)) << "the task is still waiting";
        GameLoading::ExclusiveLoadingRunner& runner = task.runner();
        EXPECT_EQ(runner.isCloseRequested(), c.close);
        EXPECT_EQ(runner.isTerminationRequested(), c.termination);
        // A close request is merely noted and the load runs on. A quit also sets the cancellation
        // that the task can see.
        EXPECT_EQ(runner.isCancellationRequested(), c.termination) << "only a quit cancels the load";
        EXPECT_EQ(engine.isQuitRequested(), c.termination);
        EXPECT_FALSE(runner.isWorkerDone()) << "the frame never waits for the task";
        EXPECT_EQ(display.hasPendingSizeChange, c.pendingSize.has_value());
        if (c.pendingSize) {
            EXPECT_EQ(display.pendingSizeChange.id, *c.pendingSize) << "the last change is kept";
        }
        EXPECT_GT(queuedAtHook, 0) << "the events had arrived by the frame-begin hook";
        EXPECT_EQ(engine.getQueuedEventCount(), 0) << "the frame drains the queue";

        // Nothing is left for the world: its next pump sees no event.
        std::vector<std::uint32_t> seen;
        // The observer writes into a local list, so it is taken off again straight after the pump.
        Element::setEventObserverHook([&seen](const AEvent& event, Engine*) { seen.push_back(event.type); });
        world->game().pumpEvents();
        Element::setEventObserverHook({});
        EXPECT_TRUE(seen.empty());

        const GameLoading::ExclusiveLoadingCompletion& completion = task.finish();
        // The requests seen on the runner must also arrive in the completion, which is what
        // remains to be read once the task is over.
        EXPECT_EQ(completion.closeRequested, c.close);
        EXPECT_EQ(completion.terminationRequested, c.termination);
        // The window close case must succeed like the size changes and the key: of the five cases,
        // the two with a quit alone end without success.
        EXPECT_EQ(completion.result.succeeded(), !c.termination) << "the task saw the cancellation or ran on";
        // The quit state belongs to the engine and not to the runner, so it would otherwise carry
        // over into the next case.
        engine.clearQuitRequest();
    }
}

TEST_F(LoadingFrameTest, TheProgressStepComesFirstThenTheFramePreparationAndTheFrameBeginHook)
{
    GatedTask task;
    LoadingSteps::LoadingDisplay display = colouredDisplay();
    std::vector<std::string> calls;
    // Both entries carry the frame serial at the moment of the call, so the list shows on which
    // side of the frame's opening each one ran as well as their order. With a serial of 7 before
    // the pass it reads "progress 7", "hook 8".
    display.progress = [&] { calls.push_back("progress " + std::to_string(engine.frameSerial())); };
    onFrameBegin([&](Engine* frameEngine) {
        EXPECT_EQ(frameEngine, &engine);
        calls.push_back("hook " + std::to_string(engine.frameSerial()));
    });
    const std::uint64_t serial = engine.frameSerial();
    pollFrame(task, display);
    EXPECT_EQ(calls, (std::vector<std::string>{"progress " + std::to_string(serial),
                                               "hook " + std::to_string(serial + 1)}));
}

TEST_F(LoadingFrameTest, InTheForegroundTheBackgroundFillsTheScreenAndTheTitleSitsAboveTheBottomRight)
{
    GatedTask task;
    LoadingSteps::LoadingDisplay display = colouredDisplay();
    world->clock().advance(16);
    pollFrame(task, display);
    EXPECT_EQ(shownAt(0, 0), kRed);
    // The two opposite corners stand for the whole screen. The title's rectangle is then probed on
    // both sides of its edges: kTitleX + kTitleWidth - 1 is its last column and kTitleX +
    // kTitleWidth the first one past it.
    EXPECT_EQ(shownAt(kWidth - 1, kHeight - 1), kRed);
    EXPECT_EQ(shownAt(kTitleX, kTitleY), kTitleColours[0]);
    EXPECT_EQ(shownAt(kTitleX + kTitleWidth - 1, kTitleY + kTitleHeight - 1), kTitleColours[0]);
    EXPECT_EQ(shownAt(kTitleX - 1, kTitleY), kRed);
    EXPECT_EQ(shownAt(kTitleX, kTitleY - 1), kRed);
    EXPECT_EQ(shownAt(kTitleX + kTitleWidth, kTitleY + kTitleHeight), kRed) << "the title keeps its own size";
    EXPECT_EQ(display.lastPresent, engine.getTicks());

    // Without title images only the background is drawn.
    display.titleImages.clear();
    world->clock().advance(16);
    pollFrame(task, display);
    // The place where the title was shows the background again, so the second frame was painted
    // over the first.
    EXPECT_EQ(titleCorner(), kRed);
}

TEST_F(LoadingFrameTest, InTheBackgroundNothingIsDrawnOrPresentedAndEachPassSleeps16Ms)
{
    GatedTask task;
    LoadingSteps::LoadingDisplay display = colouredDisplay();
    world->clock().advance(16);
    pollFrame(task, display);
    ASSERT_EQ(titleCorner(), kTitleColours[0]);
    sleeps.take();

    pushLifecycleEvent(SDL_EVENT_DID_ENTER_BACKGROUND);
    // Both changes would be visible after a draw: the red would turn green and the title would be
    // gone.
    display.background = solid(0x00FF00u, 2, 2);
    display.titleImages.clear();
    const std::uint64_t presented = display.lastPresent;
    int progressCalls = 0;
    display.progress = [&] { ++progressCalls; };
    for (int pass = 0; pass < 3; ++pass) {
        // 200 ms is more than the 16 ms between frames and the 100 ms of a title step, so neither
        // can be what holds the drawing back. The pauses seen below come from being in the
        // background.
        world->clock().advance(200);
        EXPECT_FALSE(pollFrame(task, display));
    }
    // One sleep for each pass: the frame returns after its pause and does not stay inside until
    // the foreground comes back, as loadingDisplayFrame does. The runner's loop keeps control
    // between passes.
    EXPECT_EQ(sleeps.take(), (std::vector<std::uint32_t>{16, 16, 16}));
    // Here the progress step runs in the background too, while loadingDisplayFrame leaves its
    // callback alone there.
    EXPECT_EQ(progressCalls, 3) << "the task's progress still runs";
    EXPECT_EQ(display.lastPresent, presented);
    EXPECT_EQ(shownAt(0, 0), kRed) << "the screen is as the last present left it";
    EXPECT_EQ(titleCorner(), kTitleColours[0]);
    EXPECT_FALSE(engine.isFramePrepared());
}

TEST_F(LoadingFrameTest, TheTitleMovesOnAtTheFirstPassPast100MsAndWrapsAfterTheFourthImage)
{
    GatedTask task;
    LoadingSteps::LoadingDisplay display = colouredDisplay();
    std::vector<int> changes;  // the passes at which the title changed
    std::vector<std::size_t> indices;
    std::size_t shown = display.titleIndex;
    // Thirty passes are 480 ms, enough for the fourth change at pass 28, or 448 ms, and too short
    // for a fifth.
    for (int pass = 1; pass <= 30; ++pass) {
        world->clock().advance(16);
        pollFrame(task, display);
        if (display.titleIndex != shown) {
            changes.push_back(pass);
            indices.push_back(display.titleIndex);
            EXPECT_EQ(titleCorner(), kTitleColours[display.titleIndex]) << "pass " << pass;
            shown = display.titleIndex;
        }
    }
    // 7 x 16 = 112 ms is the first time past 100 ms after each change.
    EXPECT_EQ(changes, (std::vector<int>{7, 14, 21, 28}));
    EXPECT_EQ(indices, (std::vector<std::size_t>{1, 2, 3, 0}));
    EXPECT_TRUE(sleeps.asked().empty()) << "frames 16 ms apart need no pause";

    // Exactly 100 ms is not yet more than 100 ms.
    display.lastTitleStep = 5000;
    // Called directly with a made-up time, since passes of 16 ms never land on exactly 100 ms.
    display.stepTitle(5100);
    EXPECT_EQ(display.titleIndex, 0u);
    display.stepTitle(5101);
    EXPECT_EQ(display.titleIndex, 1u);
    // The step restarts from the time it was given and does not add 100 to the old one, so
    // lateness is not made up. That is why the changes above lie seven passes apart: counting from
    // multiples of 100 ms would give passes 7, 13, 19 and 26.
    EXPECT_EQ(display.lastTitleStep, 5101u);
}

TEST_F(LoadingFrameTest, PacingKeepsPresentedFramesAtLeast16MsApart)
{
    struct Case {
        std::int64_t sinceLastPresent;  // now - last present
        // Empty when no pause is due: a pause of zero is not passed on to the sleep at all.
        std::vector<std::uint32_t> sleeps;
    };
    const std::vector<Case> cases{
        {5, {11}}, {15, {1}}, {16, {}}, {40, {}}, {0, {16}}, {-30, {16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceLastPresent);
        GatedTask task;
        LoadingSteps::LoadingDisplay display = colouredDisplay();
        // For -30 the unsigned value wraps and puts the last present 30 ms after now, as in a
        // clock that went back.
        display.lastPresent = engine.getTicks() - static_cast<std::uint64_t>(c.sinceLastPresent);
        sleeps.take();
        pollFrame(task, display);
        // The pause is what is left of 16 ms: 16 - 5 = 11, and nothing from 16 on. For -30 the
        // plain sum would be 46, but the pause is capped at 16, so a wrong time cannot stall the
        // screen for longer than one frame.
        EXPECT_EQ(sleeps.take(), c.sleeps);
        EXPECT_EQ(titleCorner(), kTitleColours[0]) << "the frame is presented after its pause";
    }
    EXPECT_EQ(LoadingSteps::loadingFramePause(1000, 1005), 11u);
    EXPECT_EQ(LoadingSteps::loadingFramePause(1000, 1016), 0u);
    EXPECT_EQ(LoadingSteps::loadingFramePause(1000, 1000), 16u);
    // The arguments are the last present and the current time. A plain unsigned 970 - 1000 would
    // wrap to a huge number and look like a frame long overdue, with no pause, so this order of
    // times needs its own treatment.
    EXPECT_EQ(LoadingSteps::loadingFramePause(1000, 970), 16u);
}

TEST_F(LoadingFrameTest, WhileTheCancelledTaskWindsDownAfterAQuitEachPassSleepsAndNothingIsShown)
{
    GatedTask task;
    LoadingSteps::LoadingDisplay display = colouredDisplay();
    world->clock().advance(16);
    pollFrame(task, display);
    ASSERT_EQ(titleCorner(), kTitleColours[0]);
    sleeps.take();

    display.background = solid(0x00FF00u, 2, 2);
    // The quit comes in after the frame has begun, so this pass has to give up a frame it already
    // started.
    onFrameBegin([](Engine* frameEngine) { frameEngine->pushEvent(gameEvent(AEventType::Quit)); });
    world->clock().advance(16);
    EXPECT_FALSE(pollFrame(task, display));
    // Taken off so that the later passes add no further quit. They must stay quiet because of the
    // first one.
    onFrameBegin({});
    // Read after the pass with the quit, so the comparison below concerns just the three passes
    // that follow.
    const std::uint64_t presented = display.lastPresent;
    for (int pass = 0; pass < 3; ++pass) {
        // With 100 ms since the pass before, the pacing alone would ask for no pause. The sleeps
        // must come from the quit, and without them the loop would spin until the task ends.
        world->clock().advance(100);
        EXPECT_FALSE(pollFrame(task, display));
    }
    // No pass goes without a pause, though the last present lies far behind.
    EXPECT_EQ(sleeps.take(), (std::vector<std::uint32_t>{16, 16, 16}));
    EXPECT_EQ(display.lastPresent, presented);
    // Rules out the new background without fixing what the screen holds instead, because the pass
    // with the quit ended its frame while already quitting.
    EXPECT_NE(shownAt(0, 0), 0x00FF00u) << "nothing was drawn after the quit";
    EXPECT_FALSE(engine.isFramePrepared());
    EXPECT_TRUE(task.runner().isCancellationRequested());
}

TEST_F(LoadingFrameTest, TheTitleImagesAreTheTitleWithNoneToThreeDots)
{
    engine.setFontFile((TestSupport::sampleAssetsRoot() / "engine/font/font.ttf").string());
    // Moves the clock first, so that the two times checked below must have been read when the
    // display was started.
    world->clock().advance(50);
    const LoadingSteps::LoadingDisplay display =
        LoadingSteps::startLoadingDisplay(engine, "读取地图中", solid(kRed, 2, 2), [] {});
    ASSERT_EQ(display.titleImages.size(), 4u);
    int previousWidth = 0;
    for (const Image& image : display.titleImages) {
        int width = 0;
        // The comparison starts from a width of 0, so the first image must not be empty and each
        // later one must be strictly wider than the one before.
        int height = 0;
        ASSERT_TRUE(engine.getImageSize(image, width, height));
        EXPECT_GT(width, previousWidth) << "each has one dot more";
        EXPECT_GE(height, 40) << "drawn at the title's size";
        previousWidth = width;
    }
    EXPECT_EQ(display.lastTitleStep, engine.getTicks());
    EXPECT_EQ(display.lastPresent, engine.getTicks());
    EXPECT_TRUE(display.background);
    EXPECT_TRUE(display.progress);
    EXPECT_TRUE(LoadingSteps::makeLoadingTitleImages(engine, "").empty()) << "no title, no images";
}

}  // namespace LoadingTest
