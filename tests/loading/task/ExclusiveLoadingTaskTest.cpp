// A loading task end to end on the real runner and the offscreen engine:
// its refusals, the loading screen it shows, the window events it holds
// back and delivers after the commit, and its failures.
#include "LoadingScreenFixture.h"
#include "PointerRecorder.h"

#include "game/GameManager.h"
#include "loading/WorldLoading.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace LoadingTest {
namespace {

using GameLoading::LoadingTaskResult;
using GameLoading::LoadingTaskCode::Cancelled;
using GameLoading::LoadingTaskCode::Completed;
using GameLoading::LoadingTaskCode::Failed;

// An element of the world that records the size changes it is laid out for.
class LayoutRecorder : public Element {
public:
    // The recorder keeps only a reference to the list, so the test must keep the list alive until
    // the recorder has left the world.
    explicit LayoutRecorder(std::vector<std::string>& seen) : seen_(seen) {}
    void relayout(int width, int height) override
    {
        seen_.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }

private:
    std::vector<std::string>& seen_;
};

// Each test runs a task on a real worker thread and drives the owner's side from the main thread,
// through the frame hook, the finalizer and events pushed at chosen frames. The frame counters in
// the hooks set the order of things, so the tests need no real delays except in letWorkerFinish
// and the task that polls its token.
class ExclusiveLoadingTaskTest : public LoadingScreenTest {
protected:
    // These hooks and the multithread mode are static and would outlast the test. Clearing them
    // here also covers a test that an ASSERT left early.
    void TearDown() override
    {
        Element::setCloseRequestHook({});
        WorldLoading::setLoadingTitleHookForTesting({});
        Engine::setMultiThreadMode(false);
        LoadingScreenTest::TearDown();
    }

    GameManager& game() { return world->game(); }
    WorldLoading& loading() { return game().worldLoading(); }

    // A task that waits until `gate` opens, then succeeds without looking
    // at its token (work that had already been done when the quit came).
    static WorldLoading::LoadingTask gatedTask(const std::shared_ptr<std::latch>& gate,
                                            std::shared_ptr<std::atomic<bool>> sawCancel = {})
    {
        // The lambda holds the latch and the flag by shared pointer, so both live as long as any
        // copy of the task, on whichever thread that copy is. The wait ignores the token, so a
        // cancel alone never ends this task: a hook must open the gate or the run hangs.
        return [gate, sawCancel](const GameLoading::LoadingCancellationToken& token) {
            gate->wait();
            // The token is read after the gate opens, so the flag tells whether the cancel had
            // come by that moment, not when the task began.
            if (sawCancel)
                *sawCancel = token.isCancellationRequested();
            return LoadingTaskResult::success();
        };
    }
    static WorldLoading::LoadingTask doneTask(LoadingTaskResult result = LoadingTaskResult::success())
    {
        // The result is copied into the lambda, so a caller may pass a temporary.
        return [result](const GameLoading::LoadingCancellationToken&) { return result; };
    }

    void SetUp() override
    {
        LoadingScreenTest::SetUp();
        // The render target is asked for while a frame is open and kept in screen_, so that
        // titlePixels can read that texture later, between frames.
        ASSERT_TRUE(engine.prepareFrame());
        screen_ = engine.getRenderTarget();
        engine.presentFrame();
    }

    // White-ish pixels of the title's area as the last present left it.
    int titlePixels()
    {
        // Both failures return -1, which no real count can be. A test that expects 0 therefore
        // also proves that the read worked.
        SDL_Renderer* renderer = engineRenderer();
        if (!renderer)
            return -1;
        // SDL reads pixels from the current render target, so the target is switched for the read
        // and put back before any return that follows. The hook calls this in the middle of a run,
        // which must go on drawing where it was.
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, screen_);
        const SDL_Rect area{kTitleX, kTitleY, kWidth - kTitleX, kHeight - kTitleY};
        SDL_Surface* read = SDL_RenderReadPixels(renderer, &area);
        SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        // SDL accepts a null surface here, so a failed read needs no branch of its own.
        SDL_DestroySurface(read);
        SDL_SetRenderTarget(renderer, previous);
        if (!argb)
            return -1;
        int count = 0;
        for (int y = 0; y < argb->h; ++y) {
            // The pitch is in bytes and may be larger than four times the width, so rows are
            // stepped as bytes and only then read as 32-bit pixels.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x)
                if ((row[x] & 0xFFu) > 0x80u)
                    ++count;
        }
        SDL_DestroySurface(argb);
        return count;
    }

