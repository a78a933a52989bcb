/*
 * Moves an already filled folder into its destination's place by renames, so no file content is
 * copied here. Both public entry points check their arguments, resolve the two folders into
 * transaction paths, join them with bindPromotionSource, then take the shared transaction mutex
 * and run one common sequence. That sequence recovers and clears leftovers, renames the prepared
 * folder to staging, validates it and hands over to publishDirectoryTransaction. The source
 * identity captured before the rename is what the staging folder is compared with afterwards, so a
 * different folder under the same name is rejected.
 */
#include "DirectoryCopy.h"
#include "DirectoryTransactionRecovery.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/descriptors/SlotCloser.h"
#include "platform/files/directories/DirectoryListing.h"
#include "platform/files/paths/CaseInsensitiveLookup.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourcePath.h"
#include "platform/tasks/ContinueCallback.h"

#include <exception>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

// Promotion of a folder prepared next to the destination: it is renamed to
// the staging name, checked like a copy's source, and published. Whatever
// fails before the publication moves it back under its own name.

namespace {

// Returns false so that a caller can log the step and fail in one return statement.
bool failAt(const char* step)
{
    logMessage("Directory promotion transaction failed at %s\n", step);
    return false;
}

// Opens the staging folder, which must still be the prepared folder.
bool openStaging(const DirectoryCopyTransactionPaths& paths, int& staging)
{
    // The anchors are checked before and after the open, so a route that changes in between fails
    // the call even though `staging` may already hold a descriptor; the caller closes it.
    if (!validateAnchors(paths))
        return false;
    bool opened = false;
    // With a descriptor anchor the child is opened first and its identity is read from the open
    // descriptor; by path, openDirectoryMatching gets the expected identity itself.
    if (paths.descriptorMode) {
        FileIdentity identity;
        opened = openChildDirectory(paths.anchor, paths.stagingLeaf, false, staging) &&
                 identityOfDescriptor(staging, true, identity) && identitiesMatch(identity, paths.sourceIdentity);
    } else {
        opened = isTransactionParentEntry(paths, paths.stagingPath) &&
                 openDirectoryMatching(paths.stagingPath, paths.sourceIdentity, staging);
    }
    return opened && validateAnchors(paths);
}

// One entry of the staging folder: a single-link regular file within the
// size limits (a subfolder fails).
bool isAcceptableEntry(int staging, const std::string& name, const File::DirectoryCopyLimits& limits,
                       uint64_t& total)
{
    int file = -1;
    SlotCloser closer(file);
    struct stat info {};
    // The size comes from the opened descriptor, so it belongs to the file that was checked and
    // not to whatever the name leads to later.
    if (!openChildFile(staging, name, FileAccess::ReadOnly, false, false, file) || ::fstat(file, &info) != 0 ||
        info.st_size < 0)
        return false;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (limits.maxFileBytes > 0 && size > static_cast<uint64_t>(limits.maxFileBytes))
        return false;
    // Subtracting avoids the overflow that `total + size` could have. The difference cannot wrap,
    // because each accepted size fitted into what was left: with a limit of 100 and a total of 70,
    // a file of 30 passes and one of 31 fails.
    if (limits.maxTotalBytes > 0 && size > limits.maxTotalBytes - total)
        return false;
    total += size;
    return true;
}

bool isValidStaging(const DirectoryCopyTransactionPaths& paths, const File::DirectoryCopyLimits& limits)
{
    int staging = -1;
    SlotCloser closer(staging);
    if (!openStaging(paths, staging))
        return false;
    bool listed = false;
    bool overflow = false;
    // A folder with more names than allowed is reported through `overflow` and rejected as a
    // whole, not checked in part.
    const std::vector<std::string> names = listDirectoryEntries(staging, &listed, limits.maxEntries, &overflow);
    if (!listed || overflow)
        return false;
    std::unordered_set<std::string> keys;
    uint64_t total = 0;
    // Names are unique by compare key, so "A.dat" beside "a.dat" fails the folder. Cancellation is
    // asked before each file is opened.
    for (const std::string& name : names) {
        if (GameLoading::askIfCancelled(limits.cancellation) || !isValidUtf8(name) ||
            !keys.insert(nameCompareKey(name)).second || !isAcceptableEntry(staging, name, limits, total))
            return false;
    }
    // The entries were read through the descriptor, which keeps following a folder that is renamed
    // away, so the staging path must be shown to lead to that same folder still. Asking for
    // cancellation here also covers an empty folder.
    return !GameLoading::askIfCancelled(limits.cancellation) &&
           matchesTransactionIdentity(paths, paths.stagingPath, PathKind::Directory, paths.sourceIdentity);
}

// Recovers both folders and clears the destination's leftovers.
bool startPromotion(const DirectoryCopyTransactionPaths& scratch, const DirectoryCopyTransactionPaths& paths)
{
    if (!validateAnchors(paths) || !validateAnchors(scratch))
        return failAt("initial route check");
    // Recovery must come before the removals below: an interrupted transaction may still need its
    // staging, backup or ready folder. Clearing them then frees the staging name for the rename.
    if (!recoverInterruptedTransaction(scratch) || !recoverInterruptedTransaction(paths))
        return failAt("initial recovery");
    if (!removeTransactionPathRecursively(paths, paths.stagingPath) ||
        !removeTransactionPathRecursively(paths, paths.backupPath) ||
        !removeTransactionPathRecursively(paths, paths.readyPath))
        return failAt("transaction cleanup");
    return true;
}

// Expects the transaction mutex to be held and `paths` to be bound to the prepared folder. `paths`
// is changed on the way, as it records the identities.
bool promoteLocked(const DirectoryCopyTransactionPaths& scratch, DirectoryCopyTransactionPaths& paths,
                   const File::DirectoryCopyPhaseCallback& phase, const File::DirectoryCopyLimits& limits)
{
    if (!startPromotion(scratch, paths))
        return false;
    if (!captureDirectoryIdentity(paths, paths.sourcePath, paths.sourceIdentity))
        return failAt("source identity");
    // Stopping here needs no restore, because the folder still has its own name.
    if (GameLoading::askIfCancelled(limits.cancellation))
        return failAt("cancellation");
    if (!renameTransactionPath(paths, paths.sourcePath, paths.stagingPath, limits.cancellation))
        return failAt("source staging rename");
    // The rename goes by name, so the identity is read again to prove that the folder that arrived
    // is the one captured before.
    if (!captureDirectoryIdentity(paths, paths.stagingPath, paths.stagingIdentity) ||
        !identitiesMatch(paths.stagingIdentity, paths.sourceIdentity)) {
        // Only the prepared folder itself may go back under its name.
        paths.stagingIdentity = paths.sourceIdentity;
        restoreSourceFromStaging(paths);
        return failAt("source staging identity");
    }
    if (!isValidStaging(paths, limits)) {
        if (!restoreSourceFromStaging(paths))
            logMessage("Directory promotion could not restore its source after staging validation failure\n");
        // Validation returns a plain false for a bad folder and for a cancellation alike, so the
        // callback is asked again to log the right step.
        return failAt(GameLoading::askIfCancelled(limits.cancellation) ? "cancellation" : "staging validation");
    }
    const auto cancelled = [&limits] { return GameLoading::askIfCancelled(limits.cancellation); };
    // Restoring is passed on as a callback, since from here on the publication handles failures.
    return publishDirectoryTransaction(paths, phase, cancelled, [&paths] { return restoreSourceFromStaging(paths); });
}

}  // namespace

