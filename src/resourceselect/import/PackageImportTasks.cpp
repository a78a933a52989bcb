/*
 * Runs the worker steps of a package import and leaves their results in the shared record. The
 * preparation extracts a full package to package-0 or an incremental one to overlay-0. For the
 * latter, IncrementalImportTask must follow with the same staging directory: it assembles base and
 * overlay into package-0 and stages the install transaction. Cancellation is tested after the
 * package function returns, and takes precedence over its status.
 */
#include "resourceselect/import/PackageImportTasks.h"

#include "resourceselect/install/DirectoryRemoval.h"
#include "update/install/InstallTransaction.h"
#include "update/packages/IncrementalAssembly.h"
#include "update/packages/PackageKinds.h"

#include <system_error>
#include <utility>

namespace fs = std::filesystem;
using GameLoading::LoadingTaskResult;
using OnlineUpdate::PackageStatus;

fs::path importPreparedPath(const fs::path& stagingDirectory)
{
    return stagingDirectory / "prepared";
}

fs::path importPackagePath(const fs::path& stagingDirectory)
{
    return importPreparedPath(stagingDirectory) / "package-0";
}

fs::path importOverlayPath(const fs::path& stagingDirectory)
{
    return importPreparedPath(stagingDirectory) / "overlay-0";
}

LoadingTaskResult PackageImportPreparationTask::operator()(const GameLoading::LoadingCancellationToken& token) const
{
    ResourceSelect::ResourceInstallWorkerResult& r = *record;
    OnlineUpdate::PackageImportResult examined =
        incremental == 1
            ? OnlineUpdate::importIncrementalPackage(packagePath, importOverlayPath(stagingDirectory),
                                                     OnlineUpdate::kPackageLimits)
            : OnlineUpdate::importFullPackage(packagePath, importPackagePath(stagingDirectory),
                                              OnlineUpdate::kPackageLimits);
    // The preview is moved out before the rest of the result, so packageDescription holds it and
    // packageCheck.preview should not be read afterwards.
    r.packageDescription = std::move(examined.preview);
    r.packageCheck = std::move(examined);

    // The copy was handed over to be examined once, whatever came of it.
    std::error_code ignored;
    // A failed removal is ignored and does not change the task's result.
    fs::remove(packagePath, ignored);

    if (token.isCancellationRequested()) {
        if (!removeDirectoryIfPresent(stagingDirectory)) {
            // Leftover files turn the cancellation into a failure, so the scene can tell the two
            // outcomes apart.
            r.packageCheck.status = PackageStatus::CleanupIncomplete;
            return LoadingTaskResult::failure("Cancelled resource import cleanup failed.");
        }
        return LoadingTaskResult::cancelled();
    }
    if (r.packageCheck.status != PackageStatus::Completed) {
        if (!removeDirectoryIfPresent(stagingDirectory))
            r.packageCheck.status = PackageStatus::CleanupIncomplete;
        return LoadingTaskResult::failure("Imported resource package validation failed.");
    }
    // Marks the progress as full; relaxed order means this store does not publish the other record
    // fields.
    r.transferredBytes.store(r.totalBytes, std::memory_order_relaxed);
    return LoadingTaskResult::success();
}

LoadingTaskResult IncrementalImportTask::operator()(const GameLoading::LoadingCancellationToken& token) const
{
    ResourceSelect::ResourceInstallWorkerResult& r = *record;
    r.incrementalImport =
        OnlineUpdate::assembleIncrementalImport(description, baseDirectory, importOverlayPath(stagingDirectory),
                                                importPackagePath(stagingDirectory), OnlineUpdate::kPackageLimits);
    // Tested before staging, so a cancellation seen here leaves no install transaction behind.
    if (token.isCancellationRequested()) {
        if (!removeDirectoryIfPresent(stagingDirectory)) {
            r.incrementalImport.status = PackageStatus::CleanupIncomplete;
            return LoadingTaskResult::failure("Cancelled incremental import cleanup failed.");
        }
        return LoadingTaskResult::cancelled();
    }
    // This operator removes the staging directory itself on a cancellation, not on a failure.
    if (r.incrementalImport.status != PackageStatus::Completed)
        return LoadingTaskResult::failure("Imported incremental package materialization failed.");
    // Once staged, the transaction belongs to the activation.
    r.installReport = OnlineUpdate::stageInstallTransaction(collectionRoot, gameId, installTargets);
    if (r.installReport.status != ResourceInstallStatus::Success)
        return LoadingTaskResult::failure("Imported incremental package staging failed.");
    r.transferredBytes.store(r.totalBytes, std::memory_order_relaxed);
    return LoadingTaskResult::success();
}
