#pragma once

// The points between the steps of an install transaction that a crash or a
// failure can fall between: before and after every rename, every write of
// the record and every removal. The transaction passes each of them through
// one hook so that tests can kill the process at any of them, or make the
// step that follows fail, and then show that recovery still ends in the
// collection before the install or after it, never a mix.

#include <filesystem>
#include <functional>

namespace OnlineUpdate {

enum class InstallStepKind { Rename, RecordWrite, Removal };
enum class InstallStepMoment { Before, After };

struct InstallCheckpoint {
    InstallStepKind kind = InstallStepKind::Rename;
    InstallStepMoment moment = InstallStepMoment::Before;
    std::filesystem::path path;  // what the step works on (a rename: its source)
};

// Runs the hook, if any, at one checkpoint. False when the hook refuses a
// Before checkpoint: the step must then fail as if the file system had
// refused it. An After checkpoint is never refused.
bool passInstallCheckpoint(InstallStepKind kind, InstallStepMoment moment, const std::filesystem::path& path);

// Test seam: sees every checkpoint on the thread that reaches it; its answer
// counts only at Before checkpoints. An empty function removes it.
void setInstallCheckpointHookForTesting(std::function<bool(const InstallCheckpoint&)> hook);

}  // namespace OnlineUpdate
