// Polling a runner from the main thread: when it hands the result over,
// which callables it calls, and the request flags it carries to the
// completion.

#include "LoadingTestTasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <utility>

namespace ExclusiveLoadingRunnerPollTest {

using GameLoading::ExclusiveLoadingCompletion;
using GameLoading::ExclusiveLoadingRunner;
using GameLoading::LoadingCancellationToken;
using GameLoading::LoadingTaskResult;
using LoadingTestSupport::PollRecorder;

// A runner whose task runs once the test opens its gate.
struct GatedRunner {
    explicit GatedRunner(LoadingTaskResult result = LoadingTaskResult::success())
    {
        // Members are built in declaration order, so the gate does not exist yet when the runner's
        // initializer would run. Creating the runner here in the body gives it a gate that is
        // already built.
        runner = std::make_unique<ExclusiveLoadingRunner>(gate.taskReturning(std::move(result)));
    }
    explicit GatedRunner(ExclusiveLoadingRunner::Task body)
    {
        runner = std::make_unique<ExclusiveLoadingRunner>(gate.taskRunning(std::move(body)));
    }
    // The gate has to open before the wait, because the worker's task blocks on it and
    // waitForWorker would otherwise never return. Once this returns, the next poll finds the
    // worker done.
    void finishTask()
    {
        gate.open();
        runner->waitForWorker();
    }

