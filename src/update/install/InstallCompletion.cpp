/*
 * Ends an install that waits for validation: a refusal goes to rollback, an acceptance is recorded
 * as Committed and then the staging folder is removed. The record is read first, and only the
 * AwaitingValidation state lets either path run. Each failure returns at once with the status of
 * the step that failed.
 */
#include "InstallTransaction.h"

#include "InstallRecordFile.h"
#include "InstallSteps.h"
#include "update/workspace/UpdateWorkspacePaths.h"
#include "update/workspace/WorkspaceEntries.h"

namespace fs = std::filesystem;

namespace OnlineUpdate {

ResourceInstallReport completeInstallTransaction(const fs::path& collectionRoot, bool accepted)
{
    ResourceInstallReport report;
    // These values answer for the two early returns below; reading the record then replaces the
    // whole report.
    report.status = ResourceInstallStatus::WorkspaceConflict;
    report.path = stagingPath(collectionRoot);
    fs::path root;
    if (!canonicalDirectory(collectionRoot, root))
        return report;
    if (!hasStagingDirectory(root)) {
        report.path = stagingPath(root);
        return report;
    }

    report = readInstallTransaction(root);
    if (report.status != ResourceInstallStatus::Success)
        return report;
    // In any other state the switch is unfinished or the outcome already settled, so neither
    // answer applies.
    if (report.state != ResourceInstallState::AwaitingValidation) {
        report.status = ResourceInstallStatus::RecordInvalid;
        return report;
    }
    if (!accepted)
        return rollbackInstallTransaction(root, std::move(report));

    // Once Committed is on record the backups are no longer needed, and a
    // crash during their removal only leaves the clean-up to the next start.
    if (!writeInstallTransaction(root, ResourceInstallState::Committed, report.requestedGameId, report.packages)) {
        report.status = ResourceInstallStatus::RecordUnavailable;
        return report;
    }
    report.state = ResourceInstallState::Committed;
    if (!removeInstallStaging(root)) {
        // The state stays Committed in this report, which tells a failed clean-up from a failed
        // install.
        report.status = ResourceInstallStatus::CleanupFailed;
        report.path = stagingPath(root);
        return report;
    }
    report.state = ResourceInstallState::None;
    report.validationPending = false;
    return report;
}

}  // namespace OnlineUpdate
