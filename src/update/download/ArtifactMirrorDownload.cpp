/*
 * Tries an artifact's URLs one after another until a transfer leaves a file with the expected size
 * and CRC-32. Each round may first check the mirror's catalog, then transfers into the target and
 * verifies the file on disk; with a part directory the target is a part file that is renamed onto
 * the destination at the end. All rounds share one result record, which each transfer overwrites,
 * while the returned status is tracked separately. A pass that fails with a leftover part file may
 * be repeated once from nothing.
 */
#include "update/download/ArtifactMirrorDownload.h"

#include "update/artifacts/Crc32.h"
#include "update/artifacts/Crc32Text.h"
#include "update/https/HttpsDownload.h"
#include "update/https/HttpsUrl.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace OnlineUpdate {

namespace {

namespace fs = std::filesystem;

// Removing a file that is already gone counts as done: the transfers remove
// their own partial files, so a failover must not fail on the same file.
bool removeArtifactFile(const fs::path& path)
{
    std::error_code error;
    // For a missing file remove returns false but sets no error, so the error is tested and not
    // the return value.
    fs::remove(path, error);
    return !error;
}

HttpsDownloadStatus directoryFailureStatus(const std::error_code& error)
{
    return error == std::errc::no_space_on_device ? HttpsDownloadStatus::StorageFull
                                                  : HttpsDownloadStatus::TargetUnavailable;
}

// Creates the part directory (its parent must exist; an existing one is
// accepted) and checks that it is a real directory. False with `result` set.
bool preparePartDirectory(const fs::path& directory, HttpsDownloadResult& result)
{
    std::error_code error;
    fs::create_directory(directory, error);
    fs::file_status status;
    // symlink_status does not follow links, so a link to a directory is refused although
    // create_directory may accept it. No error is set in that case, and the detail code is 0.
    if (!error)
        status = fs::symlink_status(directory, error);
    if (error || status.type() != fs::file_type::directory) {
        // The reset clears fields that an earlier use of the record may have left behind.
        result = HttpsDownloadResult{};
        result.status = directoryFailureStatus(error);
        result.detailCode = static_cast<std::uint64_t>(error.value());
        return false;
    }
    return true;
}

// The base URLs of the catalog's own host first, each group in its order.
std::vector<std::string> orderedUrls(const ArtifactDownloadRequest& request)
{
    if (request.artifactBaseUrls.empty())
        return request.sources->catalogUrls;
    std::vector<std::string> urls = request.artifactBaseUrls;
    // Needs at least one catalog URL; downloadArtifactFromMirrors checks that before it calls
    // this.
    const std::string home = urlOrigin(request.sources->catalogUrls.front());
    // With catalog host A, the bases B1, A1, B2, A2 become A1, A2, B1, B2. A plain partition could
    // mix up the order inside a group.
    std::stable_partition(urls.begin(), urls.end(), [&home](const std::string& url) { return urlOrigin(url) == home; });
    return urls;
}

// Skip moves on to the next URL, while Cancelled ends the whole download.
enum class MirrorCheck { Use, Skip, Cancelled };

// A catalog mirror after the first is used only while it serves the very
// catalog the artifact list came from.
MirrorCheck checkMirror(const ArtifactDownloadRequest& request, const std::string& catalogUrl,
                        HttpsDownloadResult& result)
{
    const CatalogMirrorSources& sources = *request.sources;
    // Without the original bytes there is nothing to compare a mirror with, so it is passed over
    // and result stays as it was.
    if (sources.catalogBytes.empty())
        return MirrorCheck::Skip;
    const std::uint64_t expected = request.expectedSize;
    const HttpsProgressFunction& progress = request.progress;
    const HttpsBufferDownloadResult fetched = fetchCatalogBytes(
        request.downloadToMemory, catalogUrl,
        [&progress, expected](std::uint64_t, std::uint64_t) { return progress ? progress(0, expected) : true; });
    if (fetched.status == HttpsDownloadStatus::Cancelled)
        return MirrorCheck::Cancelled;
    if (fetched.status != HttpsDownloadStatus::Ok) {
        // A failed fetch is recorded, so that result can explain a download in which no later
        // transfer ran. A mirror that merely serves another catalog leaves result alone.
        result.status = fetched.status;
        result.receivedBytes = fetched.receivedBytes;
        result.detailCode = fetched.detailCode;
        result.httpStatus = fetched.httpStatus;
        return MirrorCheck::Skip;
    }
    return fetched.body == sources.catalogBytes ? MirrorCheck::Use : MirrorCheck::Skip;
}

bool fileMatches(const fs::path& target, std::uint64_t expectedSize, const std::string& expectedCrc32)
{
    std::uint32_t crc32 = 0;
    std::uint64_t size = 0;
    // The size comes from reading the file, not from the transfer's report. The CRC-32 is compared
    // as text, so the expected one must be written exactly as formatCrc32Hex writes it.
    return computeFileCrc32(target, crc32, size) && size == expectedSize && formatCrc32Hex(crc32) == expectedCrc32;
}

// A verified part file is moved onto the destination.
ArtifactDownloadStatus movePartFile(const fs::path& partFile, const ArtifactDownloadRequest& request,
                                    HttpsDownloadResult& result)
{
    std::error_code error;
    // A rename can silently replace an existing file, so the destination is examined first. Links
    // are not followed, so even a dangling link counts as existing, and so does a path that cannot
    // be examined. The verified part file stays in place on failure.
    const fs::file_status destination = fs::symlink_status(request.destination, error);
    if ((error && error != std::errc::no_such_file_or_directory) || fs::exists(destination)) {
        result.status = HttpsDownloadStatus::TargetExists;
        return ArtifactDownloadStatus::ArtifactDownloadFailed;
    }
    fs::rename(partFile, request.destination, error);
    if (error) {
        result.status = HttpsDownloadStatus::WriteFailed;
        result.detailCode = static_cast<std::uint64_t>(error.value());
        return ArtifactDownloadStatus::ArtifactDownloadFailed;
    }
    // The error is ignored because the artifact is already at its destination.
    fs::remove(request.partDirectory, error);  // only when empty; anything else stays
    return ArtifactDownloadStatus::ArtifactReady;
}

bool isFailoverStatus(HttpsDownloadStatus status)
{
    // These failures may be particular to one mirror. Others, such as StorageFull or WriteFailed,
    // end the download at once.
    return status == HttpsDownloadStatus::TransferFailed || status == HttpsDownloadStatus::HttpError ||
           status == HttpsDownloadStatus::TooLarge || status == HttpsDownloadStatus::SizeMismatch;
}

bool leavesPartFile(const HttpsDownloadResult& result)
{
    // These are the HTTP answers a request to resume can meet: the whole content, a partial one,
    // or a range that cannot be satisfied. The bytes already in the part file may then be what
    // stands in the way, not the mirror.
    return result.status == HttpsDownloadStatus::HttpError &&
           (result.httpStatus == 200 || result.httpStatus == 206 || result.httpStatus == 416);
}

bool nonEmptyFile(const fs::path& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return !error && size > 0;
}

}  // namespace

