/*
 * Publishes a completed staging folder under the destination's name and puts things back when a
 * step fails. publishDirectoryTransaction goes through three stages: the marker is written,
 * checked and removed; an existing destination is moved to the backup name; the staging folder is
 * renamed and the backup deleted. Each stage relies on identities recorded by the one before, and
 * stagingIdentity must already be set when publication starts. Until the staging folder has its
 * new name, a failure calls the caller's rollback; restoreSourceFromStaging and discardStaging are
 * two operations that deal with the staging folder itself.
 */
#include "DirectoryTransactionPublication.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/directories/DirectoryListing.h"
#include "platform/files/writing/DurableSteps.h"
#include "platform/log/Log.h"
#include "platform/tasks/ContinueCallback.h"

#include <exception>
#include <optional>
#include <vector>
#include <unistd.h>

namespace {

// Returns false so that a caller can log the step and fail in one statement.
bool failAt(const char* step)
{
    logMessage("Directory transaction failed at %s\n", step);
    return false;
}

// A missing callback lets the transaction continue, whereas one that throws counts as a request to
// abort.
bool phaseAborts(const File::DirectoryCopyPhaseCallback& phase, File::DirectoryCopyPhase which)
{
    if (!phase)
        return false;
    try {
        return phase(which);
    } catch (const std::exception&) {
        return true;
    }
}

// Flushes the open `files` at once, with `folder` unless it is -1, and
// closes the files.
bool flushTogether(std::vector<int>& files, int folder)
{
    // A copy is used because the folder must be flushed with the files but stay open: it still
    // belongs to the caller.
    std::vector<int> descriptors = files;
    if (folder >= 0)
        descriptors.push_back(folder);
    const bool flushed = flushAllToStorage(descriptors);
    // The files are closed even after a failed flush, and the emptied list keeps the caller from
    // closing them a second time.
    for (const int file : files)
        ::close(file);
    files.clear();
    return flushed;
}

// fsync of every file and folder of a tree, so that the marker, written
// next, never stands beside a copy whose bytes a power cut could lose. The
// files of a folder are flushed together with it, and before a subfolder
// only those listed ahead of it, so the steps keep the listing's order.
bool flushTree(int folder)
{
    // The flag tells an empty folder, which is fine, from one that could not be listed.
    bool listed = false;
    const std::vector<std::string> names = listDirectoryEntries(folder, &listed);
    if (!listed)
        return false;
    std::vector<int> files;
    for (const std::string& name : names) {
        int child = -1;
        // Each name is tried as a file first and then as a folder. An entry that opens as neither
        // makes the whole flush fail.
        if (openChildFile(folder, name, FileAccess::ReadOnly, false, false, child)) {
            files.push_back(child);
            continue;
        }
        // For the listing a, b, sub, c, the files a and b are flushed first, then everything in
        // sub, and finally c together with the folder itself.
        const bool flushed =
            openChildDirectory(folder, name, false, child) && flushTogether(files, -1) && flushTree(child);
        if (child >= 0)
            ::close(child);
        if (!flushed) {
            // Files are left in the list only when the subfolder could not be opened; after
            // flushTogether has run, the list is empty.
            for (const int file : files)
                ::close(file);
            return false;
        }
    }
    return flushTogether(files, folder);
}

bool flushStaging(const DirectoryCopyTransactionPaths& paths)
{
    int staging = -1;
    bool opened = false;
    if (paths.descriptorMode) {
        FileIdentity identity;
        // The name is opened first and the identity read from the descriptor afterwards, so the
        // folder that was checked is the one that gets flushed.
        opened = openChildDirectory(paths.anchor, paths.stagingLeaf, false, staging) &&
                 identityOfDescriptor(staging, true, identity) && identitiesMatch(identity, paths.stagingIdentity);
    } else {
        opened = openDirectoryMatching(paths.stagingPath, paths.stagingIdentity, staging);
    }
    const bool flushed = opened && flushTree(staging);
    // Tested apart from `opened`, because the folder may be open although its identity did not
    // match.
    if (staging >= 0)
        ::close(staging);
    return flushed;
}

bool stagingIsIntact(const DirectoryCopyTransactionPaths& paths)
{
    // The identity vouches only for the folder itself, so the tree is walked as well to find links
    // or special files placed in it since.
    return matchesTransactionIdentity(paths, paths.stagingPath, PathKind::Directory, paths.stagingIdentity) &&
           isPlainTransactionTree(paths, paths.stagingPath);
}

// Steps before the destination is touched: the marker is written, the
// callers may still cancel, everything is re-validated and the marker is
// removed again (so an interruption from here on never publishes by
// recovery a copy that a failed check refused).
bool passMarkerSteps(DirectoryCopyTransactionPaths& paths, const File::DirectoryCopyPhaseCallback& phase,
                     const std::function<bool()>& cancellation, const std::function<bool()>& rollback,
                     std::optional<BackgroundWait>& markerRelease)
{
    // The order matters: the content reaches storage before the marker is written, since the
    // marker declares that content complete.
    if (!passTransactionCheckpoint("ready write") || !flushStaging(paths) ||
        !writeTransactionFileChecked(paths, paths.readyPath, kTransactionReadyContent.data(),
                                     static_cast<int32_t>(kTransactionReadyContent.size()))) {
        invokeRollback(rollback);
        removeTransactionPathRecursively(paths, paths.readyPath);
        return failAt("ready write");
    }
    flushTransactionParent(paths);
    // The destination has not been touched yet, so giving up only has to clear the marker and let
    // the caller deal with the staging folder.
    if (GameLoading::askIfCancelled(cancellation)) {
        removeTransactionPathRecursively(paths, paths.readyPath);
        invokeRollback(rollback);
        return failAt("cancellation");
    }
    // The callback runs before the checks, so whatever changes while it runs is still noticed by
    // them.
    const bool aborted = phaseAborts(phase, File::DirectoryCopyPhase::BeforeBackup);
    if (aborted || !passTransactionCheckpoint("pre-backup validation") || !validateAnchors(paths) ||
        !stagingIsIntact(paths) ||
        !matchesTransactionIdentity(paths, paths.readyPath, PathKind::RegularFile, paths.readyIdentity)) {
        removeTransactionPathRecursively(paths, paths.readyPath);
        invokeRollback(rollback);
        return failAt("pre-backup validation");
    }
    // Passing markerRelease lets the slow release of the marker's blocks go on in the background,
    // where the removal supports it.
    if (!passTransactionCheckpoint("ready removal") || !removeTransactionFile(paths, paths.readyPath, &markerRelease)) {
        invokeRollback(rollback);
        return failAt("ready removal");
    }
    return true;
}

// Moves the backup back to the destination's name; only the very folder
// that was moved aside goes back.
bool restoreDestination(const DirectoryCopyTransactionPaths& paths)
{
    // Starts as true, so that only a conclusive probe that found nothing opens the way for the
    // rename.
    bool exists = true;
    return matchesTransactionIdentity(paths, paths.backupPath, PathKind::Directory, paths.destinationIdentity) &&
           probeTransactionPath(paths, paths.destinationPath, exists) && !exists &&
           renameTransactionPath(paths, paths.backupPath, paths.destinationPath, {}) &&
           matchesTransactionIdentity(paths, paths.destinationPath, PathKind::Directory, paths.destinationIdentity);
}

bool rollBackPublication(const DirectoryCopyTransactionPaths& paths, bool hadDestination,
                         const std::function<bool()>& rollback, const char* step)
{
    // The old folder goes back first, then the caller's rollback runs whether or not that worked.
    // Without an earlier destination there is nothing to restore, which counts as success.
    const bool restored = !hadDestination || restoreDestination(paths);
    const bool rolledBack = invokeRollback(rollback);
    if (!restored || !rolledBack)
        logMessage("Directory transaction rollback was incomplete; recovery artifacts were preserved\n");
    return failAt(step);
}

// Probes the destination and the backup and moves an existing destination
// aside. `hadDestination` tells the later steps whether there is a backup.
bool moveDestinationAside(DirectoryCopyTransactionPaths& paths, const std::function<bool()>& cancellation,
                          const std::function<bool()>& rollback, bool& hadDestination)
{
    bool backupExists = true;
    // A backup that already exists stops the publication. It may hold the only good copy from an
    // interrupted run, and the rename below needs that name to be free.
    if (!passTransactionCheckpoint("destination probe") ||
        !probeTransactionPath(paths, paths.destinationPath, hadDestination) ||
        !probeTransactionPath(paths, paths.backupPath, backupExists) || backupExists) {
        invokeRollback(rollback);
        return failAt("destination probe");
    }
    // With no earlier folder there is no backup to make, and destinationIdentity and
    // backupIdentity are not set here.
    if (!hadDestination)
        return true;
    // Captured before the move, so that the comparison after it can show that the folder now at
    // the backup name is the one that stood at the destination.
    if (!passTransactionCheckpoint("destination identity") ||
        !captureDirectoryIdentity(paths, paths.destinationPath, paths.destinationIdentity)) {
        invokeRollback(rollback);
        return failAt("destination identity");
    }
    if (!passTransactionCheckpoint("destination backup") ||
        !renameTransactionPath(paths, paths.destinationPath, paths.backupPath, cancellation)) {
        invokeRollback(rollback);
        return failAt("destination backup");
    }
    if (!passTransactionCheckpoint("backup identity") ||
        !captureDirectoryIdentity(paths, paths.backupPath, paths.backupIdentity) ||
        !identitiesMatch(paths.backupIdentity, paths.destinationIdentity)) {
        // Put the destination back now rather than leave the player without
        // the folder until the next start's recovery.
        return rollBackPublication(paths, true, rollback, "backup identity");
    }
    return true;
}

}  // namespace

