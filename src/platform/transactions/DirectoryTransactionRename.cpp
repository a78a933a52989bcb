/*
 * Moves one entry of a transaction to a free name and then proves that the entry under the new
 * name is the one examined before. renameTransactionPath asks for cancellation and picks a route:
 * leaf names below an open anchor descriptor, or full paths. Both routes check, pass a checkpoint,
 * rename, flush the parent and verify. False does not mean that nothing moved, because the flush
 * and the last checks follow the rename.
 */
#include "DirectoryTransaction.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/directories/DirectoryListing.h"
#include "platform/files/writing/DurableSteps.h"
#include "platform/log/Log.h"
#include "platform/tasks/ContinueCallback.h"

#include <exception>
#include <system_error>
#include <unistd.h>

// The verified rename of a transaction: a plain folder or a single-link file
// moves to a missing name in P, and afterwards the new name must be the very
// entry that was examined.

namespace fs = std::filesystem;

namespace {

bool isSingleLinkFile(const PathStatus& status)
{
    return status.kind == PathKind::RegularFile && status.linkCount == 1;
}

bool isPlainFolderAt(int anchor, const std::string& leaf)
{
    int folder = -1;
    if (!openChildDirectory(anchor, leaf, false, folder))
        return false;
    // Kept in a local so that the descriptor is closed whichever way the check ends.
    const bool plain = isPlainTreeAt(folder);
    ::close(folder);
    return plain;
}

// The entry may move: a plain folder or a single-link file, and nothing
// stands at the new name.
bool isMovable(const DirectoryCopyTransactionPaths& paths, const PathStatus& from, const PathStatus& to,
               const std::string& fromPath, const std::string& fromLeaf)
{
    // An occupied new name is refused, so callers must first move aside or remove what stands
    // there. Without a valid identity the comparison after the rename would have nothing to go by.
    if (to.kind != PathKind::Missing || !from.identity.valid)
        return false;
    if (isSingleLinkFile(from))
        return true;
    if (from.kind != PathKind::Directory)
        return false;
    return paths.descriptorMode ? isPlainFolderAt(paths.anchor, fromLeaf) : isPlainTransactionTree(paths, fromPath);
}

bool renameByDescriptor(const DirectoryCopyTransactionPaths& paths, const std::string& from, const std::string& to)
{
    const std::string fromLeaf = transactionEntryName(paths, from);
    const std::string toLeaf = transactionEntryName(paths, to);
    if (fromLeaf.empty() || toLeaf.empty() || !validateAnchors(paths))
        return false;
    const PathStatus before = queryStatusAt(paths.anchor, fromLeaf);
    if (!isMovable(paths, before, queryStatusAt(paths.anchor, toLeaf), from, fromLeaf))
        return false;
    // Again, right before the rename: another process may have swapped it.
    if (!validateAnchors(paths))
        return false;
    // Both names are looked up afresh. If the old name led to inode 71 at first and leads to 90
    // now, the identities differ and nothing is renamed.
    const PathStatus again = queryStatusAt(paths.anchor, fromLeaf);
    if (again.kind != before.kind || !identitiesMatch(again.identity, before.identity) ||
        !isMovable(paths, again, queryStatusAt(paths.anchor, toLeaf), from, fromLeaf))
        return false;
    if (!passTransactionCheckpoint("rename"))
        return false;
    if (!renameEntryAt(paths.anchor, fromLeaf.c_str(), paths.anchor, toLeaf.c_str()))
        return false;
    flushTransactionParent(paths);
    if (!passTransactionCheckpoint("renamed"))
        return false;
    // Three facts together prove the move: the new name has the old identity, the old name is
    // gone, and the anchors still hold.
    return identitiesMatch(queryStatusAt(paths.anchor, toLeaf).identity, before.identity) &&
           queryStatusAt(paths.anchor, fromLeaf).kind == PathKind::Missing && validateAnchors(paths);
}

bool renameByPath(const DirectoryCopyTransactionPaths& paths, const std::string& from, const std::string& to)
{
    if (!validateAnchors(paths) || !isTransactionParentEntry(paths, from) || !isTransactionParentEntry(paths, to))
        return false;
    const PathStatus before = queryPathStatus(from);
    // The leaf may be empty here, because isMovable reads it only in descriptor mode.
    if (!isMovable(paths, before, queryPathStatus(to), from, std::string()))
        return false;
    if (!validateAnchors(paths) || !passTransactionCheckpoint("rename"))
        return false;
    std::error_code error;
    if (!renameEntry(from, to, error)) {
        logMessage("Can not rename transaction path %s -> %s error=%d category=%s message=%s\n", from.c_str(),
                   to.c_str(), error.value(), error.category().name(), error.message().c_str());
        logMessage("Transaction rename stopped after %d retries\n", 0);
        return false;
    }
    flushTransactionParent(paths);
    if (!passTransactionCheckpoint("renamed"))
        return false;
    // The new name is looked up again, since a successful rename call alone does not tell which
    // entry was moved.
    const PathStatus after = queryPathStatus(to);
    return identitiesMatch(after.identity, before.identity) && queryPathStatus(from).kind == PathKind::Missing &&
           validateAnchors(paths);
}

}  // namespace

bool renameTransactionPath(const DirectoryCopyTransactionPaths& paths, const std::string& from,
                           const std::string& to, const std::function<bool()>& cancellation)
{
    // Asked once, before either name is looked at. A request that arrives later does not stop this
    // rename.
    if (GameLoading::askIfCancelled(cancellation))
        return false;
    // String and path operations can throw. An exception becomes an ordinary failure, even when it
    // comes after the rename itself.
    try {
        return paths.descriptorMode ? renameByDescriptor(paths, from, to) : renameByPath(paths, from, to);
    } catch (const std::exception&) {
        return false;
    }
}

// Reports no result, so callers go on whether or not the flush worked. In path mode the parent is
// opened only if it still matches the recorded identity; otherwise the flush is skipped.
void flushTransactionParent(const DirectoryCopyTransactionPaths& paths)
{
    if (paths.descriptorMode) {
        flushToStorage(paths.anchor);
        return;
    }
    int parent = -1;
    if (openDirectoryMatching(paths.parent.string(), paths.parentIdentity, parent)) {
        flushToStorage(parent);
        ::close(parent);
    }
}
