/*
 * Checks prepared packages against the live collection and, once every one passes, writes the
 * Ready record that recovery later carries out. stageInstallTransaction tests its arguments first,
 * then resolves the root, then the staging folder, and then hands each package to stagePackage
 * with one shared InstallPackageRules. The first failure ends the run with the report describing
 * it. The record comes last, so a failed check leaves no record of this set.
 */
#include "InstallTransaction.h"

#include "InstallPackageRules.h"
#include "InstallRecordFile.h"
#include "PackVerification.h"
#include "update/catalog/CatalogIdentifier.h"
#include "update/workspace/UpdateWorkspacePaths.h"
#include "update/workspace/WorkspaceEntries.h"

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// Any of these marks a transaction that is not finished; a failed look
// counts as present.
bool holdsUnfinishedTransaction(const fs::path& staging)
{
    // The previous folder counts even without a record, because it may hold the only copy of a
    // pack that was moved away.
    for (const std::string_view name : {kInstallRecordName, kPreviousFolderName, kInstallRecordTemporaryName}) {
        bool ok = false;
        if (pathEntryExists(staging / name, ok) || !ok)
            return true;
    }
    return false;
}

// Checks package `index` against its prepared folder and the live target;
// fills `hadExisting`. False with the report's status and path set.
bool stagePackage(const fs::path& root, const fs::path& staging, std::size_t index, InstallPackageRules& rules,
                  ResourceInstallReport& report)
{
    ResourceInstallPackage& package = report.packages[index];
    // Set before the checks so that a failure names its package; the caller clears it once the
    // whole set has passed.
    report.gameId = package.gameId;
    const fs::path prepared = preparedPackagePath(staging, index);
    if (!rules.accept(package) || !verifyPackDirectory(prepared, package)) {
        report.status = ResourceInstallStatus::InvalidInput;
        report.path = prepared;
        return false;
    }
    // A link at the target exists too; it verifies as no pack below.
    const fs::path target = root / package.targetDirectory;
    // Tells a target that is absent from one that could not be looked at; the latter is a
    // conflict, so hadExisting is never recorded from a failed look.
    bool ok = false;
    package.hadExisting = pathEntryExists(target, ok);
    if (!ok || (package.hadExisting && !verifyPackDirectory(target, package))) {
        report.status = ResourceInstallStatus::TargetConflict;
        report.path = target;
        return false;
    }
    return true;
}

}  // namespace

ResourceInstallReport stageInstallTransaction(const fs::path& collectionRoot, std::string_view requestedGameId,
                                              const std::vector<ResourceInstallPackage>& packages)
{
    ResourceInstallReport report;
    report.requestedGameId = std::string(requestedGameId);
    report.packages = packages;
    report.path = stagingPath(collectionRoot);
    if (collectionRoot.empty() || !isValidCatalogIdentifier(requestedGameId) || packages.empty() ||
        packages.size() > kMaxInstallPackages)
        return report;

    fs::path root;
    if (!canonicalDirectory(collectionRoot, root)) {
        report.status = ResourceInstallStatus::WorkspaceConflict;
        return report;
    }
    // Rebuilt from the canonical root, which all later paths and the record use, not from the path
    // as the caller spelled it.
    const fs::path staging = stagingPath(root);
    report.path = staging;
    // The staging folder must already stand, since it holds the prepared packages; staging does
    // not create it.
    if (!hasStagingDirectory(root) || holdsUnfinishedTransaction(staging)) {
        report.status = ResourceInstallStatus::WorkspaceConflict;
        return report;
    }

    InstallPackageRules rules;
    for (std::size_t i = 0; i < report.packages.size(); ++i) {
        if (!stagePackage(root, staging, i, rules, report))
            return report;
    }
    report.gameId.clear();
    if (!writeInstallTransaction(root, ResourceInstallState::Ready, report.requestedGameId, report.packages)) {
        report.status = ResourceInstallStatus::RecordUnavailable;
        report.path = installTransactionPath(root);
        return report;
    }
    report.status = ResourceInstallStatus::Success;
    report.state = ResourceInstallState::Ready;
    return report;
}

}  // namespace OnlineUpdate
