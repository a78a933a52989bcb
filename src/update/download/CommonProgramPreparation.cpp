/*
 * Prepares the common resources and the program package, each in a working directory of its own.
 * Both check the request, create the directory, and let downloadArtifactFromMirrors fetch and
 * verify the artifact; the common resources are then also unpacked. Failures before the directory
 * exists return directly, later ones go through failAfterCreation. The request's catalog and
 * sources are only borrowed, and the results hold copies of the release entries.
 */
#include "update/download/PreparedDownloads.h"

#include "update/download/ArtifactMirrorDownload.h"
#include "update/download/PreparationProgress.h"
#include "update/download/PreparationWorkDirectory.h"
#include "update/https/HttpsDownload.h"
#include "update/packages/PackageKinds.h"

#include <algorithm>
#include <utility>

namespace OnlineUpdate {

namespace {

// A failure after the working directory was made removes it again.
template <typename Prepared>
Prepared& failAfterCreation(Prepared& result, std::uint32_t status)
{
    // A failed removal hides the first cause: a cancelled download whose directory cannot be
    // removed reports RemovalFailed, not Cancelled. The other fields of result keep what was
    // learned.
    result.status = discardPreparationWorkDirectory(result.workDirectory) ? status : PreparationStatus::RemovalFailed;
    return result;
}

}  // namespace

PreparedCommonDownload prepareCommonDownload(const CommonDownloadPreparationRequest& request)
{
    PreparedCommonDownload result;
    result.workDirectory = request.workDirectory;
    // The early return leaves the status at its default, InvalidRequest.
    if (!request.catalog || !request.catalog->common || !request.sources || request.sources->catalogUrls.empty() ||
        request.workDirectory.empty())
        return result;
    result.common = *request.catalog->common;
    result.status = createPreparationWorkDirectory(request.workDirectory, true);
    // This must stay a plain return: failAfterCreation would delete a directory that existed
    // before the call.
    if (result.status != PreparationStatus::Prepared)
        return result;
    result.archivePath = request.workDirectory / "archives" / "common.zip";
    result.preparedPath = request.workDirectory / "prepared" / "package-0";

    const std::uint64_t size = result.common.artifact.size;
    // There is just one item, so its byte count also serves as the overall count.
    const auto record = [size](std::uint64_t done, std::uint32_t stage) {
        return ResourceDownloadPreparationProgress{0, 1, "common", done, done, size, stage};
    };
    if (!askPreparationProgress(request.progress, record(0, 0)))
        return failAfterCreation(result, PreparationStatus::Cancelled);

    ArtifactDownloadRequest transfer =
        artifactDownloadRequest(*request.sources, result.common.artifact, result.archivePath);
    transfer.downloadToFile =
        request.downloadToFile ? request.downloadToFile : defaultArtifactFileDownloader(request.partDirectory);
    transfer.downloadToMemory = request.downloadToMemory;
    // The references captured here stay valid because the transfer ends before this function does.
    // The count is capped: 1200 received of an expected 1000 is reported as 1000.
    transfer.progress = [&request, &record, size](std::uint64_t now, std::uint64_t) {
        return askPreparationProgress(request.progress, record(std::min(now, size), 0));
    };
    transfer.partDirectory = request.partDirectory;
    // The cast relies on both status lists using the same numbers, such as 0 for success, 6 for
    // cancelled and 9 for a wrong size or CRC-32. Renumbering one list alone would give callers
    // wrong statuses.
    const auto downloaded = static_cast<std::uint32_t>(downloadArtifactFromMirrors(transfer, result.downloadResult));
    if (downloaded != PreparationStatus::Prepared)
        return failAfterCreation(result, downloaded);

    // This is the last chance to cancel, since the unpacking below is given no progress function.
    if (!askPreparationProgress(request.progress, record(size, 1)))
        return failAfterCreation(result, PreparationStatus::Cancelled);
    result.packageResult = extractCommonPackage(result.common, result.archivePath, result.preparedPath, kPackageLimits);
    if (result.packageResult.status != PackageStatus::Completed)
        return failAfterCreation(result, PreparationStatus::PackageRefused);
    result.status = PreparationStatus::Prepared;
    return result;
}

PreparedProgramDownload prepareProgramDownload(const ProgramDownloadPreparationRequest& request)
{
    PreparedProgramDownload result;
    result.workDirectory = request.workDirectory;
    if (!request.catalog || !request.sources || request.targetName.empty() || request.runningVersion.empty() ||
        request.workDirectory.empty() || request.sources->catalogUrls.empty())
        return result;
    const ProgramReleaseLookup lookup =
        findProgramRelease(*request.catalog, request.targetName, request.runningVersion);
    result.releaseStatus = lookup.status;
    // Only a missing release stops here; the lookup status is passed on in releaseStatus without
    // being judged. No directory exists yet, so there is nothing to remove.
    if (!lookup.release) {
        result.status = PreparationStatus::ProgramTargetMissing;
        return result;
    }
    result.target = *lookup.release;
    // The package is the only file, so the inner folders are not requested.
    result.status = createPreparationWorkDirectory(request.workDirectory, false);
    if (result.status != PreparationStatus::Prepared)
        return result;
    result.packagePath = request.workDirectory / "program-update.download";

    ArtifactDownloadRequest transfer =
        artifactDownloadRequest(*request.sources, result.target.artifact, result.packagePath);
    // The transfer's part directory stays empty here, so the bytes go straight into packagePath.
    transfer.downloadToFile =
        request.downloadToFile ? request.downloadToFile : HttpsFileDownloader(downloadHttpsToNewFile);
    transfer.downloadToMemory = request.downloadToMemory;
    transfer.progress = request.progress;
    const auto downloaded = static_cast<std::uint32_t>(downloadArtifactFromMirrors(transfer, result.downloadResult));
    if (downloaded != PreparationStatus::Prepared)
        return failAfterCreation(result, downloaded);
    result.status = PreparationStatus::Prepared;
    return result;
}

}  // namespace OnlineUpdate
