/*
 * Tests and changes paths for the swap through stat, lstat, rename and mkdir, and turns the
 * outcome into plain results. The two functions that change the disk ask fileOperationAllowed
 * before each step, so a test hook can make a step fail with nothing done.
 */
#include "updater/FileChecks.h"

#include "updater/FileOperationHook.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace fs = std::filesystem;

namespace ProgramUpdater {

bool probePathExists(const fs::path& path, bool& failed)
{
    failed = false;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0)
        return true;
    if (errno == EOVERFLOW)
        return true;
    // ENOTDIR means that a leading part of the path is not a folder, so nothing can exist there
    // and it counts as missing.
    failed = errno != ENOENT && errno != ENOTDIR;
    return false;
}

bool isRealDirectory(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool hasRequiredFile(const ReleaseEntry& entry, const fs::path& folder)
{
    if (!isRealDirectory(folder))
        return false;
    struct stat status {};
    return ::lstat((folder / entry.requiredFile).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool renamePath(const fs::path& from, const fs::path& to)
{
    return fileOperationAllowed(FileOperation::Rename, from) && std::rename(from.c_str(), to.c_str()) == 0;
}

bool createFolderChain(const fs::path& folder)
{
    fs::path prefix;
    for (const fs::path& part : folder) {
        prefix /= part;
        struct stat status {};
        if (::lstat(prefix.c_str(), &status) == 0)
            continue;
        if (!fileOperationAllowed(FileOperation::CreateFolder, prefix))
            return false;
        // EEXIST is accepted because the entry may have appeared since lstat looked.
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

}  // namespace ProgramUpdater
