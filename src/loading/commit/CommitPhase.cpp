/*
 * Advances the caller's commit phase in place and keeps no state itself.
 */
#include "loading/commit/CommitPhase.h"

namespace LoadingSteps {

std::int32_t markPrimaryStarted(std::int32_t& phase)
{
    // Read before the change, so a returned 0 means this call moved it.
    const std::int32_t found = phase;
    if (phase == kCommitNotStarted)
        phase = kCommitPrimaryStarted;
    return found;
}

void markPrimaryCompleted(std::int32_t& phase)
{
    phase = kCommitPrimaryCompleted;
}

}  // namespace LoadingSteps
