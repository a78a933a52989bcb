#pragma once

// Tasks the runner tests hand to a worker, and a recorder of what one poll
// called. A task that should keep working waits on a gate the test opens, so
// the test decides when the worker finishes without sleeping.

#include "platform/tasks/ExclusiveLoadingRunner.h"

#include <functional>
#include <latch>
#include <memory>
#include <utility>

namespace LoadingTestSupport {

// Opens once; its destructor opens it too, so a failed assertion never
// leaves a runner's destructor waiting for a task that waits on the gate.
// Declare it after the runner it feeds, so it is destroyed first.
class TaskGate {
public:
    TaskGate() = default;
    TaskGate(const TaskGate&) = delete;
    TaskGate& operator=(const TaskGate&) = delete;
    ~TaskGate() { open(); }

    void open()
    {
        if (!opened) {
            opened = true;
            latch->count_down();
        }
    }

    // A task that waits for the gate and then returns `result`.
    GameLoading::ExclusiveLoadingRunner::Task taskReturning(GameLoading::LoadingTaskResult result) const
    {
        return [gate = latch, result](const GameLoading::LoadingCancellationToken&) {
            gate->wait();
            return result;
        };
    }

    // A task that waits for the gate and then returns what `body` returns.
    GameLoading::ExclusiveLoadingRunner::Task taskRunning(GameLoading::ExclusiveLoadingRunner::Task body) const
    {
        return [gate = latch, body = std::move(body)](const GameLoading::LoadingCancellationToken& token) {
            gate->wait();
            return body(token);
        };
    }

private:
    std::shared_ptr<std::latch> latch = std::make_shared<std::latch>(1);
    bool opened = false;
};

// Counts the three callables of poll and keeps the last completion.
struct PollRecorder {
    int progressCalls = 0;
    int readyCalls = 0;
    int completionCalls = 0;
    bool readyAnswer = true;
    GameLoading::ExclusiveLoadingCompletion received;

    bool poll(GameLoading::ExclusiveLoadingRunner& runner)
    {
        return runner.poll([this](GameLoading::ExclusiveLoadingRunner&) { ++progressCalls; },
                           [this](const GameLoading::ExclusiveLoadingCompletion& completion) {
                               ++completionCalls;
                               received = completion;
                           },
                           [this] {
                               ++readyCalls;
                               return readyAnswer;
                           });
    }
};

// Lets the worker finish (it sets `done` before it ends), then hands over.
inline bool finishAndPoll(GameLoading::ExclusiveLoadingRunner& runner, PollRecorder& recorder)
{
    runner.waitForWorker();
    return recorder.poll(runner);
}

// Restores the normal thread start when a test that replaced it ends.
class ThreadStartHookGuard {
public:
    explicit ThreadStartHookGuard(std::function<void()> hook)
    {
        GameLoading::ExclusiveLoadingRunner::setThreadStartHookForTesting(std::move(hook));
    }
    ThreadStartHookGuard(const ThreadStartHookGuard&) = delete;
    ThreadStartHookGuard& operator=(const ThreadStartHookGuard&) = delete;
    ~ThreadStartHookGuard() { GameLoading::ExclusiveLoadingRunner::setThreadStartHookForTesting({}); }
};

}  // namespace LoadingTestSupport