    // Waits (really) until the worker must have stored its end.
    static void letWorkerFinish(const std::atomic<bool>& returned)
    {
        // The task sets this flag just before it returns, so its result is stored slightly later.
        // The 30 ms of real time bridge that gap; the test clock has no part in it.
        while (!returned.load())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }

    // Borrowed from the engine in SetUp, never destroyed here.
    SDL_Texture* screen_ = nullptr;
};

TEST_F(ExclusiveLoadingTaskTest, RefusalsChangeNothing)
{
    // One counter serves all four refused calls, so the zero at the end shows that none of them
    // started its task.
    int tasks = 0;
    const auto counted = [&tasks](const GameLoading::LoadingCancellationToken&) {
        ++tasks;
        return LoadingTaskResult::success();
    };

    // A loader built without a game has nothing to run on and must answer with a failure, not
    // crash.
    WorldLoading orphan(nullptr);
    EXPECT_EQ(orphan.runExclusiveLoadingTask("t", counted, {}).message, "Exclusive loading is not initialized.");

    LoadingTaskResult offMain;
    // The join comes before offMain is read, so the result written on the other thread is complete
    // and there is no race.
    std::thread([&] { offMain = loading().runExclusiveLoadingTask("t", counted, {}); }).join();
    EXPECT_EQ(offMain.code, Failed);
    EXPECT_EQ(offMain.message, "Exclusive loading must be started on the SDL main thread.");

    // Setting the flag by hand stands for a task that is already running. It has to be cleared
    // again below, or the title case would be refused as busy and never reach the hook.
    game().exclusiveLoadingActive() = true;
    const LoadingTaskResult busy = loading().runExclusiveLoadingTask("t", counted, {});
    EXPECT_EQ(busy.code, Failed);
    EXPECT_EQ(busy.message, "Another exclusive loading operation is already active.");
    EXPECT_TRUE(game().exclusiveLoadingActive().load()) << "the other task's flag stays";
    game().exclusiveLoadingActive() = false;

    // The hook throws while the loading display is being made. The call does not let the exception
    // out: it returns a failure that carries it.
    WorldLoading::setLoadingTitleHookForTesting([] { throw std::runtime_error("no font"); });
    const LoadingTaskResult noTitle = loading().runExclusiveLoadingTask("读取地图中", counted, {});
    EXPECT_EQ(noTitle.code, Failed);
    EXPECT_EQ(noTitle.message, "Exclusive loading display creation failed.");
    // Rethrowing a null exception pointer is undefined, so the test stops here if there is none.
    ASSERT_TRUE(noTitle.exception);
    EXPECT_THROW(std::rethrow_exception(noTitle.exception), std::runtime_error);

    // The title failure is the last case, so these checks also show that it left neither the
    // active flag nor the multithread mode set.
    EXPECT_EQ(tasks, 0);
    EXPECT_FALSE(game().exclusiveLoadingActive().load());
    EXPECT_FALSE(Engine::isMultiThreadMode());
}

TEST_F(ExclusiveLoadingTaskTest, ACallFromInsideTheFinalizerIsRefusedAndTheFirstFinishes)
{
    LoadingTaskResult inner;
    bool activeInside = false;
    bool multithreadInside = false;
    bool committed = false;
    // The second call is made on the main thread while the first is still in its finalizer, so
    // only the active flag can refuse it.
    const LoadingTaskResult outer = loading().runExclusiveLoadingTask(
        "", doneTask(), [&](const WorldLoading::KeepAlive& keepAlive) {
            activeInside = game().exclusiveLoadingActive().load();
            multithreadInside = Engine::isMultiThreadMode();
            inner = loading().runExclusiveLoadingTask("", doneTask(), {});
            // Asked after the refusal: true here means that the refused call did not disturb the
            // keep-alive of the outer one.
            committed = keepAlive();
            return LoadingTaskResult::success();
        });
    EXPECT_EQ(inner.code, Failed);
    EXPECT_EQ(inner.message, "Another exclusive loading operation is already active.");
    EXPECT_TRUE(activeInside);
    EXPECT_TRUE(multithreadInside);
    EXPECT_TRUE(committed);
    EXPECT_EQ(outer.code, Completed) << outer.message;
    EXPECT_FALSE(game().exclusiveLoadingActive().load());
    EXPECT_FALSE(Engine::isMultiThreadMode());
}

