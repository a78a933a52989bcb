/*
 * Builds the paths of the update workspace by appending segments. The workspace and staging
 * folders come from the install staging functions, and the record path builds on the latter. The
 * package paths start from a staging directory, not a collection root, and share
 * packageFolderName, so one index gives the same folder name in all three.
 */
#include "UpdateWorkspacePaths.h"

#include "resources/manager/InstallStaging.h"

#include <string>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {
fs::path packageFolderName(std::size_t index)
{
    return "package-" + std::to_string(index);
}
}  // namespace

fs::path updateWorkspacePath(const fs::path& collectionRoot)
{
    return installWorkspacePath(collectionRoot);
}

fs::path stagingPath(const fs::path& collectionRoot)
{
    return installStagingPath(collectionRoot);
}

fs::path installTransactionPath(const fs::path& collectionRoot)
{
    return stagingPath(collectionRoot) / kInstallRecordName;
}

fs::path preparedPackagePath(const fs::path& stagingDirectory, std::size_t index)
{
    // Index 2 below /s gives /s/prepared/package-2.
    return stagingDirectory / kPreparedFolderName / packageFolderName(index);
}

fs::path previousPackagePath(const fs::path& stagingDirectory, std::size_t index)
{
    return stagingDirectory / kPreviousFolderName / packageFolderName(index);
}

fs::path discardedPackagePath(const fs::path& stagingDirectory, std::size_t index)
{
    return stagingDirectory / kDiscardFolderName / packageFolderName(index);
}

}  // namespace OnlineUpdate
