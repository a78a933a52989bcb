/*
 * Brings a destination folder back to one consistent state after an interrupted publication. Both
 * public entry points turn a name into transaction paths, take the shared mutex and call
 * recoverInterruptedTransaction. That function probes the four sibling entries once and chooses a
 * single course of action from the snapshot. The first step that fails ends the run with false.
 */
#include "DirectoryTransactionRecovery.h"

#include "platform/log/Log.h"
#include "platform/routing/ResourcePath.h"

namespace {

// Taken once, before anything is changed. The flags are not refreshed afterwards, so they describe
// the state on entry, not after a step.
struct EntryPresence {
    bool destination = false;
    bool backup = false;
    bool staging = false;
    bool ready = false;
};

// The link count matters for files only, since a folder's count normally differs from 1. The
// anchors are checked last, so that the status just read still belongs to the expected parent.
bool isPresentAs(const DirectoryCopyTransactionPaths& paths, const std::string& path, PathKind kind)
{
    PathStatus status;
    return queryTransactionEntryStatus(paths, path, status) && status.kind == kind &&
           (kind != PathKind::RegularFile || status.linkCount == 1) && validateAnchors(paths);
}

// Probes the four entries; each one present must be of its kind.
bool probeEntries(const DirectoryCopyTransactionPaths& paths, EntryPresence& presence)
{
    if (!validateAnchors(paths) || !probeTransactionPath(paths, paths.destinationPath, presence.destination) ||
        !probeTransactionPath(paths, paths.backupPath, presence.backup) ||
        !probeTransactionPath(paths, paths.stagingPath, presence.staging) ||
        !probeTransactionPath(paths, paths.readyPath, presence.ready))
        return false;
    // A missing folder is a normal state, so only those found are checked. With backup and staging
    // present but no destination, two checks run here.
    const std::pair<bool, const std::string*> folders[] = {
        {presence.destination, &paths.destinationPath},
        {presence.backup, &paths.backupPath},
        {presence.staging, &paths.stagingPath},
    };
    for (const auto& [present, path] : folders) {
        if (present && !isPresentAs(paths, *path, PathKind::Directory))
            return false;
    }
    return !presence.ready || isPresentAs(paths, paths.readyPath, PathKind::RegularFile);
}

bool restoreBackup(const DirectoryCopyTransactionPaths& paths)
{
    // The rename comes first: once the destination has its name back, a failed cleanup below
    // leaves a state that the next run handles as "destination present".
    if (!renameTransactionPath(paths, paths.backupPath, paths.destinationPath, {})) {
        logMessage("Directory copy recovery could not restore backup\n");
        return false;
    }
    if (!removeTransactionPathRecursively(paths, paths.stagingPath)) {
        logMessage("Directory copy recovery could not clean staging after backup restore\n");
        return false;
    }
    if (!removeTransactionPathRecursively(paths, paths.readyPath)) {
        logMessage("Directory copy recovery could not clean ready marker after backup restore\n");
        return false;
    }
    return true;
}

}  // namespace

bool recoverInterruptedTransaction(const DirectoryCopyTransactionPaths& paths)
{
    EntryPresence presence;
    if (!probeEntries(paths, presence))
        return false;
    // Tested before the backup, because both can exist when a crash fell between publishing and
    // removing the backup. The destination then wins and the backup goes.
    if (presence.destination) {
        // Never moved aside, or already published: the rest is leftovers.
        return removeTransactionPathRecursively(paths, paths.stagingPath) &&
               removeTransactionPathRecursively(paths, paths.backupPath) &&
               removeTransactionPathRecursively(paths, paths.readyPath);
    }
    if (presence.backup)
        return restoreBackup(paths);
    if (presence.staging && presence.ready) {
        // A complete copy whose first publication was cut short.
        return removeTransactionFile(paths, paths.readyPath) &&
               renameTransactionPath(paths, paths.stagingPath, paths.destinationPath, {});
    }
    // Without the marker nothing shows that the copy was finished, so it is discarded and not
    // published.
    if (presence.staging) {
        if (!removeTransactionPathRecursively(paths, paths.stagingPath))
            return false;
    }
    return removeTransactionPathRecursively(paths, paths.readyPath);
}

bool File::recoverDirectoryTransaction(std::string_view path)
{
    if (!isValidResourcePath(path) || namesSlotZeroFolder(path))
        return false;
    DirectoryCopyTransactionPaths paths;
    if (!prepareDirectoryTransaction(path, paths))
        return false;
    // Held from before the probe until the last step, so that no other holder of the mutex changes
    // the entries in between.
    const std::lock_guard lock(directoryTransactionMutex());
    return recoverInterruptedTransaction(paths);
}

bool File::recoverDirectoryTransactionInFolder(const std::filesystem::path& root, std::string_view relative)
{
    DirectoryCopyTransactionPaths paths;
    if (!prepareDirectoryTransactionInFolder(root, relative, paths))
        return false;
    const std::lock_guard lock(directoryTransactionMutex());
    return recoverInterruptedTransaction(paths);
}