TEST_F(ExclusiveLoadingTaskTest, FramesArePacedAndTheTitleMovesThroughItsFourForms)
{
    engine.setFontFile((TestSupport::sampleAssetsRoot() / "engine/font/font.ttf").string());
    // Each pass takes 5 ms before its pause; a pause moves the clock.
    sleeps.setAction([this](std::uint32_t ms) { world->clock().advance(ms); });
    // The gate keeps the task running until frame 40, so the number of frames depends on the hook
    // and not on the speed of the worker.
    auto gate = std::make_shared<std::latch>(1);
    std::vector<std::uint64_t> presents;  // the clock at each frame's start: the last present
    std::vector<int> shown;
    int frames = 0;
    const auto hook = [&] {
        ++frames;
        presents.push_back(engine.getTicks());
        // At the first call this run has presented nothing yet. The count therefore starts at
        // frame 2, and shown[0] is the picture that frame 1 left.
        if (frames > 1)
            shown.push_back(titlePixels());
        if (frames == 40)
            gate->count_down();
        // With 5 ms spent here, a pause of at least 11 ms is needed to reach the 16 ms between
        // frames that the test checks.
        world->clock().advance(5);
    };
    const LoadingTaskResult result = loading().runExclusiveLoadingTask("读取", gatedTask(gate), {}, hook);
    EXPECT_EQ(result.code, Completed);
    ASSERT_GE(frames, 40);
    // Starting at 2 leaves out the gap between the first two frames, so only the steady pace is
    // checked.
    for (std::size_t i = 2; i < 40; ++i)
        EXPECT_GE(presents[i] - presents[i - 1], 16u) << "frame " << i;
    for (const std::uint32_t pause : sleeps.take())
        EXPECT_LE(pause, 16u);

    // The forms seen in order: the title with none to three dots, each
    // wider than the one before, then the plain title again.
    std::vector<int> forms;
    // Equal neighbours are folded into one entry: counts of 50, 50, 60, 60, 70 would become 50,
    // 60, 70. The 38 entries come from frames 2 to 39, all before the gate opens.
    for (std::size_t i = 0; i < 38; ++i)
        if (forms.empty() || shown[i] != forms.back())
            forms.push_back(shown[i]);
    // This must be an ASSERT, as the lines below read up to forms[4].
    ASSERT_GE(forms.size(), 5u);
    EXPECT_LT(forms[0], forms[1]);
    EXPECT_LT(forms[1], forms[2]);
    EXPECT_LT(forms[2], forms[3]);
    EXPECT_EQ(forms[4], forms[0]);
}

TEST_F(ExclusiveLoadingTaskTest, AnEmptyTitleDrawsOnlyTheBackground)
{
    engine.setFontFile((TestSupport::sampleAssetsRoot() / "engine/font/font.ttf").string());
    // The last argument is a 2x2 red picture used as the background. Red at the corner and in the
    // title's area shows that it is stretched over the screen.
    const LoadingTaskResult result = loading().runExclusiveLoadingTask("", doneTask(), {}, {}, solid(kRed, 2, 2));
    EXPECT_EQ(result.code, Completed);
    EXPECT_EQ(shownAt(0, 0), kRed);
    EXPECT_EQ(titleCorner(), kRed);
    EXPECT_EQ(titlePixels(), 0);

    world->clock().advance(50);
    loading().runExclusiveLoadingTask("读取", doneTask(), {}, {}, solid(kRed, 2, 2));
    EXPECT_GT(titlePixels(), 0) << "a title is drawn over it";
}

