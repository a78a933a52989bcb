/*
 * Copies the files of one folder to a destination as a transaction, filling a staging folder
 * before anything is published. The outer functions check the arguments, prepare the transaction
 * paths and take the shared mutex; under it, leftovers are dealt with, staging is created, the
 * source is listed and copied file by file, and the result is handed to the publishing step. The
 * paths object passes through all these steps and carries the mode and the identity of the staging
 * folder. Route checks and cancellation are repeated between steps because either answer can
 * change while the copy runs.
 */
#include "DirectoryCopy.h"

#include "DirectoryTransactionRecovery.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/directories/DirectoryFileListing.h"
#include "platform/files/paths/CaseInsensitiveLookup.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceKey.h"
#include "platform/routing/ResourcePath.h"
#include "platform/tasks/ContinueCallback.h"

#include <exception>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Returns false so that a caller can log and fail in a single return statement.
bool failAt(const char* step)
{
    logMessage("Directory copy transaction failed at %s\n", step);
    return false;
}

bool createStagingByDescriptor(const DirectoryCopyTransactionPaths& paths, FileIdentity& identity)
{
    if (paths.stagingLeaf.empty() || !validateAnchors(paths) ||
        queryStatusAt(paths.anchor, paths.stagingLeaf).kind != PathKind::Missing ||
        !passTransactionCheckpoint("create staging"))
        return false;
    int staging = -1;
    bool created = false;
    // `created` tells a folder made by this call from one that already existed; the latter is
    // refused even when it opens.
    const bool opened = openChildDirectory(paths.anchor, paths.stagingLeaf, true, staging, &created);
    const bool identified = opened && identityOfDescriptor(staging, true, identity);
    // The descriptor serves only to read the identity, so it is closed before the outcome is
    // judged, on success and failure alike.
    if (staging >= 0)
        ::close(staging);
    return opened && created && identified && passTransactionCheckpoint("staging created") && validateAnchors(paths);
}

bool createStagingByPath(const DirectoryCopyTransactionPaths& paths, FileIdentity& identity)
{
    if (!isTransactionParentEntry(paths, paths.stagingPath) ||
        queryPathStatus(paths.stagingPath).kind != PathKind::Missing || !passTransactionCheckpoint("create staging"))
        return false;
    std::error_code error;
    const bool created = fs::create_directory(fs::path(paths.stagingPath), error);
    // create_directory returns false without an error when the directory already exists, so both
    // results have to be tested.
    if (!created || error || !passTransactionCheckpoint("staging created"))
        return false;
    const PathStatus status = queryPathStatus(paths.stagingPath);
    if (status.kind != PathKind::Directory || !validateAnchors(paths))
        return false;
    identity = status.identity;
    return true;
}

bool createStaging(DirectoryCopyTransactionPaths& paths)
{
    FileIdentity identity;
    const bool created = paths.descriptorMode ? createStagingByDescriptor(paths, identity)
                                              : createStagingByPath(paths, identity);
    if (!created || !identity.valid)
        return false;
    // Stored only after every creation check has passed; a failed attempt leaves the earlier value
    // in place.
    paths.stagingIdentity = identity;
    return true;
}

// Reads one source file and writes it into the staging folder under the
// name it is listed with.
bool copyIntoStaging(DirectoryCopyTransactionPaths& paths, std::string_view source, const std::string& name,
                     const File::DirectoryCopyLimits& limits, uint64_t& total)
{
    // A limit of zero or less means that no per-file limit was set.
    const int32_t cap = limits.maxFileBytes > 0 ? limits.maxFileBytes : kNoReadLimit;
    FileBuffer buffer;
    int32_t size = 0;
    if (!File::readFileWithLimit(joinRootPath(source, name), buffer, size, cap) || size < 0)
        return false;
    const uint64_t bytes = static_cast<uint64_t>(size);
    // Comparing with the remainder avoids overflow in a sum, and `total` cannot exceed the limit
    // because each earlier file passed this same test. With a limit of 100 and 70 bytes copied, a
    // file of 30 passes and one of 31 fails.
    if (limits.maxTotalBytes > 0 && bytes > limits.maxTotalBytes - total)
        return false;
    // Asked again because reading may have taken a while. An empty file may come without a buffer;
    // any other size needs one.
    if (GameLoading::askIfCancelled(limits.cancellation) || !validateAnchors(paths) || (size > 0 && !buffer))
        return false;
    if (!writeTransactionFileChecked(paths, paths.stagingPath + "/" + name, buffer.get(), size))
        return false;
    total += bytes;
    return true;
}

// Leftovers of an earlier transaction are finished or rolled back first, so
// the staging name is free.
bool startTransaction(DirectoryCopyTransactionPaths& paths)
{
    if (!validateAnchors(paths))
        return failAt("initial route check");
    // Recovery has to come before the three removals below, which delete the very leftovers it
    // works from.
    if (!recoverInterruptedTransaction(paths))
        return failAt("initial recovery");
    if (!removeTransactionPathRecursively(paths, paths.stagingPath))
        return failAt("staging cleanup");
    if (!removeTransactionPathRecursively(paths, paths.backupPath))
        return failAt("backup cleanup");
    if (!removeTransactionPathRecursively(paths, paths.readyPath))
        return failAt("ready cleanup");
    if (!createStaging(paths))
        return failAt("staging creation");
    return true;
}

