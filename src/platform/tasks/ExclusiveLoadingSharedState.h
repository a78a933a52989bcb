#pragma once

// The flags the main thread and a loading worker share. Each is written by
// one side and read by the other without a lock, and each only ever goes
// from false to true, so a reader never sees a request taken back.

#include <atomic>

namespace GameLoading {

struct ExclusiveLoadingSharedState {
    // The task should stop as soon as it can (set by the main thread).
    std::atomic<bool> cancelRequested{false};
    // A window close request arrived while the task ran (main thread).
    std::atomic<bool> closeRequested{false};
    // An application quit arrived while the task ran (main thread).
    std::atomic<bool> terminationRequested{false};
    // The worker has stored its result and will not write it again, so
    // joining it no longer blocks for long (set by the worker).
    std::atomic<bool> done{false};
};

}  // namespace GameLoading
