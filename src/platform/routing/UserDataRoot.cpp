/*
 * Resolves, creates and remembers one folder, held in a string that a mutex guards. Initialisation
 * takes its candidate from the option or from the parent of the assets folder, makes sure a
 * directory stands there and only then stores it, so a failed call leaves the earlier value in
 * place. Until something is stored, readers get a parent computed from the current collection
 * root. The path helpers turn standard exceptions into an empty string, which initialisation
 * treats as failure.
 */
#include "UserDataRoot.h"

#include "DefaultCollectionRoot.h"
#include "ResourceKey.h"
#include "ResourcePath.h"
#include "RoutingState.h"

#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::mutex userDataRootMutex;
std::string storedUserDataRoot;

void storeRoot(std::string root)
{
    const std::lock_guard lock(userDataRootMutex);
    storedUserDataRoot = std::move(root);
}

// A folder exists at `candidate` after this, reached through a link or not.
// What stands in the way is never removed.
bool ensureRootFolder(const std::string& candidate)
{
    const fs::path path = fs::path(candidate).lexically_normal();
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // The type is tested before `error` because a missing path may set the error code too, and
    // that case must go on to the creation below.
    if (status.type() != fs::file_type::not_found) {
        if (error)
            return false;
        const bool isDirectory = fs::is_directory(path, error);
        return isDirectory && !error;
    }
    if (fs::create_directories(path, error))
        return true;
    // create_directories also returns false without an error when the folder already exists, for
    // instance because another process has just made it, so a second look decides.
    return !error && fs::is_directory(path, error) && !error;
}

}  // namespace

std::string resolveUserDataRootArgumentFrom(std::string_view value, std::string_view executableFolder)
{
    try {
        // A zero byte would end the path early in system calls and so name a different folder.
        if (value.empty() || !isValidUtf8(value) || value.find('\0') != std::string_view::npos)
            return {};
        fs::path path{std::string(value)};
        if (!path.is_absolute()) {
            if (executableFolder.empty())
                return {};
            path = fs::path(normalizeRootPath(executableFolder)) / path;
        }
        path = path.lexically_normal();
        return path.is_absolute() ? normalizeRootPath(path.generic_string()) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string resolveUserDataRootArgument(std::string_view value)
{
    return resolveUserDataRootArgumentFrom(value, runningExecutableFolder());
}

std::string parentFolderOfRoot(std::string_view root)
{
    try {
        const std::string text = root.empty() ? File::getDefaultCollectionRoot() : std::string(root);
        fs::path path = fs::path(text).lexically_normal();
        if (!path.is_absolute()) {
            std::error_code error;
            path = fs::absolute(path, error);
            if (error)
                return {};
            path = path.lexically_normal();
        }
        // A root ending in "/" has an empty file name, and its parent_path only drops that slash:
        // "/data/assets/" becomes "/data/assets" here and "/data" below.
        if (path.filename().empty())
            path = path.parent_path();
        const fs::path parent = path.parent_path();
        return parent.empty() ? std::string() : normalizeRootPath(parent.generic_string());
    } catch (const std::exception&) {
        return {};
    }
}

bool File::initUserDataRoot(std::string_view userDataRootOption, std::string_view assetsOption)
{
    try {
        std::string candidate = userDataRootOption.empty() ? parentFolderOfRoot(assetsOption)
                                                           : resolveUserDataRootArgument(userDataRootOption);
        if (candidate.empty() || !ensureRootFolder(candidate))
            return false;
        storeRoot(std::move(candidate));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string File::getUserDataRoot()
{
    {
        // The lock ends with this block, so the fallback below runs without holding the mutex.
        const std::lock_guard lock(userDataRootMutex);
        if (!storedUserDataRoot.empty())
            return storedUserDataRoot;
    }
    return parentFolderOfRoot(currentCollectionRoot());
}

void forgetUserDataRootForTesting()
{
    storeRoot({});
}
