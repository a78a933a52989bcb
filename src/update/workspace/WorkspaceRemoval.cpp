#include "WorkspaceRemoval.h"

#include "UpdateWorkspacePaths.h"
#include "WorkspaceEntries.h"
#include "platform/files/descriptors/SlotCloser.h"
#include "platform/files/directories/DirectoryListing.h"
#include "platform/files/directories/FolderTreeRemoval.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

bool removeStagingEntry(int stagingSlot, const std::string& name, const AnchorCheck& check)
{
    const PathStatus status = queryStatusAt(stagingSlot, name);
    if (status.kind == PathKind::Missing)
        return true;
    if (status.kind == PathKind::Directory)
        return removeFolderTreeAt(stagingSlot, name, check);
    // Files and links are unlinked by name; a link's target is never reached.
    return check() && (::unlinkat(stagingSlot, name.c_str(), 0) == 0 || errno == ENOENT);
}

// Empties the real directory `staging` with "install.ini" last, then
// removes it. Until the record goes, a crash part way leaves a staging
// folder that recovery still reads as the transaction it was; without the
// record it would take a half-deleted backup folder for an abandoned
// download.
bool removeStagingFolder(const fs::path& staging)
{
    FileIdentity identity;
    if (!directoryIdentityOfPath(staging.string(), identity))
        return false;
    int slot = -1;
    SlotCloser closer(slot);
    if (!openDirectoryMatching(staging.string(), identity, slot))
        return false;
    const AnchorCheck unchanged = [&staging, &identity] {
        FileIdentity now;
        return directoryIdentityOfPath(staging.string(), now) && identitiesMatch(now, identity);
    };
    bool listed = false;
    const std::vector<std::string> names = listDirectoryEntries(slot, &listed);
    if (!listed)
        return false;
    const std::string record(kInstallRecordName);
    for (const std::string& name : names) {
        if (name != record && !removeStagingEntry(slot, name, unchanged))
            return false;
    }
    if (!removeStagingEntry(slot, record, unchanged) || !unchanged())
        return false;
    return ::rmdir(staging.c_str()) == 0;
}

}  // namespace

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
    const fs::path staging = stagingPath(collectionRoot);
    bool ok = false;
    const bool present = pathEntryExists(staging, ok);
    if (!ok || (present && (!isDirectoryNoFollow(staging) || !removeStagingFolder(staging))))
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
