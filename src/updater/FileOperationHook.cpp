/*
 * Holds one process-wide hook that tests can set to refuse file operations.
 */
#include "updater/FileOperationHook.h"

#include <cerrno>
#include <utility>

namespace ProgramUpdater {

namespace {
FileOperationHook& installedFileOperationHook()
{
    static FileOperationHook hook;
    return hook;
}
}  // namespace

void setFileOperationHookForTesting(FileOperationHook hook)
{
    installedFileOperationHook() = std::move(hook);
}

bool fileOperationAllowed(FileOperation operation, const std::filesystem::path& path)
{
    const FileOperationHook& hook = installedFileOperationHook();
    if (!hook || hook(operation, path))
        return true;
    // A refused step made no system call, so errno is set here for callers that read it.
    errno = EIO;
    return false;
}

}  // namespace ProgramUpdater
