#include "platform/tasks/ExclusiveLoadingRunner.h"

#include <utility>

namespace GameLoading {

namespace {

std::function<void()>& exclusiveLoadingThreadStartHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

ExclusiveLoadingRunner::ExclusiveLoadingRunner(Task task)
    : state(std::make_shared<ExclusiveLoadingSharedState>())
{
    if (!task) {
        workerResult = LoadingTaskResult::failure("Exclusive loading worker is not configured.");
        state->done.store(true);
        return;
    }
    startWorker(std::move(task));
}

ExclusiveLoadingRunner::~ExclusiveLoadingRunner()
{
    // The worker writes into this runner until it ends, so an abandoned task
    // is asked to stop and then waited for.
    state->cancelRequested.store(true);
    if (worker.joinable()) {
        worker.join();
    }
}

void ExclusiveLoadingRunner::startWorker(Task task)
{
    try {
        if (const auto& hook = exclusiveLoadingThreadStartHook()) {
            hook();
        }
        worker = std::thread([this, ownTask = std::move(task)]() mutable { runWorker(std::move(ownTask)); });
    } catch (...) {
        // Typically a std::system_error: the system has no thread to spare.
        workerResult = LoadingTaskResult::failureFromCurrentException("Failed to start exclusive loading worker.");
        state->done.store(true);
    }
}

void ExclusiveLoadingRunner::runWorker(Task task)
{
    // `task` lives in this frame, so it and whatever it captured (an open
    // file, a prepared map) are destroyed here on the worker after `done`,
    // not on the main thread during the hand-over.
    {
        const LoadingCancellationToken token{state};
        try {
            workerResult = task(token);
        } catch (...) {
            workerResult = LoadingTaskResult::failureFromCurrentException("Exclusive loading worker failed.");
        }
    }
    // From here on the worker no longer touches the runner's result.
    state->done.store(true);
}

bool ExclusiveLoadingRunner::poll(const ProgressCallback& progress, const CompletionCallback& onCompleted,
                                  const ReadyPredicate& ready)
{
    if (completed) {
        return true;
    }
    if (progress) {
        progress(*this);
    }
    if (!state->done.load()) {
        return false;
    }
    // The owner may hold a finished result back (while the application is in
    // the background, say), but not once the application is quitting.
    if (!state->terminationRequested.load() && ready && !ready()) {
        return false;
    }
    // The join is what makes the worker's result visible here.
    waitForWorker();
    completionRecord.result = std::move(workerResult);
    completionRecord.closeRequested = state->closeRequested.load();
    completionRecord.terminationRequested = state->terminationRequested.load();
    completed = true;
    if (onCompleted) {
        onCompleted(completionRecord);
    }
    return true;
}

void ExclusiveLoadingRunner::requestCancellation()
{
    state->cancelRequested.store(true);
}

void ExclusiveLoadingRunner::requestClose()
{
    state->closeRequested.store(true);
}

void ExclusiveLoadingRunner::requestTermination()
{
    state->terminationRequested.store(true);
}

bool ExclusiveLoadingRunner::isCancellationRequested() const
{
    return state->cancelRequested.load();
}

bool ExclusiveLoadingRunner::isCloseRequested() const
{
    return state->closeRequested.load();
}

bool ExclusiveLoadingRunner::isTerminationRequested() const
{
    return state->terminationRequested.load();
}

bool ExclusiveLoadingRunner::isWorkerDone() const
{
    return state->done.load();
}

const ExclusiveLoadingCompletion* ExclusiveLoadingRunner::completion() const
{
    return completed ? &completionRecord : nullptr;
}

void ExclusiveLoadingRunner::waitForWorker()
{
    if (worker.joinable()) {
        worker.join();
    }
}

void ExclusiveLoadingRunner::setThreadStartHookForTesting(std::function<void()> hook)
{
    exclusiveLoadingThreadStartHook() = std::move(hook);
}

}  // namespace GameLoading
