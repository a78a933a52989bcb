/*
 * Runs a game download from the request to a staged install transaction, on the runner's thread.
 * The game's packages are prepared first, the common resources are then fetched if wanted and
 * moved in behind them, and the transaction is staged last. Progress callbacks write to the shared
 * record and read the cancellation token, so a cancel takes effect during a transfer as well as
 * between steps. Once the game's packages are prepared, a failed or cancelled step tries to remove
 * the staging folder before the task returns.
 */
#include "resourceselect/install/ResourceDownloadTask.h"

#include "resourceselect/install/DirectoryRemoval.h"
#include "update/install/InstallTransaction.h"

#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;
using GameLoading::LoadingTaskResult;
using Record = ResourceSelect::ResourceInstallWorkerResult;

namespace resource_download_task_detail {

constexpr std::uint32_t kRemovalFailed = OnlineUpdate::PreparationStatus::RemovalFailed;

// The fields are written one by one, each whole; the scene only draws them.
void report(Record& record, std::uint64_t transferred, std::uint64_t item, std::uint32_t stage)
{
    record.transferredBytes.store(transferred, std::memory_order_relaxed);
    record.currentItem.store(item, std::memory_order_relaxed);
    // Only stage 1 is passed on as such, other stages show as downloading; phase 2 is set by the
    // task itself before it stages the transaction.
    record.phase.store(stage == 1 ? 1 : 0, std::memory_order_relaxed);
}

// The callback holds its own share of the record, which thus lives as long as the callback does.
// Returning false asks the preparation to stop.
OnlineUpdate::ResourceDownloadProgressFunction gameReporter(std::shared_ptr<Record> record,
                                                            GameLoading::LoadingCancellationToken token)
{
    return [record = std::move(record), token = std::move(token)](
               const OnlineUpdate::ResourceDownloadPreparationProgress& progress) {
        report(*record, progress.overallBytesDone, progress.itemIndex, progress.stage);
        return !token.isCancellationRequested();
    };
}

// The common resources come after the game's packages: their bytes and
// their item follow on.
OnlineUpdate::ResourceDownloadProgressFunction commonReporter(std::shared_ptr<Record> record,
                                                              GameLoading::LoadingCancellationToken token)
{
    // Read before the record is moved into the callback, and fixed from then on, since the game's
    // preparation has already finished. After two packages of 300 bytes in all, 50 common bytes
    // show as 350 at item 2, the third one.
    const std::uint64_t baseBytes = record->resourcePreparation.totalBytes;
    const std::uint64_t item = record->resourcePreparation.packages.size();
    return [record = std::move(record), token = std::move(token), baseBytes,
            item](const OnlineUpdate::ResourceDownloadPreparationProgress& progress) {
        report(*record, baseBytes + progress.overallBytesDone, item, progress.stage);
        return !token.isCancellationRequested();
    };
}

}  // namespace resource_download_task_detail

