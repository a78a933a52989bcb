#pragma once

// The one way slow preparation work leaves the main thread. A runner starts
// one worker thread for one task at once; the main thread keeps drawing its
// frames and polls the runner once per frame. When the task has finished,
// the poll joins the worker and hands the task's result over together with
// whether a window close or an application quit arrived meanwhile. The task
// may not touch the world, the window, the menus or the Lua state: such
// changes are made afterwards on the main thread from the result.
//
// Everything but the task runs on the owner's thread. The runner does not
// keep a second runner from being created; its owners keep one at a time.

#include "platform/tasks/ExclusiveLoadingSharedState.h"
#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"

#include <functional>
#include <memory>
#include <thread>

namespace GameLoading {

// What the main thread receives once the task has finished. The two flags
// are those at the moment of hand-over, so a close request that came after
// the worker finished but before the poll is not lost.
struct ExclusiveLoadingCompletion {
    LoadingTaskResult result;
    bool closeRequested = false;
    bool terminationRequested = false;
};

class ExclusiveLoadingRunner {
public:
    using Task = std::function<LoadingTaskResult(const LoadingCancellationToken&)>;
    using ProgressCallback = std::function<void(ExclusiveLoadingRunner&)>;
    using CompletionCallback = std::function<void(const ExclusiveLoadingCompletion&)>;
    using ReadyPredicate = std::function<bool()>;

    // Starts the worker at once. Never throws: an empty task or a thread that
    // cannot start becomes a failed result, handed over by the first poll.
    explicit ExclusiveLoadingRunner(Task task);
    // Requests cancellation and waits for the task to return, so the worker
    // never outlives the runner it writes to.
    ~ExclusiveLoadingRunner();

    ExclusiveLoadingRunner(const ExclusiveLoadingRunner&) = delete;
    ExclusiveLoadingRunner& operator=(const ExclusiveLoadingRunner&) = delete;
    ExclusiveLoadingRunner(ExclusiveLoadingRunner&&) = delete;
    ExclusiveLoadingRunner& operator=(ExclusiveLoadingRunner&&) = delete;

    // One call per main-thread frame; true once the result has been handed
    // over, on this call or an earlier one (later calls then call nothing).
    // `progress` runs first on every call before the hand-over; `ready` may
    // hold a finished result back (it is not asked once termination was
    // requested); `onCompleted` runs exactly once, on the call that hands
    // over. Empty callables are skipped. Never blocks while the task works.
    // Exceptions from the callables or the join pass out, leaving the runner
    // as far as it got.
    bool poll(const ProgressCallback& progress, const CompletionCallback& onCompleted,
              const ReadyPredicate& ready);

    // Each sets its flag only; termination does not imply cancellation.
    void requestCancellation();
    void requestClose();
    void requestTermination();

    bool isCancellationRequested() const;
    bool isCloseRequested() const;
    bool isTerminationRequested() const;
    bool isWorkerDone() const;

    bool isCompleted() const { return completed; }
    // The handed-over record, or null before the hand-over.
    const ExclusiveLoadingCompletion* completion() const;

    // Joins the worker if it still runs or was not joined yet.
    void waitForWorker();

    // Test seam: called on the owner's thread just before each worker thread
    // is started; what it throws stands for a thread that could not start.
    // An empty function removes it.
    static void setThreadStartHookForTesting(std::function<void()> hook);

private:
    void startWorker(Task task);
    void runWorker(Task task);

    std::shared_ptr<ExclusiveLoadingSharedState> state;
    // Written by the worker (or the constructor, before any worker exists);
    // read by poll only after the join, which hands it over.
    LoadingTaskResult workerResult;
    ExclusiveLoadingCompletion completionRecord;
    std::thread worker;
    bool completed = false;
};

}  // namespace GameLoading
