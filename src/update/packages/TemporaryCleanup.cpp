/*
 * Removes the folder of a failed operation and notes in the result when that did not work.
 */
#include "update/packages/TemporaryCleanup.h"

#include "update/workspace/WorkspaceEntries.h"
#include "update/workspace/WorkspaceRemoval.h"

namespace OnlineUpdate {

PackageInstallResult finishWithTemporaryCleanup(PackageInstallResult result,
                                                const std::filesystem::path& temporaryPath, bool remove)
{
    if (!remove)
        return result;
    const bool removed = removeDirectoryTree(temporaryPath);
    bool looked = false;
    // Looked at again even after a reported success; `looked` staying false means the answer is
    // unknown, which counts as incomplete.
    const bool stillThere = entryExistsFollowingLinks(temporaryPath, looked);
    if (!removed || !looked || stillThere)
        result.cleanupIncomplete = true;
    return result;
}

}  // namespace OnlineUpdate
