#include "InstallTransaction.h"

#include "InstallRecordFile.h"
#include "InstallSteps.h"
#include "PackVerification.h"
#include "update/workspace/UpdateWorkspacePaths.h"
#include "update/workspace/WorkspaceEntries.h"

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// A live folder that must go (a new pack, or whatever stands before a
// backup's return) is moved into the staging folder, whose removal
// deletes it: a pack half deleted never stands under a live name.
bool discardLiveTarget(const fs::path& staging, std::size_t index, const fs::path& target)
{
    const fs::path slot = discardedPackagePath(staging, index);
    return ensureInstallFolder(slot.parent_path()) && removeInstallTree(slot) && renameInstallEntry(target, slot);
}

// Undoes package `index`; false, with `failedPath` the path concerned, when
// a step cannot be taken safely.
bool restorePackage(const fs::path& root, const fs::path& staging, std::size_t index,
                    const ResourceInstallPackage& package, fs::path& failedPath)
{
    const fs::path target = root / package.targetDirectory;
    const fs::path prepared = preparedPackagePath(staging, index);
    const fs::path backup = previousPackagePath(staging, index);
    const auto look = [&failedPath](const fs::path& path, bool& exists) {
        bool ok = false;
        exists = entryExistsFollowingLinks(path, ok);
        if (!ok)
            failedPath = path;
        return ok;
    };
    bool targetExists = false;
    bool preparedExists = false;
    bool backupExists = false;
    if (!look(target, targetExists) || !look(prepared, preparedExists) || !look(backup, backupExists))
        return false;
    failedPath = target;
    if (backupExists) {
        // The old pack was moved away: it comes back over whatever stands
        // in its place, which must be this package's new pack.
        if (!verifyPackDirectory(backup, package)) {
            failedPath = backup;
            return false;
        }
        if (targetExists && (!verifyPackDirectory(target, package) || !discardLiveTarget(staging, index, target)))
            return false;
        return renameInstallEntry(backup, target);
    }
    if (package.hadExisting)  // the old pack never moved
        return targetExists && verifyPackDirectory(target, package);
    if (preparedExists)  // the new pack never moved
        return !targetExists;
    // The new pack was moved in and goes again.
    return !targetExists || (verifyPackDirectory(target, package) && discardLiveTarget(staging, index, target));
}

// The folders whose entries the rollback moved, flushed before the staging
// removal deletes what the moves left behind.
bool flushRestoredFolders(const fs::path& root, const fs::path& staging, fs::path& failedPath)
{
    for (const fs::path& folder : {root, staging / kPreviousFolderName, staging / kDiscardFolderName}) {
        if (!flushInstallFolder(folder)) {
            failedPath = folder;
            return false;
        }
    }
    return true;
}

}  // namespace

ResourceInstallReport rollbackInstallTransaction(const fs::path& collectionRoot, ResourceInstallReport report)
{
    const fs::path staging = stagingPath(collectionRoot);
    // A rollback of packs awaiting validation goes on record first, so that
    // a crash part way resumes the rollback instead of offering the half
    // restored set for validation, whose acceptance would delete the
    // remaining backups.
    if (report.state == ResourceInstallState::AwaitingValidation) {
        if (!writeInstallTransaction(collectionRoot, ResourceInstallState::Switching, report.requestedGameId,
                                     report.packages)) {
            report.status = ResourceInstallStatus::RecordUnavailable;
            report.path = installTransactionPath(collectionRoot);
            return report;
        }
        report.state = ResourceInstallState::Switching;
    }

    fs::path failedPath;
    for (std::size_t i = report.packages.size(); i-- > 0;) {
        if (!restorePackage(collectionRoot, staging, i, report.packages[i], failedPath)) {
            report.status = ResourceInstallStatus::RollbackFailed;
            report.path = failedPath;
            return report;
        }
    }
    if (!flushRestoredFolders(collectionRoot, staging, failedPath)) {
        report.status = ResourceInstallStatus::RollbackFailed;
        report.path = failedPath;
        return report;
    }
    if (!removeInstallStaging(collectionRoot)) {
        report.status = ResourceInstallStatus::CleanupFailed;
        report.path = staging;
        return report;
    }
    report.status = ResourceInstallStatus::Success;
    report.state = ResourceInstallState::None;
    report.validationPending = false;
    report.rolledBack = true;
    return report;
}

}  // namespace OnlineUpdate
