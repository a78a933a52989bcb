#include "resourceselect/scene/ResourceSelectScene.h"

#include "resourceselect/install/DirectoryRemoval.h"
#include "update/workspace/UpdateWorkspacePaths.h"
#include "update/workspace/WorkspaceRemoval.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace resource_select_staging_detail {

// An install whose switch-over failed and could not be rolled back leaves
// its record and the backups of the packs it replaced in the staging
// area; only the next start's recovery may finish or undo it. An entry
// that cannot be looked at counts as present.
bool holdsUnfinishedInstall(const fs::path& staging)
{
    for (const std::string_view name : {OnlineUpdate::kInstallRecordName, OnlineUpdate::kInstallRecordTemporaryName,
                                        OnlineUpdate::kPreviousFolderName}) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(staging / name, error);
        if (status.type() != fs::file_type::not_found)
            return true;
    }
    return false;
}

}  // namespace resource_select_staging_detail

bool ResourceSelectScene::clearInstallStaging()
{
    if (installRequest_.collectionRoot.empty())
        return true;
    const fs::path root(installRequest_.collectionRoot);
    const fs::path staging = OnlineUpdate::stagingPath(root);
    std::error_code error;
    const fs::file_type stagingType = fs::symlink_status(staging, error).type();
    if (stagingType == fs::file_type::directory && resource_select_staging_detail::holdsUnfinishedInstall(staging))
        return false;
    if (!removeDirectoryIfPresent(staging))
        return false;
    OnlineUpdate::removeEmptyUpdateWorkspace(root);
    return true;
}
