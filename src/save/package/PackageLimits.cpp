/*
 * Connects package work to its progress observer and builds the budget that inflation runs under.
 * The observer sits in one mutex-guarded slot for the whole process, and the copy step and the
 * budget's block callback both report through it.
 */
#include "PackageLimits.h"

#include <mutex>

namespace SavePackage {

namespace {

struct ProgressObserverSlot {
    std::mutex mutex;
    std::function<void(const PackageProgress&)> observer;
};

ProgressObserverSlot& progressObserverSlot()
{
    // A function-local static is built on first use, and the language makes that thread-safe.
    static ProgressObserverSlot slot;
    return slot;
}

}  // namespace

void setPackageProgressObserverForTesting(std::function<void(const PackageProgress&)> observer)
{
    ProgressObserverSlot& slot = progressObserverSlot();
    const std::lock_guard lock(slot.mutex);
    slot.observer = std::move(observer);
}

void reportPackageProgress(const PackageProgress& progress)
{
    std::function<void(const PackageProgress&)> observer;
    {
        ProgressObserverSlot& slot = progressObserverSlot();
        const std::lock_guard lock(slot.mutex);
        // The observer is copied out and called after the lock is released, so it may replace or
        // remove itself without deadlocking.
        observer = slot.observer;
    }
    if (observer)
        observer(progress);
}

Zip::InflateBudget packageInflateBudget(const GameLoading::LoadingCancellationToken* token, PackageStage stage)
{
    Zip::InflateBudget budget;
    budget.limit = kMaxInflatedBytes;
    // The lambda keeps the raw pointer, so the token must outlive the budget. Without a token no
    // cancellation test is installed here.
    if (token)
        budget.cancelled = [token] { return token->isCancellationRequested(); };
    budget.afterBlock = [stage](uint64_t inflated) { reportPackageProgress({stage, 0, inflated}); };
    return budget;
}

}  // namespace SavePackage
