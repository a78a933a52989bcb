/*
 * Deletes entries below an anchor by opening them first, recording what was opened, and unlinking
 * a file's name only while it still refers to that object. A tree is removed depth first: each
 * directory's own descriptor becomes the anchor for its children, and the directory itself goes
 * last. The caller's check runs before the unlink and again once the name is seen to be missing,
 * so success needs both.
 */
#include "DeleteVerification.h"

#include "DirectoryListing.h"
#include "platform/files/descriptors/SlotCloser.h"
#include "platform/log/Log.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// True when `leaf` is still the single-link regular file open as `opened`.
bool isStillTheOpenedFile(int anchorSlot, std::string_view leaf, const FileIdentity& opened)
{
    // The name is looked up afresh here, because the open descriptor keeps pointing at the old
    // object even if the name now leads to another one.
    const PathStatus status = queryStatusAt(anchorSlot, leaf);
    return status.kind == PathKind::RegularFile && status.linkCount == 1 && identitiesMatch(status.identity, opened);
}

// The file branch of removeTreeAt: the leaf is not a directory we could open.
bool removeTreeFile(int anchorSlot, std::string_view leaf, const AnchorCheck& check)
{
    int file = -1;
    SlotCloser closer(file);
    // The open fails for an absent leaf but also for a link, a pipe or a hard-linked file; the
    // status query tells them apart, and only the absent one counts as removed.
    if (!openChildFile(anchorSlot, leaf, FileAccess::ReadOnly, false, false, file))
        return queryStatusAt(anchorSlot, leaf).kind == PathKind::Missing && check();
    FileIdentity opened;
    uint64_t links = 0;
    if (!identityOfDescriptor(file, false, opened, &links) || links != 1 || !check())
        return false;
    if (!isStillTheOpenedFile(anchorSlot, leaf, opened))
        return false;
    if (::unlinkat(anchorSlot, std::string(leaf).c_str(), 0) != 0)
        return false;
    return queryStatusAt(anchorSlot, leaf).kind == PathKind::Missing && check();
}

}  // namespace

bool removeChildFileVerified(int anchorSlot, std::string_view leaf, const AnchorCheck& check)
{
    if (anchorSlot < 0 || leaf.empty() || !check || !check())
        return false;
    int file = -1;
    if (!openChildFile(anchorSlot, leaf, FileAccess::ReadOnly, false, false, file)) {
        // An absent file counts as removed; a directory, link or hard-linked
        // file is refused.
        return queryStatusAt(anchorSlot, leaf).kind == PathKind::Missing && check();
    }
    // The inner block closes the descriptor before the leaf is queried again. If the leaf was
    // swapped, removed stays false and the query below finds the replacement, which is logged and
    // kept.
    bool removed = false;
    {
        SlotCloser closer(file);
        FileIdentity opened;
        uint64_t links = 0;
        if (!identityOfDescriptor(file, false, opened, &links) || links != 1 || !check())
            return false;
        if (isStillTheOpenedFile(anchorSlot, leaf, opened))
            removed = ::unlinkat(anchorSlot, std::string(leaf).c_str(), 0) == 0;
    }
    int32_t statusWord = 0;
    const PathStatus after = queryStatusAt(anchorSlot, leaf, &statusWord);
    if (after.kind != PathKind::Missing) {
        logMessage("Delete verification failed at %s removed=%d kind=%d status=0x%08lx\n", std::string(leaf).c_str(),
                   removed ? 1 : 0, static_cast<int>(after.kind),
                   static_cast<unsigned long>(static_cast<uint32_t>(statusWord)));
        return false;
    }
    // Gone, but not by this call: someone else removed it meanwhile.
    return removed && check();
}

bool removeTreeAt(int anchorSlot, std::string_view leaf, const AnchorCheck& check)
{
    if (anchorSlot < 0 || leaf.empty() || !check || !check())
        return false;
    int directory = -1;
    SlotCloser closer(directory);
    if (!openChildDirectory(anchorSlot, leaf, false, directory))
        return removeTreeFile(anchorSlot, leaf, check);

    bool listed = false;
    // The names are gathered in full before the first removal, so deleting entries does not
    // disturb the enumeration.
    const std::vector<std::string> names = listDirectoryEntries(directory, &listed);
    if (!listed)
        return false;
    for (const std::string& name : names) {
        if (!removeTreeAt(directory, name, check))
            return false;
    }
    // AT_REMOVEDIR takes only an empty directory, so an entry added after the listing makes this
    // fail instead of being lost.
    if (!check() || ::unlinkat(anchorSlot, std::string(leaf).c_str(), AT_REMOVEDIR) != 0)
        return false;
    return queryStatusAt(anchorSlot, leaf).kind == PathKind::Missing && check();
}
