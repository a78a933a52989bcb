/*
 * Holds one process-wide hook behind a mutex and asks it at each checkpoint whether the step may
 * go on.
 */
#include "InstallCheckpoints.h"

#include <mutex>
#include <utility>

namespace OnlineUpdate {

namespace {

struct InstallHookSlot {
    std::mutex mutex;
    std::function<bool(const InstallCheckpoint&)> hook;
};

InstallHookSlot& installHookSlot()
{
    static InstallHookSlot slot;
    return slot;
}

}  // namespace

bool passInstallCheckpoint(InstallStepKind kind, InstallStepMoment moment, const std::filesystem::path& path)
{
    // The hook is copied under the lock and called after its release, so it may replace itself or
    // reach another checkpoint without deadlock.
    std::function<bool(const InstallCheckpoint&)> hook;
    {
        InstallHookSlot& slot = installHookSlot();
        const std::lock_guard lock(slot.mutex);
        hook = slot.hook;
    }
    if (!hook)
        return true;
    const bool passed = hook(InstallCheckpoint{kind, moment, path});
    // After an After moment the step is already done, so a refusal is dropped.
    return passed || moment == InstallStepMoment::After;
}

void setInstallCheckpointHookForTesting(std::function<bool(const InstallCheckpoint&)> hook)
{
    InstallHookSlot& slot = installHookSlot();
    const std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
}

}  // namespace OnlineUpdate