TEST_F(ExclusiveLoadingTaskTest, InTheBackgroundNothingIsPresentedAndAFinishedTaskWaitsForTheForeground)
{
    auto gate = std::make_shared<std::latch>(1);
    auto returned = std::make_shared<std::atomic<bool>>(false);
    // The flag is set after the gate, as the task's last step before returning, which is what
    // letWorkerFinish relies on.
    const auto task = [gate, returned](const GameLoading::LoadingCancellationToken&) {
        gate->wait();
        *returned = true;
        return LoadingTaskResult::success();
    };
    int frames = 0;
    int finalizedAtFrame = 0;
    std::vector<std::uint32_t> backgroundPixels;
    const auto hook = [&] {
        ++frames;
        world->clock().advance(20);
        // The event is pushed, the gate opened and the worker waited for in one frame. From here
        // on a finished result is ready, so only the background can be holding the commit back.
        if (frames == 3) {
            pushLifecycleEvent(SDL_EVENT_DID_ENTER_BACKGROUND);
            gate->count_down();
            letWorkerFinish(*returned);
        } else if (frames > 3 && frames < 10) {
            backgroundPixels.push_back(shownAt(0, 0));
        } else if (frames == 10) {
            pushLifecycleEvent(SDL_EVENT_DID_ENTER_FOREGROUND);
        }
    };
    const LoadingTaskResult result = loading().runExclusiveLoadingTask(
        "", task,
        [&](const WorldLoading::KeepAlive&) {
            finalizedAtFrame = frames;
            return LoadingTaskResult::success();
        },
        hook, solid(kRed, 2, 2));
    EXPECT_EQ(result.code, Completed);
    // The foreground event is pushed in frame 10, so a finalizer that ran earlier would have run
    // in the background.
    EXPECT_GE(finalizedAtFrame, 10) << "no commit while in the background";
    EXPECT_EQ(backgroundPixels, std::vector<std::uint32_t>(6, kRed)) << "the last foreground frame stays";
    int sixteens = 0;
    for (const std::uint32_t pause : sleeps.take())
        sixteens += pause == 16 ? 1 : 0;
    EXPECT_GE(sixteens, 6) << "each background pass sleeps";

    // A quit hands the finished task over in the background.
    gate = std::make_shared<std::latch>(1);
    // The flag is still true from the first run. Without the reset letWorkerFinish would not wait
    // for the new task. The latch was replaced above because it cannot be closed again.
    returned->store(false);
    frames = 0;
    bool finalized = false;
    // The quit comes at frame 4, two passes after the background event and after the task has
    // finished, so it meets a result that is waiting to be taken.
    onFrameBegin([&](Engine* frameEngine) {
        if (frames == 4)
            frameEngine->pushEvent(gameEvent(AEventType::Quit));
    });
    const auto quitHook = [&] {
        ++frames;
        world->clock().advance(20);
        if (frames == 2) {
            pushLifecycleEvent(SDL_EVENT_DID_ENTER_BACKGROUND);
            gate->count_down();
            letWorkerFinish(*returned);
        }
    };
    const LoadingTaskResult quit = loading().runExclusiveLoadingTask(
        "", [gate, returned](const GameLoading::LoadingCancellationToken&) {
            gate->wait();
            *returned = true;
            return LoadingTaskResult::success();
        },
        [&](const WorldLoading::KeepAlive&) {
            finalized = true;
            return LoadingTaskResult::success();
        },
        quitHook);
    // The task itself returned success, but the quit decides the result.
    EXPECT_EQ(quit.code, Cancelled);
    EXPECT_EQ(quit.message, "Application termination was requested.");
    EXPECT_FALSE(finalized);
    // No foreground event was pushed in this run, so the call returned without waiting for one.
    EXPECT_FALSE(engine.isForeground());
}

