// The runner's construction, its worker and its destruction, on real
// threads: what a task returns or throws reaches the main thread unchanged,
// the task dies on the worker, and a runner never outlives its task.

#include "LoadingTestTasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace ExclusiveLoadingRunnerTest {

using GameLoading::ExclusiveLoadingRunner;
using GameLoading::LoadingCancellationToken;
using GameLoading::LoadingTaskResult;
using LoadingTestSupport::PollRecorder;

// With no task to run, the constructor itself settles the result as a failure, so the worker
// counts as done before any poll.
TEST(ExclusiveLoadingRunnerTest, EmptyTaskCompletesOnTheFirstPollWithoutAThread)
{
    int threadStarts = 0;
    // The hook stands in the runner's thread start, so its counter shows whether a thread was
    // attempted. It must be installed before the runner is constructed.
    const LoadingTestSupport::ThreadStartHookGuard hook([&threadStarts] { ++threadStarts; });
    ExclusiveLoadingRunner runner{ExclusiveLoadingRunner::Task{}};
    EXPECT_TRUE(runner.isWorkerDone());

    PollRecorder recorder;
    EXPECT_TRUE(recorder.poll(runner));
    // The failure takes the same route as a normal result: the ready predicate is still asked and
    // could hold it back.
    EXPECT_EQ(recorder.readyCalls, 1);
    EXPECT_EQ(recorder.completionCalls, 1);
    EXPECT_EQ(recorder.received.result.code, 1);
    EXPECT_EQ(recorder.received.result.message, "Exclusive loading worker is not configured.");
    EXPECT_FALSE(recorder.received.result.exception);
    EXPECT_EQ(threadStarts, 0);
}

