#pragma once

#include "updater/UpdateTypes.h"

#include <filesystem>
#include <span>

namespace ProgramUpdater {

// Puts the previous release back from the backup folder, judging each entry
// from what is on disk: a backed-up folder returns to its live place (a
// folder swapped in meanwhile goes back to staging first), and an entry
// without a backup must still be complete where it lives. The same walk thus
// repairs a failed backup move, a failed swap-in, a failed start and a run
// that ended anywhere in between. Then the backup folder is removed. On
// failure `failedPath` names what stopped it.
bool rollbackRelease(std::span<const ReleaseEntry> entries, const std::filesystem::path& backupFolder,
                     std::filesystem::path& failedPath);

}  // namespace ProgramUpdater