bool File::promotePreparedScratchDirectory(std::string_view preparedFolder, std::string_view destination,
                                           const DirectoryCopyPhaseCallback& phase, const DirectoryCopyLimits& limits)
{
    if (!isValidResourcePath(preparedFolder) || !isValidResourcePath(destination) ||
        !areDirectoryCopyLimitsConsistent(limits) || GameLoading::askIfCancelled(limits.cancellation))
        return false;
    DirectoryCopyTransactionPaths scratch;
    DirectoryCopyTransactionPaths paths;
    if (!prepareDirectoryTransaction(destination, paths) || !prepareDirectoryTransaction(preparedFolder, scratch) ||
        !bindPromotionSource(scratch, paths))
        return false;
    // Paths are resolved before waiting for the mutex, which is why startPromotion validates the
    // anchors again once it is held.
    const std::lock_guard lock(directoryTransactionMutex());
    try {
        return promoteLocked(scratch, paths, phase, limits);
    } catch (const std::exception&) {
        return false;
    }
}

// Both folders are resolved against the same `root` instead of through the routing. The mutex is
// still the shared one, so this cannot overlap a routed promotion or an in-place overwrite in the
// same process.
bool File::promotePreparedFolderInFolder(const std::filesystem::path& root, std::string_view preparedFolder,
                                         std::string_view destination, const DirectoryCopyPhaseCallback& phase,
                                         const DirectoryCopyLimits& limits)
{
    if (!areDirectoryCopyLimitsConsistent(limits) || GameLoading::askIfCancelled(limits.cancellation))
        return false;
    DirectoryCopyTransactionPaths scratch;
    DirectoryCopyTransactionPaths paths;
    if (!prepareDirectoryTransactionInFolder(root, destination, paths) ||
        !prepareDirectoryTransactionInFolder(root, preparedFolder, scratch) || !bindPromotionSource(scratch, paths))
        return false;
    const std::lock_guard lock(directoryTransactionMutex());
    try {
        return promoteLocked(scratch, paths, phase, limits);
    } catch (const std::exception&) {
        return false;
    }
}