TEST_F(ExclusiveLoadingTaskTest, HeldBackEventsReachTheWorldOnlyAfterTheCommit)
{
    // Size changes and close requests go into the same list, so it also shows their order.
    std::vector<std::string> seen;
    auto layout = std::make_shared<LayoutRecorder>(seen);
    auto pointer = std::make_shared<TestSupport::PointerRecorder>();
    game().addChild(layout);
    game().addChild(pointer);
    std::vector<std::uint32_t> observed;
    // Records each event type the elements are offered, to show below that none of the input got
    // through.
    Element::setEventObserverHook([&observed](const AEvent& event, Engine*) { observed.push_back(event.type); });
    Element::setCloseRequestHook([&seen](Element&) {
        seen.emplace_back("close");
        return false;
    });
    int frames = 0;
    onFrameBegin([&](Engine* frameEngine) {
        if (frames == 2) {
            // Three changes arrive while the task runs, but only the last is laid out: the list
            // ends up with 1280x600 and neither 800 nor 1024.
            for (const int width : {800, 1024, 1280}) {
                AEvent resize = gameEvent(AEventType::LogicalSizeChanged);
                resize.x = width;
                resize.y = 600;
                frameEngine->pushEvent(resize);
            }
        }
    });
    auto gate = std::make_shared<std::latch>(1);
    const auto hook = [&] {
        ++frames;
        world->clock().advance(20);
        if (frames == 2) {
            // Close is asked for in frames 2 and 3, yet the world is asked once. Repeated requests
            // are merged as the sizes are.
            pushPlatformEvent(SDL_EVENT_WINDOW_CLOSE_REQUESTED);
            pushKeyAndClick();
        } else if (frames == 3) {
            pushPlatformEvent(SDL_EVENT_WINDOW_CLOSE_REQUESTED);
        } else if (frames == 5) {
            // The gate opens only after all the events are in, so they surely arrive during the
            // task.
            gate->count_down();
        }
    };
    std::vector<std::string> seenAtCommit;
    const LoadingTaskResult result = loading().runExclusiveLoadingTask(
        "", gatedTask(gate),
        [&](const WorldLoading::KeepAlive& keepAlive) {
            // A copy taken as the finalizer begins, before keepAlive can pump anything, shows that
            // nothing was delivered ahead of the commit.
            seenAtCommit = seen;
            EXPECT_TRUE(keepAlive());
            return LoadingTaskResult::success();
        },
        hook);
    EXPECT_EQ(result.code, Completed);
    EXPECT_TRUE(seenAtCommit.empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"size 1280x600", "close"}));
    EXPECT_FALSE(ElementState::globals().quit.load()) << "a close request the game refuses is no quit";

    // The key and the click were taken by the loading screen.
    game().pumpEvents();
    // The hook refers to a local list, so it is removed before that list goes away. The pump above
    // gives any input left in the queue its chance to show up first.
    Element::setEventObserverHook({});
    EXPECT_TRUE(observed.empty());
    EXPECT_EQ(pointer->downs, 0);
    EXPECT_EQ(pointer->clicks, 0);
    // The recorder refers to the local list, so it must leave the world before the test returns.
    game().removeChild(layout);
    game().removeChild(pointer);
}

TEST_F(ExclusiveLoadingTaskTest, AQuitDuringTheTaskCancelsItSkipsTheFinalizerAndIsDeliveredOnce)
{
    auto gate = std::make_shared<std::latch>(1);
    auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    int frames = 0;
    bool quitHeldBack = false;
    onFrameBegin([&](Engine* frameEngine) {
        if (frames == 2)
            frameEngine->pushEvent(gameEvent(AEventType::Quit));
    });
    const auto hook = [&] {
        ++frames;
        world->clock().advance(20);
        if (frames == 4) {
            // At this point the engine already knows of the quit while the world's own flag is
            // still clear, which is what holding it back means.
            quitHeldBack = engine.isQuitRequested() && !ElementState::globals().quit.load();
            // The task does not stop by itself on a cancel, so it must be let go for the call to
            // return.
            gate->count_down();
        }
    };
    bool finalized = false;
    const LoadingTaskResult result = loading().runExclusiveLoadingTask("", gatedTask(gate, sawCancel),
                                                                   [&](const WorldLoading::KeepAlive&) {
                                                                       finalized = true;
                                                                       return LoadingTaskResult::success();
                                                                   },
                                                                   hook);
    // The task reports success after the quit, and the result is still Cancelled.
    EXPECT_EQ(result.code, Cancelled);
    EXPECT_EQ(result.message, "Application termination was requested.");
    EXPECT_TRUE(sawCancel->load()) << "the task was asked to stop";
    EXPECT_FALSE(finalized);
    EXPECT_TRUE(quitHeldBack) << "the world hears of the quit only at the end";
    EXPECT_TRUE(ElementState::globals().quit.load()) << "the quit is delivered";
    EXPECT_FALSE(game().exclusiveLoadingActive().load());
}

TEST_F(ExclusiveLoadingTaskTest, AQuitDuringTheFinalizerKeepsTheCommit)
{
    bool committed = false;
    bool carryOn = true;
    const LoadingTaskResult result =
        loading().runExclusiveLoadingTask("", doneTask(), [&](const WorldLoading::KeepAlive& keepAlive) {
            // The quit arrives in the poll that keepAlive makes, so keepAlive answers false in the
            // middle of the finalizer. The finalizer may still go on and commit.
            arriveDuringNextPoll(gameEvent(AEventType::Quit));
            carryOn = keepAlive();
            committed = true;
            return LoadingTaskResult::success();
        });
    EXPECT_FALSE(carryOn);
    EXPECT_TRUE(committed);
    // Cancelled does not mean that nothing was committed: the finalizer ran to its end and
    // returned success. A caller must not take this code as proof of an unchanged world.
    EXPECT_EQ(result.code, Cancelled);
    EXPECT_EQ(result.message, "Application termination was requested.");
    EXPECT_TRUE(ElementState::globals().quit.load());
}

