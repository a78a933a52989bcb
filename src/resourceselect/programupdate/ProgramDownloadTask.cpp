/*
 * Takes one program package through download, extraction and cleanup, writing progress and status
 * into the shared record. Preparation yields a target and a package path, which extraction then
 * unpacks into the staging folder. The token is polled by the progress callback and checked again
 * after each stage, since a cancel can arrive while either one runs.
 */
#include "resourceselect/programupdate/ProgramDownloadTask.h"

#include "resourceselect/install/DirectoryRemoval.h"
#include "resourceselect/install/ResourceDownloadTask.h"
#include "resourceselect/programupdate/ProgramUpdateLayout.h"
#include "update/download/PreparedDownloads.h"
#include "update/packages/PackageKinds.h"

using GameLoading::LoadingTaskResult;

LoadingTaskResult ProgramDownloadTask::operator()(const GameLoading::LoadingCancellationToken& token) const
{
    ResourceSelect::ResourceInstallWorkerResult& r = *record;
    OnlineUpdate::ProgramDownloadPreparationRequest request;
    request.catalog = &catalog;
    request.targetName = kProgramUpdateTarget;
    request.runningVersion = kDownloadEngineVersion;
    request.sources = &sources;
    request.workDirectory = downloadDirectory;
    // Holds its own reference to the record, so the counter stays valid for as long as the
    // callback exists; a cancel request turns the returned value to false.
    request.progress = [record = record, token](std::uint64_t received, std::uint64_t) {
        record->transferredBytes.store(received, std::memory_order_relaxed);
        return !token.isCancellationRequested();
    };
    r.programPreparation = OnlineUpdate::prepareProgramDownload(request);
    // Both tests are needed: a request made just after preparation finished leaves the status at
    // Prepared.
    if (r.programPreparation.status == OnlineUpdate::PreparationStatus::Cancelled || token.isCancellationRequested()) {
        removeDirectoryIfPresent(downloadDirectory);
        return LoadingTaskResult::cancelled();
    }
    if (r.programPreparation.status != OnlineUpdate::PreparationStatus::Prepared)
        return LoadingTaskResult::failure("Program download preparation failed.");

    r.phase.store(1, std::memory_order_relaxed);
    r.programExtraction = OnlineUpdate::extractProgramPackage(r.programPreparation.target,
                                                              r.programPreparation.packagePath, stagingDirectory,
                                                              OnlineUpdate::kPackageLimits);
    const bool downloadRemoved = removeDirectoryIfPresent(downloadDirectory);
    if (token.isCancellationRequested()) {
        // Staging is removed first, and a leftover in either folder turns the cancel into a
        // failure.
        if (!removeDirectoryIfPresent(stagingDirectory) || !downloadRemoved) {
            r.programExtraction.status = OnlineUpdate::PackageStatus::CleanupIncomplete;
            return LoadingTaskResult::failure("Cancelled program package cleanup failed.");
        }
        return LoadingTaskResult::cancelled();
    }
    // Tested before the extraction status, so CleanupIncomplete replaces even a Completed
    // extraction when the download folder could not be removed.
    if (!downloadRemoved) {
        r.programExtraction.status = OnlineUpdate::PackageStatus::CleanupIncomplete;
        return LoadingTaskResult::failure("Program package extraction failed.");
    }
    if (r.programExtraction.status != OnlineUpdate::PackageStatus::Completed)
        return LoadingTaskResult::failure("Program package extraction failed.");
    r.transferredBytes.store(r.totalBytes, std::memory_order_relaxed);
    return LoadingTaskResult::success();
}
