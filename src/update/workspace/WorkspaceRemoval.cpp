#include "WorkspaceRemoval.h"

#include "UpdateWorkspacePaths.h"
#include "WorkspaceEntries.h"
#include "platform/files/directories/FolderTreeRemoval.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

bool removeDirectoryTree(const fs::path& path)
{
    bool ok = false;
    if (!pathEntryExists(path, ok))
        return ok;
    if (!isDirectoryNoFollow(path))
        return false;
    return removeFolderTree(path.string());
}

bool removeStagingArea(const fs::path& collectionRoot)
{
    if (!removeDirectoryTree(stagingPath(collectionRoot)))
        return false;
    removeEmptyUpdateWorkspace(collectionRoot);
    return true;
}

void removeEmptyUpdateWorkspace(const fs::path& collectionRoot)
{
    // rmdir removes only an empty directory, and never a link.
    (void)::rmdir(updateWorkspacePath(collectionRoot).c_str());
}

}  // namespace OnlineUpdate
