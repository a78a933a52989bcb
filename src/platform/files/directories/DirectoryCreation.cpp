#include "DirectoryCreation.h"

#include "platform/log/Log.h"
#include "platform/routing/ResourcePath.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool isDirectoryFollowingLinks(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isAbsent(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// mkdir of each missing component in turn; an existing directory on the way
// is fine, anything else ends it.
bool makeDirectoryWithParents(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 &&
            !(errno == EEXIST && isDirectoryFollowingLinks(prefix)))
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

bool failToCreate(const std::string& directory)
{
    logMessage("Can not create directory %s\n", directory.c_str());
    return false;
}

}  // namespace

bool ensureDirectory(const std::string& directory)
{
    if (directory.empty() || directory.find('\0') != std::string::npos || !isValidUtf8(directory))
        return false;
    try {
        std::error_code error;
        if (fs::create_directories(fs::path(directory), error))
            return true;
        if (!error)
            return isDirectoryFollowingLinks(directory) || failToCreate(directory);
        if (isAbsent(directory))
            return makeDirectoryWithParents(directory) || failToCreate(directory);
        if (isDirectoryFollowingLinks(directory))
            return true;
        // Something else stands where the folder belongs. It may be a
        // player's file, so it is never removed to make room.
        return failToCreate(directory);
    } catch (const std::exception&) {
        return failToCreate(directory);
    }
}