// The caller must hold the transaction mutex for the whole call, as copyDirectoryTransactionally
// does.
bool copyLocked(DirectoryCopyTransactionPaths& paths, std::string_view source,
                const std::vector<std::string>& excludedNames, const File::DirectoryCopyPhaseCallback& phase,
                const File::DirectoryCopyLimits& limits)
{
    if (!startTransaction(paths))
        return false;
    // The result of the removal is ignored: a staging folder that stays behind is removed by
    // startTransaction on the next copy to this destination.
    const auto removeStaging = [&paths] { removeTransactionPathRecursively(paths, paths.stagingPath); };
    if (GameLoading::askIfCancelled(limits.cancellation)) {
        removeStaging();
        return failAt("cancellation");
    }
    std::vector<std::string> names;
    bool limitReached = false;
    // The excluded names are not passed to the listing, so the entry limit applies before they are
    // skipped. `limitReached` only selects the step named in the log.
    if (!collectDirectoryFileNames(source, names, nullptr, limits.maxEntries, &limitReached)) {
        removeStaging();
        return failAt(limitReached ? "source file-count limit" : "source case-collision check");
    }
    // Left for the next copy or recovery of this destination to remove.
    if (!validateAnchors(paths))
        return false;
    uint64_t total = 0;
    for (const std::string& name : names) {
        if (GameLoading::askIfCancelled(limits.cancellation) || !validateAnchors(paths)) {
            removeStaging();
            return false;
        }
        // Skipped before the UTF-8 check, so an excluded file with an invalid name does not fail
        // the copy.
        if (containsNameIgnoringCase(name, excludedNames))
            continue;
        // An invalid name fails the whole copy, so that no published folder silently lacks a file.
        if (!isValidUtf8(name)) {
            removeStaging();
            return false;
        }
        if (!copyIntoStaging(paths, source, name, limits, total)) {
            removeStaging();
            return failAt("staging file write");
        }
    }
    const auto cancelled = [&limits] { return GameLoading::askIfCancelled(limits.cancellation); };
    // From here on this function no longer removes staging itself; publishing receives the
    // cancellation question and the discard action as callbacks.
    return publishDirectoryTransaction(paths, phase, cancelled, [&paths] { return discardStaging(paths); });
}

}  // namespace

// Limits are given all together or not at all: maxEntries 10 with the other two at 0 matches
// neither form and is refused.
bool areDirectoryCopyLimitsConsistent(const File::DirectoryCopyLimits& limits)
{
    const bool unset = limits.maxEntries == 0 && limits.maxTotalBytes == 0 && limits.maxFileBytes <= 0;
    const bool set = limits.maxEntries != 0 && limits.maxTotalBytes != 0 && limits.maxFileBytes > 0;
    return unset || set;
}

bool isSaveSlotFolder(std::string_view resourcePath)
{
    const std::string key = collapsedResourceKey(resourcePath);
    if (key == "save/rpg_auto")
        return true;
    constexpr std::string_view prefix = "save/rpg";
    if (!key.starts_with(prefix) || key.size() == prefix.size())
        return false;
    const std::string_view number = std::string_view(key).substr(prefix.size());
    // The second test asks for a nonzero digit, so the keys "save/rpg7" and "save/rpg007" are
    // slots while "save/rpg0" and "save/rpg00" are not.
    return number.find_first_not_of("0123456789") == std::string_view::npos &&
           number.find_first_not_of('0') != std::string_view::npos;
}

bool copyDirectoryTransactionally(std::string_view source, std::string_view destination,
                                  const std::vector<std::string>& excludedNames,
                                  const File::DirectoryCopyPhaseCallback& phase, const File::DirectoryCopyLimits& limits)
{
    DirectoryCopyTransactionPaths paths;
    if (!prepareDirectoryTransaction(destination, paths))
        return false;
    // Held from recovery through publishing, so two copies cannot work on the same staging, backup
    // or ready folders at once.
    const std::lock_guard lock(directoryTransactionMutex());
    try {
        return copyLocked(paths, source, excludedNames, phase, limits);
    } catch (const std::exception&) {
        // An exception, such as a failed allocation, becomes a plain failure. It skips the staging
        // removal in copyLocked, which the next transaction on this destination makes up for.
        return false;
    }
}

bool File::copyDirectoryFiles(std::string_view source, std::string_view destination,
                              const std::vector<std::string>& excludedNames, const DirectoryCopyPhaseCallback& phase,
                              const DirectoryCopyLimits& limits)
{
    // copyDirectoryTransactionally does not check the limits for consistency, so code that calls
    // it directly has to do so first.
    if (!isValidResourcePath(source) || !isValidResourcePath(destination) ||
        !areDirectoryCopyLimitsConsistent(limits) || GameLoading::askIfCancelled(limits.cancellation))
        return false;
    return copyDirectoryTransactionally(source, destination, excludedNames, phase, limits);
}
