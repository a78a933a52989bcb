/*
 * Examines and removes the entries of a directory transaction. The queries follow one pattern:
 * validate the anchors, read the status of the entry, judge it, and validate the anchors again, so
 * that an answer counts only if the parent stayed the same around it. The removals first make sure
 * of what stands at the path, then pass a named checkpoint before and after the change. In
 * descriptor mode the work goes through the held parent folder and a leaf name, in path mode
 * through the full path. Nothing here changes the record.
 */
#include "DirectoryTransaction.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/directories/DeleteVerification.h"
#include "platform/files/directories/DirectoryListing.h"
#include "platform/files/writing/ConcurrentWaits.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

// Probes, identity checks, the plain-tree test and the removals of a
// transaction's entries.

namespace fs = std::filesystem;

namespace {

// A file with a link count of 2 has a second name somewhere, possibly outside the transaction, so
// it is not treated as the transaction's own.
bool isSingleLinkFile(const PathStatus& status)
{
    return status.kind == PathKind::RegularFile && status.linkCount == 1;
}

// fs::remove_all for a folder, with the files of each folder removed at
// once: removing a file waits for the disk to release its blocks, and the
// disk serves the releases together.
void removeFolderAtOnce(const fs::path& folder, std::error_code& error)
{
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        // symlink_status describes the link itself. A link to a folder thus lands among the files
        // and is unlinked, and its target is never entered.
        const fs::file_status status = entry->symlink_status(error);
        if (error)
            return;
        (fs::is_directory(status) ? folders : files).push_back(entry->path());
    }
    // Subfolders go first and one after another; only the files within one folder are removed
    // concurrently. Both lists must be gone before the folder itself can be removed as empty.
    for (const fs::path& inner : folders) {
        if (error)
            return;
        removeFolderAtOnce(inner, error);
    }
    if (error)
        return;
    // Each task writes only its own element, so the vector needs no lock. errno belongs to the
    // thread, so it has to be copied inside the task. A file that is already gone counts as
    // removed.
    std::vector<int> failures(files.size(), 0);
    runConcurrently(files.size(), [&files, &failures](std::size_t i) {
        if (::unlink(files[i].c_str()) != 0 && errno != ENOENT)
            failures[i] = errno;
    });
    // The first failure in list order is reported, and the folder is then left standing with
    // whatever remains in it.
    for (const int failure : failures) {
        if (failure != 0) {
            error.assign(failure, std::generic_category());
            return;
        }
    }
    fs::remove(folder, error);
}

// The returned check refers to the record instead of copying it, so the record must outlive it.
AnchorCheck anchorCheckOf(const DirectoryCopyTransactionPaths& paths)
{
    return [&paths] { return validateAnchors(paths); };
}

// Every entry below `folder` is a folder or a single-link regular file. The
// walk never follows a symbolic link; meeting one fails.
bool isPlainTreeByPath(const std::string& folder)
{
    std::error_code error;
    // With the option none, the iterator does not descend into linked folders and reports a folder
    // it may not read as an error instead of skipping it.
    fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
    if (error)
        return false;
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (error)
            return false;
        const PathStatus status = queryPathStatus(walk->path().string());
        if (status.kind != PathKind::Directory && !isSingleLinkFile(status))
            return false;
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops without
    // reaching its own check. This last test keeps a walk that broke off from passing as complete.
    return !error;
}

}  // namespace

bool probeTransactionPath(const DirectoryCopyTransactionPaths& paths, const std::string& path, bool& exists)
{
    // Callers need both results: true with exists false means surely missing, while false means
    // that nothing is known.
    exists = false;
    PathStatus status;
    if (!validateAnchors(paths) || !queryTransactionEntryStatus(paths, path, status))
        return false;
    if (status.kind == PathKind::Missing)
        return validateAnchors(paths);
    if (status.kind != PathKind::Directory && !isSingleLinkFile(status))
        return false;
    exists = true;
    return validateAnchors(paths);
}

bool isTransactionDirectory(const DirectoryCopyTransactionPaths& paths, const std::string& path)
{
    PathStatus status;
    return validateAnchors(paths) && queryTransactionEntryStatus(paths, path, status) &&
           status.kind == PathKind::Directory && validateAnchors(paths);
}

bool matchesTransactionIdentity(const DirectoryCopyTransactionPaths& paths, const std::string& path, PathKind kind,
                                const FileIdentity& identity)
{
    // An identity that was never captured matches nothing, so a step that forgot to record one
    // fails instead of accepting any entry.
    if (!identity.valid || !validateAnchors(paths))
        return false;
    PathStatus status;
    if (!queryTransactionEntryStatus(paths, path, status) || status.kind != kind)
        return false;
    // The link count is tested for files only, since folders commonly have more than one link.
    if (kind == PathKind::RegularFile && status.linkCount != 1)
        return false;
    return identitiesMatch(status.identity, identity) && validateAnchors(paths);
}