TEST_F(ExclusiveLoadingTaskTest, AThrowingFinalizerFailsAndTheWorldIsReleased)
{
    Engine& running = engine;
    const std::uint64_t resets = running.getControllerInput().getResetSerial();
    const LoadingTaskResult result =
        loading().runExclusiveLoadingTask("", doneTask(), [&](const WorldLoading::KeepAlive&) -> LoadingTaskResult {
            // Gives the world a hovering pointer that the release at the end has to clear.
            game().hoverId = 0;
            throw std::runtime_error("half committed");
        });
    EXPECT_EQ(result.code, Failed);
    EXPECT_EQ(result.message, "Exclusive loading finalization failed.");
    ASSERT_TRUE(result.exception);
    EXPECT_THROW(std::rethrow_exception(result.exception), std::runtime_error);
    EXPECT_FALSE(game().exclusiveLoadingActive().load());
    EXPECT_FALSE(Engine::isMultiThreadMode());
    EXPECT_EQ(game().hoverId, Element::kNoPointer) << "the world's pointer was let go";
    // The serial goes up by two even though the finalizer threw, so the release at the end does
    // not depend on success.
    EXPECT_EQ(running.getControllerInput().getResetSerial(), resets + 2) << "at the start and at the end";
}

TEST_F(ExclusiveLoadingTaskTest, AFailedOrCancelledTaskSkipsTheFinalizer)
{
    // Code and message must come through unchanged for both kinds of ending, and in neither case
    // may the finalizer touch the world.
    for (const LoadingTaskResult& own : {LoadingTaskResult::failure("bad list"), LoadingTaskResult::cancelled("stop")}) {
        bool finalized = false;
        const LoadingTaskResult result =
            loading().runExclusiveLoadingTask("", doneTask(own), [&](const WorldLoading::KeepAlive&) {
                finalized = true;
                return LoadingTaskResult::success();
            });
        EXPECT_EQ(result.code, own.code);
        EXPECT_EQ(result.message, own.message);
        EXPECT_FALSE(finalized);
    }
}

TEST_F(ExclusiveLoadingTaskTest, AFailingFrameCancelsTheTaskAndAFailingLastPumpIsOnlyLogged)
{
    // A task that ends only when it is cancelled.
    auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    // The loop ends only through the token. If a failing frame did not cancel the task, this test
    // would hang instead of failing.
    const auto untilCancelled = [sawCancel](const GameLoading::LoadingCancellationToken& token) {
        while (!token.isCancellationRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *sawCancel = true;
        return LoadingTaskResult::success();
    };
    int frames = 0;
    const LoadingTaskResult owner = loading().runExclusiveLoadingTask("", untilCancelled, {}, [&] {
        // The second frame throws while the worker is still in its loop. The call has to cancel
        // and wait for it before it reports the failure.
        if (++frames == 2)
            throw std::runtime_error("frame lost");
    });
    EXPECT_EQ(owner.code, Failed);
    EXPECT_EQ(owner.message, "Exclusive loading owner failed.");
    EXPECT_TRUE(sawCancel->load()) << "the task was cancelled and waited for";
    EXPECT_FALSE(Engine::isMultiThreadMode());

    bool finalized = false;
    LoadingTaskResult result;
    testing::internal::CaptureStderr();
    result = loading().runExclusiveLoadingTask(
        "", doneTask(),
        [&](const WorldLoading::KeepAlive&) {
            finalized = true;
            // The next keep-alive opens a frame.
            world->clock().advance(20);
            return LoadingTaskResult::success();
        },
        [&] {
            // It throws only once the finalizer has run, so the failure falls in the last pump and
            // not in a frame of the task, which would fail the whole run as above.
            if (finalized)
                throw std::runtime_error("pump lost");
        });
    const std::string log = testing::internal::GetCapturedStderr();
    // The world is already changed when the pump fails, so the result stays Completed and the
    // failure is only found in the log.
    EXPECT_EQ(result.code, Completed) << result.message;
    EXPECT_NE(log.find("ScriptAPI: post-finalizer application event pump failed after the primary loading commit"),
              std::string::npos)
        << log;
    EXPECT_FALSE(game().exclusiveLoadingActive().load());
}

}  // namespace
}  // namespace LoadingTest