bool publishDirectoryTransaction(DirectoryCopyTransactionPaths& paths, const File::DirectoryCopyPhaseCallback& phase,
                                 const std::function<bool()>& cancellation, const std::function<bool()>& rollback)
{
    bool hadDestination = false;
    // The marker's blocks are released while the folders move.
    std::optional<BackgroundWait> markerRelease;
    if (!passMarkerSteps(paths, phase, cancellation, rollback, markerRelease) ||
        !moveDestinationAside(paths, cancellation, rollback, hadDestination))
        return false;
    // The answer is kept and tested below, so that an abort at this point takes the same way back
    // as a failed rename and the moved folder is restored.
    const bool aborted = phaseAborts(phase, File::DirectoryCopyPhase::BeforePublication);

    bool destinationExists = true;
    // Evaluated from left to right, with the rename last: it happens only if the staging folder is
    // intact, the backup is still the recorded folder and the destination's name is free.
    const bool published =
        !aborted && passTransactionCheckpoint("staging publication") && validateAnchors(paths) &&
        stagingIsIntact(paths) &&
        (!hadDestination ||
         matchesTransactionIdentity(paths, paths.backupPath, PathKind::Directory, paths.backupIdentity)) &&
        probeTransactionPath(paths, paths.destinationPath, destinationExists) && !destinationExists &&
        renameTransactionPath(paths, paths.stagingPath, paths.destinationPath, cancellation);
    if (!published)
        return rollBackPublication(paths, hadDestination, rollback, "staging publication");

    // After the rename no rollback is called any more. The staging identity must now be found
    // under the destination's name, and on a mismatch the backup is left where it is.
    if (!passTransactionCheckpoint("published identity") ||
        !matchesTransactionIdentity(paths, paths.destinationPath, PathKind::Directory, paths.stagingIdentity) ||
        (hadDestination &&
         !matchesTransactionIdentity(paths, paths.backupPath, PathKind::Directory, paths.backupIdentity)))
        return failAt("published identity");
    // The new folder is already in place, so a backup that cannot be removed is logged and does
    // not fail the publication. Without an earlier destination the backup is missing, which counts
    // as removed.
    if (!passTransactionCheckpoint("backup removal") || !removeTransactionPathRecursively(paths, paths.backupPath))
        logMessage("Directory published; stale backup will be cleaned on recovery\n");
    return validateAnchors(paths);
}