bool captureDirectoryIdentity(const DirectoryCopyTransactionPaths& paths, const std::string& path,
                              FileIdentity& identity)
{
    // Cleared first, so a failed call cannot leave an older identity that a later comparison would
    // accept.
    identity = {};
    PathStatus status;
    if (!validateAnchors(paths) || !queryTransactionEntryStatus(paths, path, status) ||
        status.kind != PathKind::Directory || !validateAnchors(paths))
        return false;
    identity = status.identity;
    return identity.valid;
}

bool isPlainTransactionTree(const DirectoryCopyTransactionPaths& paths, const std::string& path)
{
    try {
        if (!validateAnchors(paths))
            return false;
        if (paths.descriptorMode) {
            const std::string leaf = transactionEntryName(paths, path);
            int folder = -1;
            // Once the folder is open, the walk stays with that folder even if its name is given
            // to another one meanwhile.
            if (leaf.empty() || !openChildDirectory(paths.anchor, leaf, false, folder))
                return false;
            const bool plain = isPlainTreeAt(folder);
            ::close(folder);
            return plain && validateAnchors(paths);
        }
        if (!isTransactionParentEntry(paths, path) || queryPathStatus(path).kind != PathKind::Directory)
            return false;
        return isPlainTreeByPath(path) && validateAnchors(paths);
    } catch (const std::exception&) {
        return false;
    }
}

bool removeTransactionFile(const DirectoryCopyTransactionPaths& paths, const std::string& path,
                           std::optional<BackgroundWait>* release)
{
    try {
        if (paths.descriptorMode) {
            const std::string leaf = transactionEntryName(paths, path);
            // Only a file may go this way; removeTreeAt would otherwise take whatever bears the
            // name.
            if (leaf.empty() || !isSingleLinkFile(queryStatusAt(paths.anchor, leaf)))
                return false;
            return passTransactionCheckpoint("remove file") && removeTreeAt(paths.anchor, leaf, anchorCheckOf(paths)) &&
                   passTransactionCheckpoint("file removed");
        }
        if (!validateAnchors(paths) || !isTransactionParentEntry(paths, path) ||
            !isSingleLinkFile(queryPathStatus(path)) || !passTransactionCheckpoint("remove file"))
            return false;
        // Non-blocking: a pipe swapped in must not stall the removal.
        const int held = release ? ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
        std::error_code error;
        // While the file is held open, this removes only its name. The blocks are freed at the
        // last close, which the next step hands to the background; that happens after a failed
        // removal too, so the descriptor is not leaked.
        const bool removed = fs::remove(fs::path(path), error);
        if (held >= 0)
            release->emplace([held] { ::close(held); });
        // fs::remove returns false for a file that was already missing, and that is a failure
        // here, unlike in removeTransactionPathRecursively.
        if (!passTransactionCheckpoint("file removed") || !removed || error)
            return false;
        return queryPathStatus(path).kind == PathKind::Missing && validateAnchors(paths);
    } catch (const std::exception&) {
        return false;
    }
}

bool removeTransactionPathRecursively(const DirectoryCopyTransactionPaths& paths, const std::string& path)
{
    try {
        if (paths.descriptorMode) {
            const std::string leaf = transactionEntryName(paths, path);
            return !leaf.empty() && passTransactionCheckpoint("remove tree") &&
                   removeTreeAt(paths.anchor, leaf, anchorCheckOf(paths)) && passTransactionCheckpoint("tree removed");
        }
        if (!validateAnchors(paths) || !isTransactionParentEntry(paths, path))
            return false;
        // The kind is settled before anything is deleted. For a folder the whole tree is examined
        // first, so one link deep inside refuses the removal while every file is still there.
        const PathStatus status = queryPathStatus(path);
        if (status.kind == PathKind::Missing)
            return validateAnchors(paths);
        if (status.kind == PathKind::Directory) {
            if (!isPlainTransactionTree(paths, path))
                return false;
        } else if (!isSingleLinkFile(status)) {
            return false;
        }
        if (!validateAnchors(paths) || !passTransactionCheckpoint("remove tree"))
            return false;
        std::error_code error;
        if (status.kind == PathKind::Directory)
            removeFolderAtOnce(fs::path(path), error);
        else
            fs::remove_all(fs::path(path), error);
        if (!passTransactionCheckpoint("tree removed"))
            return false;
        // The result rests on looking again as well as on the error code: the name must really be
        // free, because later steps may rename another folder to it.
        return queryPathStatus(path).kind == PathKind::Missing && !error && validateAnchors(paths);
    } catch (const std::exception&) {
        return false;
    }
}