LoadingTaskResult ResourceDownloadTask::operator()(const GameLoading::LoadingCancellationToken& token) const
{
    namespace detail = resource_download_task_detail;
    Record& r = *record;

    OnlineUpdate::ResourceDownloadPreparationRequest gameRequest;
    // The request only points to the catalog and the sources; the task's own copies outlive the
    // call.
    gameRequest.catalog = &catalog;
    gameRequest.requestedId = gameId;
    gameRequest.engineVersion = kDownloadEngineVersion;
    gameRequest.sources = &sources;
    gameRequest.workDirectory = stagingDirectory;
    gameRequest.installedArtifacts = installedArtifacts;
    gameRequest.installedFolders = installedFolders;
    gameRequest.mode = mode;
    gameRequest.progress = detail::gameReporter(record, token);
    gameRequest.partDirectory = partDirectory;
    r.resourcePreparation = OnlineUpdate::prepareResourceDownload(gameRequest);

    // The token is asked as well, because a cancel can arrive after the last progress call, when
    // the preparation still reports success.
    if (r.resourcePreparation.status == OnlineUpdate::PreparationStatus::Cancelled || token.isCancellationRequested()) {
        // A cancel counts as clean only when the folder is gone. Otherwise the task fails, and the
        // changed status makes the player's text mention the leftover.
        if (!removeDirectoryIfPresent(stagingDirectory)) {
            r.resourcePreparation.status = detail::kRemovalFailed;
            return LoadingTaskResult::failure("Cancelled resource download cleanup failed.");
        }
        return LoadingTaskResult::cancelled();
    }
    // Unlike the later exits this one leaves the staging folder alone: one of the possible
    // statuses is that the work folder existed beforehand.
    if (r.resourcePreparation.status != OnlineUpdate::PreparationStatus::Prepared)
        return LoadingTaskResult::failure("Resource download preparation failed.");

    const std::size_t targets = installTargets.size();
    // The common resources have a target but no game package: three targets with them expect two
    // packages, without them three. The inner test keeps an empty list from wrapping below zero;
    // the next line refuses it.
    const std::size_t expected = includesCommon ? targets - (targets > 0 ? 1 : 0) : targets;
    if (targets == 0 || r.resourcePreparation.packages.size() != expected) {
        if (!removeDirectoryIfPresent(stagingDirectory)) {
            r.resourcePreparation.status = detail::kRemovalFailed;
            return LoadingTaskResult::failure("Prepared resource count cleanup failed.");
        }
        return LoadingTaskResult::failure("Prepared resource count does not match install targets.");
    }

    if (includesCommon) {
        // Lies inside the staging folder, so removing that folder takes a half-finished common
        // download with it.
        const fs::path commonDirectory = stagingDirectory / "common-download";
        OnlineUpdate::CommonDownloadPreparationRequest commonRequest;
        commonRequest.catalog = &catalog;
        commonRequest.sources = &sources;
        commonRequest.workDirectory = commonDirectory;
        commonRequest.progress = detail::commonReporter(record, token);
        commonRequest.partDirectory = partDirectory;
        r.commonPreparation = OnlineUpdate::prepareCommonDownload(commonRequest);

        if (r.commonPreparation.status == OnlineUpdate::PreparationStatus::Cancelled ||
            token.isCancellationRequested()) {
            if (!removeDirectoryIfPresent(stagingDirectory)) {
                r.commonPreparation.status = detail::kRemovalFailed;
                return LoadingTaskResult::failure("Cancelled common download cleanup failed.");
            }
            return LoadingTaskResult::cancelled();
        }
        if (r.commonPreparation.status != OnlineUpdate::PreparationStatus::Prepared) {
            // The game's finished packages go too, as the installation needs all its targets.
            if (!removeDirectoryIfPresent(stagingDirectory))
                r.commonPreparation.status = detail::kRemovalFailed;
            return LoadingTaskResult::failure("Common download preparation failed.");
        }
        // The common resources take the last install position.
        const fs::path prepared = stagingDirectory / "prepared";
        // The number is the target's index in installTargets: with three targets the common
        // resources become package-2.
        const fs::path target = prepared / ("package-" + std::to_string(targets - 1));
        std::error_code error;
        fs::create_directory(prepared, error);
        // A failure to create the folder is not judged here; if it is really missing, the rename
        // fails and reports it.
        error.clear();
        fs::rename(r.commonPreparation.preparedPath, target, error);
        // Runs only after a successful move. A leftover download folder is turned into an error so
        // that it takes the same exit as a failed move.
        if (!error && !removeDirectoryIfPresent(commonDirectory))
            error = std::make_error_code(std::errc::directory_not_empty);
        if (error) {
            r.commonPreparation.status = detail::kRemovalFailed;
            // The result is not needed, as the status already tells of an unfinished clean-up.
            removeDirectoryIfPresent(stagingDirectory);
            return LoadingTaskResult::failure("Common package merge failed.");
        }
    }

    // The last point at which a cancel is honoured; it catches one that came in during the merge.
    if (token.isCancellationRequested()) {
        if (!removeDirectoryIfPresent(stagingDirectory)) {
            r.resourcePreparation.status = detail::kRemovalFailed;
            return LoadingTaskResult::failure("Cancelled prepared resource cleanup failed.");
        }
        return LoadingTaskResult::cancelled();
    }

    // Once staged, the transaction belongs to the activation: the token is no longer asked.
    r.phase.store(2, std::memory_order_relaxed);
    r.installReport = OnlineUpdate::stageInstallTransaction(collectionRoot, gameId, installTargets);
    if (r.installReport.status != ResourceInstallStatus::Success) {
        if (!removeDirectoryIfPresent(stagingDirectory)) {
            // Replaces the staging's own status, so the player is told of the leftover folder
            // rather than of the first cause.
            r.installReport.status = ResourceInstallStatus::CleanupFailed;
            return LoadingTaskResult::failure("Resource install staging cleanup failed.");
        }
        return LoadingTaskResult::failure("Resource install transaction staging failed.");
    }
    // Brings the display to the full total, whatever the last progress call reported.
    r.transferredBytes.store(r.totalBytes, std::memory_order_relaxed);
    return LoadingTaskResult::success();
}
