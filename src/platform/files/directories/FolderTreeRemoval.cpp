#include "FolderTreeRemoval.h"

#include "DirectoryListing.h"
#include "platform/files/descriptors/SlotCloser.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::mutex& hookMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<bool(std::string_view)>& removalHook()
{
    static std::function<bool(std::string_view)> hook;
    return hook;
}

bool passRemovalHook(std::string_view name)
{
    std::function<bool(std::string_view)> hook;
    {
        const std::lock_guard<std::mutex> lock(hookMutex());
        hook = removalHook();
    }
    return !hook || hook(name);
}

bool isGone(int parentSlot, std::string_view name)
{
    return queryStatusAt(parentSlot, name).kind == PathKind::Missing;
}

// One entry of a folder being removed. Only directories are opened; anything
// else is unlinked by name, which removes a link itself and never reaches
// its target.
bool removeEntry(int parentSlot, const std::string& name, const AnchorCheck& check)
{
    struct stat info {};
    if (::fstatat(parentSlot, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISDIR(info.st_mode))
        return removeFolderTreeAt(parentSlot, name, check);
    if (!passRemovalHook(name))
        return false;
    // An entry swapped for a directory meanwhile makes this fail (EISDIR),
    // so nothing is removed that was not examined as a non-directory.
    if (::unlinkat(parentSlot, name.c_str(), 0) != 0 && errno != ENOENT)
        return false;
    return isGone(parentSlot, name);
}

}  // namespace

bool removeFolderTreeAt(int anchorSlot, std::string_view leaf, const AnchorCheck& check)
{
    if (anchorSlot < 0 || !check || !check())
        return false;
    int directory = -1;
    SlotCloser closer(directory);
    // Opened without following a link: a link in the folder's place is not
    // the folder and fails here.
    if (!openChildDirectory(anchorSlot, leaf, false, directory))
        return false;
    bool listed = false;
    const std::vector<std::string> names = listDirectoryEntries(directory, &listed);
    if (!listed)
        return false;
    for (const std::string& name : names) {
        if (!removeEntry(directory, name, check))
            return false;
    }
    const std::string name(leaf);
    if (!check() || !passRemovalHook(name))
        return false;
    if (::unlinkat(anchorSlot, name.c_str(), AT_REMOVEDIR) != 0)
        return false;
    return isGone(anchorSlot, name);
}

bool removeFolderTree(const std::string& folderPath)
{
    std::string path = folderPath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size())
        return false;
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    const std::string leaf = path.substr(slash + 1);

    FileIdentity parentIdentity;
    if (!directoryIdentityOfPath(parent, parentIdentity))
        return false;
    int anchor = -1;
    SlotCloser closer(anchor);
    if (!openDirectoryMatching(parent, parentIdentity, anchor) || queryStatusAt(anchor, leaf).kind != PathKind::Directory)
        return false;
    // The deletion runs through the held descriptor; it stops when the
    // parent path has been moved away from it meanwhile.
    const AnchorCheck parentUnchanged = [&parent, &parentIdentity] {
        FileIdentity now;
        return directoryIdentityOfPath(parent, now) && identitiesMatch(now, parentIdentity);
    };
    return removeFolderTreeAt(anchor, leaf, parentUnchanged);
}

void setFolderTreeRemovalHookForTesting(std::function<bool(std::string_view name)> hook)
{
    const std::lock_guard<std::mutex> lock(hookMutex());
    removalHook() = std::move(hook);
}