    // Declared before the gate, so the gate is destroyed (and opened) first
    // and the runner's destructor never waits on a closed gate.
    std::unique_ptr<ExclusiveLoadingRunner> runner;
    LoadingTestSupport::TaskGate gate;
};

// Runs each combination of worker state, predicate answer and quit request through three polls,
// and checks the return value, the call counts and the stored completion after every one.
TEST(ExclusiveLoadingRunnerPollTest, EachStateCallsWhatItShould)
{
    struct Case {
        const char* label;
        bool taskDone;
        bool readyAnswer;
        bool terminate;
        bool handsOver;
        // Counts predicate calls only for polls that still have something to hand over. It is 0
        // while the task works, and also 0 when termination was requested, since quitting hands
        // over without asking.
        int readyCallsPerPoll;
    };
    const Case cases[] = {
        {"still working", false, true, false, false, 0},
        {"still working, quitting", false, true, true, false, 0},
        {"done and ready", true, true, false, true, 1},
        {"done but held back", true, false, false, false, 1},
        {"done, held back, quitting", true, false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GatedRunner gated(LoadingTaskResult::failure("bad map"));
        ExclusiveLoadingRunner& runner = *gated.runner;
        PollRecorder recorder;
        recorder.readyAnswer = c.readyAnswer;
        // The request comes before the task may end, so in the quitting rows the flag is already
        // set at the first poll.
        if (c.terminate) {
            runner.requestTermination();
        }
        if (c.taskDone) {
            gated.finishTask();
        }
        // Three polls: a state that holds the result keeps holding it, and a
        // hand-over happens once, later polls calling nothing.
        for (int poll = 1; poll <= 3; ++poll) {
            SCOPED_TRACE(poll);
            EXPECT_EQ(recorder.poll(runner), c.handsOver);
            // Progress runs on each poll up to and including the one that hands over. A held-back
            // runner has 3 calls after the third poll, while one that handed over on the first
            // stays at 1.
            EXPECT_EQ(recorder.progressCalls, c.handsOver ? 1 : poll);
            // For "done but held back" this gives 1 * 3 = 3 at the third poll. For "done and
            // ready" it stays at 1 * 1 = 1, because later polls no longer ask.
            EXPECT_EQ(recorder.readyCalls, c.readyCallsPerPoll * (c.handsOver ? 1 : poll));
            EXPECT_EQ(recorder.completionCalls, c.handsOver ? 1 : 0);
            EXPECT_EQ(runner.isCompleted(), c.handsOver);
            // The stored completion appears together with the hand-over; until then completion()
            // is null, so callers must check before they dereference it.
            EXPECT_EQ(runner.completion() != nullptr, c.handsOver);
        }
        if (c.handsOver) {
            EXPECT_EQ(recorder.received.result.code, 1);
            EXPECT_EQ(recorder.received.result.message, "bad map");
            EXPECT_EQ(runner.completion()->result.message, "bad map");
            EXPECT_EQ(recorder.received.terminationRequested, c.terminate);
        }
    }
}

TEST(ExclusiveLoadingRunnerPollTest, EmptyCallablesAreSkipped)
{
    GatedRunner gated;
    ExclusiveLoadingRunner& runner = *gated.runner;
    // The gate is still closed, so the worker cannot be done and this poll has to answer false.
    EXPECT_FALSE(runner.poll({}, {}, {}));
    gated.finishTask();
    // An empty ready predicate counts as ready, so a finished task is handed over at once.
    EXPECT_TRUE(runner.poll({}, {}, {}));
    ASSERT_NE(runner.completion(), nullptr);
    EXPECT_TRUE(runner.completion()->result.succeeded());
    // Polling after the hand-over keeps answering true, so a caller that polls once too often
    // still sees a completed runner.
    EXPECT_TRUE(runner.poll({}, {}, {}));
}

TEST(ExclusiveLoadingRunnerPollTest, ProgressSeesTheRunnerAndMayFeedItsFlags)
{
    GatedRunner gated;
    gated.finishTask();
    ExclusiveLoadingCompletion received;
    // Progress is called before the completion is put together, so a close requested inside it
    // shows up in the completion of the same poll.
    EXPECT_TRUE(gated.runner->poll(
        [](ExclusiveLoadingRunner& polled) { polled.requestClose(); },
        [&received](const ExclusiveLoadingCompletion& completion) { received = completion; }, {}));
    EXPECT_TRUE(received.closeRequested);
    EXPECT_FALSE(received.terminationRequested);
}

TEST(ExclusiveLoadingRunnerPollTest, ACallbackThatThrowsLeavesTheRunnerAsFarAsItGot)
{
    struct Case {
        const char* label;
        bool throwInProgress;
        bool throwInReady;
        bool throwInCompletion;
    };
    // The rows follow the order of the calls within one poll: progress, then the predicate, then
    // the completion callback. A throw in one keeps the later ones from running.
    const Case cases[] = {
        {"progress", true, false, false},
        {"ready predicate", false, true, false},
        {"completion", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GatedRunner gated(LoadingTaskResult::cancelled("stopped"));
        ExclusiveLoadingRunner& runner = *gated.runner;
        gated.finishTask();
        // Counts the throwing poll's own completion callback, which adds one before it throws, so
        // a callback that failed still counts as called.
        int completions = 0;
        EXPECT_THROW(runner.poll(
                         [&c](ExclusiveLoadingRunner&) {
                             if (c.throwInProgress) {
                                 throw std::runtime_error("progress");
                             }
                         },
                         [&c, &completions](const ExclusiveLoadingCompletion&) {
                             ++completions;
                             if (c.throwInCompletion) {
                                 throw std::runtime_error("completion");
                             }
                         },
                         [&c] {
                             if (c.throwInReady) {
                                 throw std::runtime_error("ready");
                             }
                             return true;
                         }),
                     std::runtime_error);
        // Only the completion callback comes after the hand-over.
        EXPECT_EQ(runner.isCompleted(), c.throwInCompletion);

        PollRecorder recorder;
        // After a throw in progress or the predicate, this second poll does the hand-over. After a
        // throw in the completion callback, it only reports that the runner is already completed.
        EXPECT_TRUE(recorder.poll(runner));
        // The completion callback runs once over both polls: 0 + 1 when progress or the predicate
        // threw, 1 + 0 when the completion callback itself threw. A throwing callback is not
        // called again.
        EXPECT_EQ(completions + recorder.completionCalls, 1);
        ASSERT_NE(runner.completion(), nullptr);
        EXPECT_EQ(runner.completion()->result.code, 2);
        EXPECT_EQ(runner.completion()->result.message, "stopped");
    }
}

TEST(ExclusiveLoadingRunnerPollTest, RequestsOnlySetTheirOwnFlag)
{
    using Request = void (ExclusiveLoadingRunner::*)();
    struct Case {
        const char* label;
        Request request;
        bool cancel, close, terminate;
    };
    const Case cases[] = {
        {"cancellation", &ExclusiveLoadingRunner::requestCancellation, true, false, false},
        {"close", &ExclusiveLoadingRunner::requestClose, false, true, false},
        {"termination", &ExclusiveLoadingRunner::requestTermination, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Written on the worker and read on the main thread, hence atomic. It is declared before
        // the runner so that it outlives the worker that writes to it.
        std::atomic<bool> taskSawCancellation{false};
        GatedRunner gated([&taskSawCancellation](const LoadingCancellationToken& token) {
            taskSawCancellation = token.isCancellationRequested();
            return LoadingTaskResult::success();
        });
        ExclusiveLoadingRunner& runner = *gated.runner;
        EXPECT_FALSE(runner.isCancellationRequested() || runner.isCloseRequested() ||
                     runner.isTerminationRequested());
        // Asking twice changes nothing: a flag never goes back.
        (runner.*c.request)();
        (runner.*c.request)();
        gated.finishTask();
        EXPECT_EQ(runner.isCancellationRequested(), c.cancel);
        EXPECT_EQ(runner.isCloseRequested(), c.close);
        EXPECT_EQ(runner.isTerminationRequested(), c.terminate);
        EXPECT_TRUE(runner.isWorkerDone());
        // The token reports cancellation only. After a close or termination request the task still
        // reads false and is not told to stop.
        EXPECT_EQ(taskSawCancellation, c.cancel);

        PollRecorder recorder;
        ASSERT_TRUE(recorder.poll(runner));
        EXPECT_EQ(recorder.received.closeRequested, c.close);
        EXPECT_EQ(recorder.received.terminationRequested, c.terminate);
        // Handing over clears nothing either.
        EXPECT_EQ(runner.isCancellationRequested(), c.cancel);
        EXPECT_EQ(runner.isCloseRequested(), c.close);
        EXPECT_EQ(runner.isTerminationRequested(), c.terminate);
    }
}

TEST(ExclusiveLoadingRunnerPollTest, CompletionCarriesTheFlagsAtHandOverNotAtTheTasksEnd)
{
    GatedRunner gated;
    ExclusiveLoadingRunner& runner = *gated.runner;
    gated.finishTask();
    // The worker has already stored its result at this point, so the two requests below can reach
    // the completion only if poll reads the flags when it hands over.
    ASSERT_TRUE(runner.isWorkerDone());
    runner.requestClose();
    runner.requestTermination();
    PollRecorder recorder;
    // Held back by the predicate, yet handed over: the quit came meanwhile.
    recorder.readyAnswer = false;
    ASSERT_TRUE(recorder.poll(runner));
    EXPECT_TRUE(recorder.received.closeRequested);
    EXPECT_TRUE(recorder.received.terminationRequested);
    EXPECT_TRUE(recorder.received.result.succeeded());
}

}  // namespace ExclusiveLoadingRunnerPollTest