std::string urlOrigin(const std::string& url)
{
    const std::size_t slash = url.size() > 8 ? url.find('/', 8) : std::string::npos;
    std::string origin = url.substr(0, slash);
    for (char& c : origin) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return origin;
}

ArtifactDownloadRequest artifactDownloadRequest(const CatalogMirrorSources& sources, const CatalogArtifact& artifact,
                                                const fs::path& destination)
{
    ArtifactDownloadRequest request;
    // Only the address is kept, so the sources must outlive the request.
    request.sources = &sources;
    request.artifactName = artifact.path;
    request.destination = destination;
    request.expectedSize = artifact.size;
    request.expectedCrc32 = artifact.crc32;
    return request;
}

fs::path artifactPartFile(const fs::path& partDirectory, std::uint64_t expectedSize, const std::string& expectedCrc32)
{
    // Size 1000 and CRC-32 "0a1b2c3d" give "1000-0a1b2c3d.part". A changed artifact thus gets
    // another name and is not continued from old bytes.
    return partDirectory / (std::to_string(expectedSize) + "-" + expectedCrc32 + ".part");
}

HttpsFileDownloader defaultArtifactFileDownloader(const fs::path& partDirectory)
{
    if (partDirectory.empty())
        return downloadHttpsToNewFile;
    return downloadHttpsUnsupported;
}

