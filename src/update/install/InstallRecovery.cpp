#include "InstallTransaction.h"

#include "InstallRecordFile.h"
#include "InstallSteps.h"
#include "PackVerification.h"
#include "update/workspace/UpdateWorkspacePaths.h"
#include "update/workspace/WorkspaceEntries.h"
#include "update/workspace/WorkspaceRemoval.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// Ready: nothing has moved yet, so a package that no longer matches what
// was staged (its target appeared, vanished or changed, or its prepared
// folder was damaged) drops the whole transaction with nothing live touched.
bool packagesStillMatch(const fs::path& root, const fs::path& staging, ResourceInstallReport& report)
{
    for (std::size_t i = 0; i < report.packages.size(); ++i) {
        const ResourceInstallPackage& package = report.packages[i];
        const fs::path target = root / package.targetDirectory;
        bool ok = false;
        const bool exists = entryExistsFollowingLinks(target, ok);
        if (ok && exists == package.hadExisting && (!exists || verifyPackDirectory(target, package)) &&
            verifyPackDirectory(preparedPackagePath(staging, i), package))
            continue;
        report.status = ResourceInstallStatus::TargetConflict;
        report.gameId = package.gameId;
        report.path = target;
        return false;
    }
    return true;
}

void dropTransaction(const fs::path& root, ResourceInstallReport& report)
{
    if (removeInstallStaging(root)) {
        report.state = ResourceInstallState::None;
        report.rolledBack = true;
        return;
    }
    report.status = ResourceInstallStatus::CleanupFailed;
    report.path = stagingPath(root);
}

// The old pack of each package into "previous", the new one into its place.
bool switchPackages(const fs::path& root, const fs::path& staging, const ResourceInstallReport& report)
{
    if (::mkdir((staging / kPreviousFolderName).c_str(), 0755) != 0)
        return false;
    for (std::size_t i = 0; i < report.packages.size(); ++i) {
        const ResourceInstallPackage& package = report.packages[i];
        const fs::path target = root / package.targetDirectory;
        if (package.hadExisting && !renameInstallEntry(target, previousPackagePath(staging, i)))
            return false;
        if (!renameInstallEntry(preparedPackagePath(staging, i), target))
            return false;
    }
    // The record that says the packs are in place must not reach storage
    // before the moves themselves.
    return flushInstallFolder(root) && flushInstallFolder(staging / kPreviousFolderName) &&
           flushInstallFolder(staging / kPreparedFolderName) && flushInstallFolder(staging);
}

ResourceInstallReport carryOutReady(const fs::path& root, ResourceInstallReport report)
{
    const fs::path staging = stagingPath(root);
    if (!packagesStillMatch(root, staging, report)) {
        dropTransaction(root, report);
        return report;
    }
    // Switching goes on record before anything moves: from here on a crash
    // is rolled back.
    if (!writeInstallTransaction(root, ResourceInstallState::Switching, report.requestedGameId, report.packages)) {
        report.status = ResourceInstallStatus::RecordUnavailable;
        return report;
    }
    report.state = ResourceInstallState::Switching;
    if (!switchPackages(root, staging, report) ||
        !writeInstallTransaction(root, ResourceInstallState::AwaitingValidation, report.requestedGameId,
                                 report.packages))
        return rollbackInstallTransaction(root, std::move(report));
    report.status = ResourceInstallStatus::Success;
    report.state = ResourceInstallState::AwaitingValidation;
    report.validationPending = true;
    return report;
}

// A staging folder without a record is what an interrupted download or
// import leaves, and goes. One that holds backups lost its record some
// other way: deleting it could delete the only copy of the player's packs.
ResourceInstallReport removeAbandonedStaging(const fs::path& root, ResourceInstallReport report)
{
    const fs::path staging = stagingPath(root);
    bool ok = false;
    if (pathEntryExists(staging / kPreviousFolderName, ok) || !ok) {
        report.status = ResourceInstallStatus::WorkspaceConflict;
        report.path = staging;
        return report;
    }
    if (!removeInstallStaging(root)) {
        report.status = ResourceInstallStatus::CleanupFailed;
        report.path = staging;
    }
    return report;
}

ResourceInstallReport cleanUpCommitted(const fs::path& root, ResourceInstallReport report)
{
    if (removeInstallStaging(root)) {
        report.status = ResourceInstallStatus::NoTransaction;
        report.state = ResourceInstallState::None;
        return report;
    }
    report.status = ResourceInstallStatus::CleanupFailed;
    report.path = stagingPath(root);
    return report;
}

}  // namespace

ResourceInstallReport recoverInstallTransaction(const fs::path& collectionRoot)
{
    ResourceInstallReport report;
    report.path = stagingPath(collectionRoot);
    report.status = ResourceInstallStatus::WorkspaceConflict;
    fs::path root;
    if (!canonicalDirectory(collectionRoot, root))
        return report;

    bool ok = false;
    const fs::path workspace = updateWorkspacePath(root);
    const bool hasWorkspace = pathEntryExists(workspace, ok);
    if (!ok || (hasWorkspace && !isDirectoryNoFollow(workspace)))
        return report;
    if (!hasWorkspace) {
        report.status = ResourceInstallStatus::NoTransaction;
        return report;
    }
    const fs::path staging = stagingPath(root);
    const bool hasStaging = pathEntryExists(staging, ok);
    if (!ok || (hasStaging && !isDirectoryNoFollow(staging)))
        return report;
    if (!hasStaging) {
        removeEmptyUpdateWorkspace(root);
        report.status = ResourceInstallStatus::NoTransaction;
        return report;
    }

    ResourceInstallReport read = readInstallTransaction(root);
    if (read.status == ResourceInstallStatus::NoTransaction)
        return removeAbandonedStaging(root, std::move(read));
    if (read.status != ResourceInstallStatus::Success)
        return read;
    switch (read.state) {
    case ResourceInstallState::Committed:
        return cleanUpCommitted(root, std::move(read));
    case ResourceInstallState::Switching:
        return rollbackInstallTransaction(root, std::move(read));
    case ResourceInstallState::AwaitingValidation:
        read.validationPending = true;
        return read;
    default:
        return carryOutReady(root, std::move(read));
    }
}

}  // namespace OnlineUpdate
