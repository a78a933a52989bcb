/*
 * Answers what stands at a path. The kind checks go through queryPathStatus, while the two
 * existence checks share entryExists, which picks stat or lstat. Their false answer means absent
 * only when ok is true.
 */
#include "WorkspaceEntries.h"

#include "UpdateWorkspacePaths.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "resources/manager/InstallStaging.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// lstat or stat itself rather than queryPathStatus: a path through a file
// (ENOTDIR) is a failed look here, not a missing entry.
bool entryExists(const fs::path& path, bool followLinks, bool& ok)
{
    ok = false;
    // c_str() is read up to the first NUL, so a path holding one would be looked up under a
    // shorter name.
    if (path.native().find('\0') != std::string::npos)
        return false;
    struct stat info {};
    if ((followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) == 0) {
        ok = true;
        return true;
    }
    // With links followed, a dangling link gives ENOENT too and so counts as absent.
    ok = errno == ENOENT;
    return false;
}

}  // namespace

bool isDirectoryNoFollow(const fs::path& path)
{
    return queryPathStatus(path.string()).kind == PathKind::Directory;
}

bool isRegularFileNoFollow(const fs::path& path)
{
    return queryPathStatus(path.string()).kind == PathKind::RegularFile;
}

bool pathEntryExists(const fs::path& path, bool& ok)
{
    return entryExists(path, false, ok);
}

bool entryExistsFollowingLinks(const fs::path& path, bool& ok)
{
    return entryExists(path, true, ok);
}

bool canonicalDirectory(const fs::path& path, fs::path& out)
{
    // Cleared before path is read, so the two arguments must not be the same object.
    out.clear();
    if (path.empty())
        return false;
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    if (error || !fs::is_directory(resolved, error) || error)
        return false;
    out = std::move(resolved);
    return true;
}

bool hasStagingDirectory(const fs::path& collectionRoot)
{
    // Tested from the outside in, since lstat spares only the last component: a look at the
    // staging path alone would pass through a link standing at the workspace.
    return isDirectoryNoFollow(collectionRoot) && isDirectoryNoFollow(updateWorkspacePath(collectionRoot)) &&
           isDirectoryNoFollow(stagingPath(collectionRoot));
}

bool isCommonResourceDirectory(const fs::path& directory)
{
    return isCommonResourcesFolder(directory);
}

}  // namespace OnlineUpdate