ArtifactDownloadStatus downloadArtifactFromMirrors(const ArtifactDownloadRequest& request, HttpsDownloadResult& result)
{
    if (!request.sources || request.sources->catalogUrls.empty())
        return ArtifactDownloadStatus::ArtifactRequestInvalid;
    const std::vector<std::string> urls = orderedUrls(request);
    const bool usePartFile = !request.partDirectory.empty();
    fs::path target = request.destination;
    if (usePartFile) {
        // Both values form the part file's name. Without a part directory this check does not
        // apply.
        if (request.expectedSize == 0 || !isEightHexDigits(request.expectedCrc32))
            return ArtifactDownloadStatus::ArtifactRequestInvalid;
        if (!preparePartDirectory(request.partDirectory, result))
            return ArtifactDownloadStatus::ArtifactDownloadFailed;
        target = artifactPartFile(request.partDirectory, request.expectedSize, request.expectedCrc32);
    }
    if (urls.empty())
        return ArtifactDownloadStatus::ArtifactDownloadFailed;
    // Both branches yield a temporary function object; binding it to this reference keeps it alive
    // until the function returns.
    const HttpsFileDownloader& downloadToFile =
        request.downloadToFile ? request.downloadToFile : HttpsFileDownloader(downloadHttpsToNewFile);

    ArtifactDownloadStatus outcome = ArtifactDownloadStatus::ArtifactDownloadFailed;
    bool leftover = false;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        // The first catalog URL is used unchecked, and release base URLs are too; for them the
        // size and CRC-32 check below decides.
        if (i > 0 && request.artifactBaseUrls.empty()) {
            const MirrorCheck check = checkMirror(request, urls[i], result);
            if (check == MirrorCheck::Cancelled)
                return ArtifactDownloadStatus::ArtifactCancelled;
            if (check == MirrorCheck::Skip)
                continue;
        }
        std::string url;
        if (!buildArtifactUrl(urls[i], request.artifactName, url))
            return ArtifactDownloadStatus::ArtifactUrlInvalid;
        result = downloadToFile(url, target, request.expectedSize, request.expectedSize, request.progress);
        if (result.status == HttpsDownloadStatus::Cancelled)
            return ArtifactDownloadStatus::ArtifactCancelled;
        if (result.status == HttpsDownloadStatus::Ok) {
            if (fileMatches(target, request.expectedSize, request.expectedCrc32))
                return usePartFile ? movePartFile(target, request, result) : ArtifactDownloadStatus::ArtifactReady;
            // This status survives if the remaining mirrors are skipped, but a later failed
            // transfer replaces it. The bad file must go before the next round, or it would be in
            // the way there.
            outcome = ArtifactDownloadStatus::ArtifactVerificationFailed;
            if (!removeArtifactFile(target))
                return ArtifactDownloadStatus::ArtifactRemovalFailed;
            continue;
        }
        if (!isFailoverStatus(result.status))
            return ArtifactDownloadStatus::ArtifactDownloadFailed;
        outcome = ArtifactDownloadStatus::ArtifactDownloadFailed;
        const bool tooLarge = result.status == HttpsDownloadStatus::TooLarge;
        // A part file is kept between mirrors so that a resuming downloader can go on with it,
        // except after TooLarge, when its bytes are useless. Without a part directory the target
        // is cleared before another mirror is tried, and after TooLarge even on the last one.
        if (usePartFile) {
            if (leavesPartFile(result) && nonEmptyFile(target))
                leftover = true;
            if (tooLarge && !removeArtifactFile(target))
                return ArtifactDownloadStatus::ArtifactRemovalFailed;
        } else if ((i + 1 < urls.size() || tooLarge) && !removeArtifactFile(target)) {
            return ArtifactDownloadStatus::ArtifactRemovalFailed;
        }
    }
    // Example: the only mirror answers 416 while 300 of 1000 bytes lie in the part file. The file
    // is removed and all URLs are tried again from nothing. Clearing allowRestart in the copy
    // limits this to one repeat, so a second 416 returns ArtifactDownloadFailed.
    if (leftover && request.allowRestart) {
        if (!removeArtifactFile(target))
            return ArtifactDownloadStatus::ArtifactRemovalFailed;
        ArtifactDownloadRequest again = request;
        again.allowRestart = false;
        return downloadArtifactFromMirrors(again, result);
    }
    return outcome;
}

}  // namespace OnlineUpdate