TEST(ExclusiveLoadingRunnerTest, AThreadThatCannotStartBecomesTheResult)
{
    struct Case {
        const char* label;
        std::exception_ptr thrown;
        std::string message;
    };
    // The what() text of std::system_error also contains the error code's own description, which
    // differs between platforms. The table therefore takes the expected message from this object
    // instead of spelling it out.
    const std::system_error noThread(std::make_error_code(std::errc::resource_unavailable_try_again),
                                     "no thread to spare");
    const Case cases[] = {
        {"a system error", std::make_exception_ptr(noThread), noThread.what()},
        {"a non-standard exception", std::make_exception_ptr(7), "Failed to start exclusive loading worker."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Throwing from the hook imitates a thread that fails to start. The constructor must catch
        // it, since the runner below is built outside any try block.
        const LoadingTestSupport::ThreadStartHookGuard hook([&c] { std::rethrow_exception(c.thrown); });
        std::atomic<bool> taskRan{false};
        ExclusiveLoadingRunner runner([&taskRan](const LoadingCancellationToken&) {
            taskRan = true;
            return LoadingTaskResult::success();
        });
        EXPECT_TRUE(runner.isWorkerDone());

        PollRecorder recorder;
        EXPECT_TRUE(recorder.poll(runner));
        EXPECT_EQ(recorder.received.result.code, 1);
        EXPECT_EQ(recorder.received.result.message, c.message);
        // Compares exception pointers, so the result has to hold the very exception the hook
        // threw, not a new one with the same text.
        EXPECT_EQ(recorder.received.result.exception, c.thrown);
        EXPECT_FALSE(taskRan);
    }
}

TEST(ExclusiveLoadingRunnerTest, WorkerHandsOverWhatTheTaskReturnsOrThrows)
{
    const std::exception_ptr cause = std::make_exception_ptr(std::runtime_error("cause"));
    struct Case {
        const char* label;
        ExclusiveLoadingRunner::Task task;
        std::int32_t code;
        std::string message;
        bool keepsAnException;
    };
    // Both thrown rows end with code 1 and keep their exception. Only the message differs: a
    // standard exception supplies its what() text, while the int 42 has none and gets the fixed
    // text.
    const Case cases[] = {
        {"success", [](const LoadingCancellationToken&) { return LoadingTaskResult::success(); }, 0, "", false},
        {"a returned failure with its cause",
         [cause](const LoadingCancellationToken&) { return LoadingTaskResult::failure("bad list", cause); }, 1,
         "bad list", true},
        {"a returned cancellation",
         [](const LoadingCancellationToken&) { return LoadingTaskResult::cancelled("stopped"); }, 2, "stopped",
         false},
        {"a standard exception",
         [](const LoadingCancellationToken&) -> LoadingTaskResult { throw std::runtime_error("bad map"); }, 1,
         "bad map", true},
        {"anything else", [](const LoadingCancellationToken&) -> LoadingTaskResult { throw 42; }, 1,
         "Exclusive loading worker failed.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExclusiveLoadingRunner runner(c.task);
        PollRecorder recorder;
        // Waiting for the worker first makes a single poll enough; otherwise it could come while
        // the task still runs and answer false.
        ASSERT_TRUE(LoadingTestSupport::finishAndPoll(runner, recorder));
        EXPECT_EQ(recorder.received.result.code, c.code);
        EXPECT_EQ(recorder.received.result.message, c.message);
        EXPECT_EQ(static_cast<bool>(recorder.received.result.exception), c.keepsAnException);
    }
}

TEST(ExclusiveLoadingRunnerTest, ReturnedExceptionIsTheTasksOwnAndThrownOnesKeepTheirType)
{
    const std::exception_ptr cause = std::make_exception_ptr(std::runtime_error("cause"));
    ExclusiveLoadingRunner returning(
        [cause](const LoadingCancellationToken&) { return LoadingTaskResult::failure("bad list", cause); });
    PollRecorder returned;
    ASSERT_TRUE(LoadingTestSupport::finishAndPoll(returning, returned));
    // The task's own cause must come back as the same exception object, not wrapped in another.
    EXPECT_EQ(returned.received.result.exception, cause);

    ExclusiveLoadingRunner throwing(
        [](const LoadingCancellationToken&) -> LoadingTaskResult { throw std::out_of_range("tile"); });
    PollRecorder thrown;
    ASSERT_TRUE(LoadingTestSupport::finishAndPoll(throwing, thrown));
    // Rethrowing shows that the concrete type survived the trip between threads; a copy made
    // through std::exception would have lost it.
    EXPECT_THROW(std::rethrow_exception(thrown.received.result.exception), std::out_of_range);
}

// Records where and when the task's capture was destroyed.
struct CaptureDeath {
    // Set on the main thread after the runner exists and read on the worker by the capture's
    // destructor, hence atomic. The plain fields below are written on the worker and read only
    // after the main thread has waited for it.
    std::atomic<ExclusiveLoadingRunner*> runner{nullptr};
    std::thread::id taskThread;
    std::thread::id destroyedOn;
    bool workerWasDone = false;
    bool destroyed = false;
};

// Its destructor runs wherever the last owner lets go, and notes the thread and whether the runner
// already reported its worker done. The record's runner pointer must be set by then, since it is
// dereferenced without a check.
struct RecordedCapture {
    explicit RecordedCapture(CaptureDeath& record) : death(record) {}
    ~RecordedCapture()
    {
        death.destroyedOn = std::this_thread::get_id();
        death.workerWasDone = death.runner.load()->isWorkerDone();
        death.destroyed = true;
    }
    CaptureDeath& death;
};

TEST(ExclusiveLoadingRunnerTest, TaskCaptureDiesOnTheWorkerAfterItIsDone)
{
    // Declared first so that it outlives the runner and the worker, whose capture writes into it
    // while being destroyed.
    CaptureDeath death;
    std::unique_ptr<ExclusiveLoadingRunner> runner;
    LoadingTestSupport::TaskGate gate;
    // The shared pointer keeps the task copyable, as std::function requires, and all copies share
    // one RecordedCapture. Temporary copies on this thread are gone when the statement ends,
    // before the gate opens, so they cannot be the last owner.
    runner = std::make_unique<ExclusiveLoadingRunner>(
        gate.taskRunning([capture = std::make_shared<RecordedCapture>(death)](const LoadingCancellationToken&) {
            capture->death.taskThread = std::this_thread::get_id();
            return LoadingTaskResult::success();
        }));
    // The capture asks the runner about itself, so it may run only once the
    // runner is known.
    death.runner = runner.get();
    gate.open();

    PollRecorder recorder;
    ASSERT_TRUE(LoadingTestSupport::finishAndPoll(*runner, recorder));
    // The join handed over everything the worker wrote, the capture's death
    // included: it happened before the thread ended.
    ASSERT_TRUE(death.destroyed);
    EXPECT_NE(death.taskThread, std::this_thread::get_id());
    EXPECT_EQ(death.destroyedOn, death.taskThread);
    // The capture died after the worker had reported itself done, so a true isWorkerDone() does
    // not yet mean that the task's captures are gone.
    EXPECT_TRUE(death.workerWasDone);
}

TEST(ExclusiveLoadingRunnerTest, DestroyingAWorkingRunnerCancelsAndWaitsForTheTask)
{
    // Makes sure the task is already running when the runner is destroyed, so the test covers a
    // task in mid-work.
    std::latch started(1);
    std::atomic<bool> taskReturned{false};
    auto runner = std::make_unique<ExclusiveLoadingRunner>([&](const LoadingCancellationToken& token) {
        started.count_down();
        // Nothing in the test requests cancellation, so only the runner's destructor can end this
        // loop. Without that request, reset() would wait forever.
        while (!token.isCancellationRequested()) {
            std::this_thread::yield();
        }
        taskReturned = true;
        return LoadingTaskResult::cancelled();
    });
    started.wait();
    EXPECT_FALSE(runner->isCancellationRequested());

    runner.reset();
    // True right after reset() only because the destructor waited for the task; that wait also
    // keeps the locals captured by reference alive for long enough.
    EXPECT_TRUE(taskReturned);
}

// The test passes by returning: a destructor that waited for something that never comes would hang
// here.
TEST(ExclusiveLoadingRunnerTest, DestroyingACompletedRunnerReturnsAtOnce)
{
    auto runner = std::make_unique<ExclusiveLoadingRunner>(
        [](const LoadingCancellationToken&) { return LoadingTaskResult::success(); });
    PollRecorder recorder;
    ASSERT_TRUE(LoadingTestSupport::finishAndPoll(*runner, recorder));
    runner.reset();

    // One whose task never started a thread has nothing to wait for either.
    runner = std::make_unique<ExclusiveLoadingRunner>(ExclusiveLoadingRunner::Task{});
    runner.reset();
    SUCCEED();
}

}  // namespace ExclusiveLoadingRunnerTest
