/*
 * Deletes a folder tree depth first: each folder is opened without following links, emptied
 * through its own descriptor, then removed by name from its parent. The first failure ends the
 * walk on every level, and what was deleted before it stays deleted. Each removal asks
 * fileOperationAllowed first.
 */
#include "updater/FolderRemoval.h"

#include "updater/FileOperationHook.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace ProgramUpdater {

namespace {
// Each level holds one open descriptor; a tree deeper than this is refused
// rather than allowed to exhaust the descriptors or the stack.
constexpr int kMaxRemovalDepth = 4096;

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Empties the folder open at `folderFd` (which this takes over and closes).
bool removeEntriesBelow(int folderFd, const fs::path& folderPath, int depth)
{
    DIR* folder = ::fdopendir(folderFd);
    // fdopendir takes over the descriptor only when it succeeds, so after a failure it must still
    // be closed here.
    if (!folder) {
        ::close(folderFd);
        return false;
    }
    bool removed = true;
    while (removed) {
        // readdir returns null both at the end and on an error; errno, cleared before the call,
        // tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            removed = errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const fs::path entryPath = folderPath / entry->d_name;
        struct stat status {};
        if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            removed = false;
            break;
        }
        int removeFlags = 0;
        if (S_ISDIR(status.st_mode)) {
            // The top folder has depth 0, so a subfolder met at depth 4096 is not opened and the
            // removal fails. If a link replaces the folder after fstatat, O_NOFOLLOW makes openat
            // fail.
            const int childFd = depth < kMaxRemovalDepth ? ::openat(::dirfd(folder), entry->d_name, kFolderOpenFlags)
                                                         : -1;
            removed = childFd >= 0 && removeEntriesBelow(childFd, entryPath, depth + 1);
            removeFlags = AT_REMOVEDIR;
        }
        removed = removed && fileOperationAllowed(FileOperation::Remove, entryPath) &&
                  ::unlinkat(::dirfd(folder), entry->d_name, removeFlags) == 0;
    }
    ::closedir(folder);
    return removed;
}
}  // namespace

bool removeDirectoryIfPresent(const fs::path& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return false;
    const int folderFd = ::open(path.c_str(), kFolderOpenFlags);
    if (folderFd < 0)
        return false;
    return removeEntriesBelow(folderFd, path, 0) && removeEmptyFolder(path);
}

bool removeEmptyFolder(const fs::path& folder)
{
    return fileOperationAllowed(FileOperation::Remove, folder) &&
           ::unlinkat(AT_FDCWD, folder.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace ProgramUpdater
