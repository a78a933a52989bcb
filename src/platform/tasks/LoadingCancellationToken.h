#pragma once

// The task's view of its runner: whether it has been asked to stop. The
// token shares the runner's flags, so a copy the task keeps stays valid even
// after the runner is gone.

#include "platform/tasks/ExclusiveLoadingSharedState.h"

#include <memory>

namespace GameLoading {

struct LoadingCancellationToken {
    std::shared_ptr<ExclusiveLoadingSharedState> state;

    // A token made without a state never reports cancellation.
    bool isCancellationRequested() const { return state && state->cancelRequested.load(); }
};

}  // namespace GameLoading
