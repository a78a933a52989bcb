/*
 * Wraps the renames, flushes and removals of an install so that each reports plain success or
 * failure. Renames and removals pass a checkpoint before and after the step, and a refused one
 * beforehand stops the step with nothing touched.
 */
#include "InstallSteps.h"

#include "InstallCheckpoints.h"
#include "platform/files/descriptors/SlotCloser.h"
#include "platform/files/writing/DurableSteps.h"
#include "update/workspace/UpdateWorkspacePaths.h"
#include "update/workspace/WorkspaceEntries.h"
#include "update/workspace/WorkspaceRemoval.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace OnlineUpdate {

bool renameInstallEntry(const fs::path& from, const fs::path& to)
{
    if (!passInstallCheckpoint(InstallStepKind::Rename, InstallStepMoment::Before, from))
        return false;
    std::error_code error;
    if (!renameEntry(from.string(), to.string(), error))
        return false;
    // The result is ignored: the entry has already moved, and returning false would tell the
    // caller that it had not.
    passInstallCheckpoint(InstallStepKind::Rename, InstallStepMoment::After, from);
    return true;
}

bool flushInstallFolder(const fs::path& folder)
{
    bool ok = false;
    // A missing folder returns true here, while a look that failed returns false.
    if (!pathEntryExists(folder, ok))
        return ok;
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    SlotCloser closer(descriptor);
    return descriptor >= 0 && flushToStorage(descriptor);
}

bool ensureInstallFolder(const fs::path& folder)
{
    if (::mkdir(folder.c_str(), 0755) == 0)
        return true;
    // mkdir also gives EEXIST for a file or a link, so the entry itself is checked before it is
    // accepted.
    return errno == EEXIST && isDirectoryNoFollow(folder);
}

bool removeInstallTree(const fs::path& path)
{
    if (!passInstallCheckpoint(InstallStepKind::Removal, InstallStepMoment::Before, path))
        return false;
    const bool removed = removeDirectoryTree(path);
    passInstallCheckpoint(InstallStepKind::Removal, InstallStepMoment::After, path);
    return removed;
}

bool removeInstallStaging(const fs::path& collectionRoot)
{
    const fs::path staging = stagingPath(collectionRoot);
    if (!passInstallCheckpoint(InstallStepKind::Removal, InstallStepMoment::Before, staging))
        return false;
    const bool removed = removeStagingArea(collectionRoot);
    passInstallCheckpoint(InstallStepKind::Removal, InstallStepMoment::After, staging);
    return removed;
}

}  // namespace OnlineUpdate
