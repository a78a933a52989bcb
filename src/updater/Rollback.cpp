/*
 * Walks the entries in the given order and lets the existence of the backup, live and staged
 * folders decide what each one needs. The first failure ends the walk, leaving later entries and
 * the backup folder alone. No progress is recorded, so a repeated call finds restored entries
 * without a backup and merely checks them.
 */
#include "updater/Rollback.h"

#include "updater/FileChecks.h"
#include "updater/FolderRemoval.h"

namespace fs = std::filesystem;

namespace ProgramUpdater {

namespace {
bool failRollback(const fs::path& path, fs::path& failedPath)
{
    failedPath = path;
    return false;
}

bool restoreEntry(const ReleaseEntry& entry, fs::path& failedPath)
{
    bool failed = false;
    const bool backupExists = probePathExists(entry.backup, failed);
    if (failed)
        return failRollback(entry.backup, failedPath);
    const bool liveExists = probePathExists(entry.live, failed);
    if (failed)
        return failRollback(entry.live, failedPath);
    const bool stagedExists = probePathExists(entry.staged, failed);
    if (failed)
        return failRollback(entry.staged, failedPath);

    if (!backupExists) {
        // Never moved: it must still be whole where it is.
        if (!liveExists || !hasRequiredFile(entry, entry.live))
            return failRollback(entry.live, failedPath);
        return true;
    }
    // Checked before anything moves, so an incomplete backup leaves the live folder where it is.
    if (!hasRequiredFile(entry, entry.backup))
        return failRollback(entry.backup, failedPath);
    if (liveExists) {
        // The new folder was swapped in already: it goes back to staging.
        if (!hasRequiredFile(entry, entry.live))
            return failRollback(entry.backup, failedPath);
        if (stagedExists || !renamePath(entry.live, entry.staged))
            return failRollback(entry.live, failedPath);
    }
    // If this fails after the rename above, the live place is empty and the backup remains, which
    // a later call can finish.
    if (!renamePath(entry.backup, entry.live))
        return failRollback(entry.backup, failedPath);
    return true;
}
}  // namespace

bool rollbackRelease(std::span<const ReleaseEntry> entries, const fs::path& backupFolder, fs::path& failedPath)
{
    for (const ReleaseEntry& entry : entries) {
        if (!restoreEntry(entry, failedPath))
            return false;
    }
    // Must come after the loop, since a folder not yet restored exists only as its backup.
    if (!removeDirectoryIfPresent(backupFolder))
        return failRollback(backupFolder, failedPath);
    return true;
}

}  // namespace ProgramUpdater