bool restoreSourceFromStaging(const DirectoryCopyTransactionPaths& paths)
{
    bool sourceExists = false;
    bool stagingExists = false;
    if (!probeTransactionPath(paths, paths.sourcePath, sourceExists) ||
        !probeTransactionPath(paths, paths.stagingPath, stagingExists))
        return false;
    // If the source is at its place, nothing is moved; it only has to be the recorded folder, with
    // no staging folder beside it. Both existing at once is ambiguous and fails, as does neither.
    if (sourceExists)
        return !stagingExists &&
               matchesTransactionIdentity(paths, paths.sourcePath, PathKind::Directory, paths.sourceIdentity);
    // The folder is checked as staging before the move and as the source after it, so both
    // identities must have been recorded, and for one moved folder they are the same.
    return stagingExists &&
           matchesTransactionIdentity(paths, paths.stagingPath, PathKind::Directory, paths.stagingIdentity) &&
           renameTransactionPath(paths, paths.stagingPath, paths.sourcePath, {}) &&
           matchesTransactionIdentity(paths, paths.sourcePath, PathKind::Directory, paths.sourceIdentity);
}

bool discardStaging(const DirectoryCopyTransactionPaths& paths)
{
    // The identity is compared first, so a different folder that has come to stand under the
    // staging name is not deleted.
    return matchesTransactionIdentity(paths, paths.stagingPath, PathKind::Directory, paths.stagingIdentity) &&
           removeTransactionPathRecursively(paths, paths.stagingPath);
}

bool invokeRollback(const std::function<bool()>& rollback)
{
    bool rolledBack = false;
    try {
        // An empty callback counts as not rolled back, just like one that returns false or throws,
        // and the message is logged in each of these cases.
        rolledBack = rollback && rollback();
    } catch (const std::exception&) {
        rolledBack = false;
    }
    if (!rolledBack)
        logMessage("Directory transaction could not roll back staging; recovery artifacts were preserved\n");
    return rolledBack;
}
