#include "InstallStaging.h"

#include "platform/files/descriptors/AnchoredFile.h"

namespace fs = std::filesystem;

fs::path installWorkspacePath(const fs::path& collectionRoot)
{
    return collectionRoot / ".vesk-update";
}

fs::path installStagingPath(const fs::path& collectionRoot)
{
    return installWorkspacePath(collectionRoot) / "current";
}

bool isCommonResourcesFolder(const fs::path& directory)
{
    if (queryPathStatus(directory.string()).kind != PathKind::Directory ||
        queryPathStatus((directory / "version.ini").string()).kind != PathKind::RegularFile)
        return false;
    // Missing is only ENOENT here (the folder itself is a directory); a link,
    // dangling or not, is an entry of that name.
    return queryPathStatus((directory / "game_profile.ini").string()).kind == PathKind::Missing;
}
