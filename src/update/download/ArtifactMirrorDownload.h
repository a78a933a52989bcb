#pragma once

// Fetching one release artifact (a full, incremental or chain package, the
// common resources or a program package) from the mirrors into a file, and
// accepting it only when its size and CRC-32 equal the catalog's. Transfers
// are TLS-verified and go to catalog hosts only; a file that fails the check
// never stays at the destination.
//
// Not part of the library's interface: only the download preparations
// (PreparedDownloads.h) and the tests call it.

#include "update/catalog/CatalogFetch.h"
#include "update/https/HttpsDownloadResult.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace OnlineUpdate {

enum class ArtifactDownloadStatus : std::uint32_t {
    ArtifactReady = 0,               // the destination holds the verified artifact
    ArtifactRequestInvalid = 1,      // no catalog URL; or a part directory with size 0 or a bad CRC-32 text
    ArtifactUrlInvalid = 3,          // an artifact URL could not be built
    ArtifactCancelled = 6,           // the progress function asked to stop
    ArtifactDownloadFailed = 7,      // no attempt succeeded, or a local file step failed; `result` tells why
    ArtifactVerificationFailed = 9,  // the last attempt's file had another size or CRC-32 and was removed
    ArtifactRemovalFailed = 11,      // a rejected or leftover file could not be removed
};

// Everything one artifact download is given besides its outcome record.
struct ArtifactDownloadRequest {
    const CatalogMirrorSources* sources = nullptr;  // required
    std::string artifactName;                        // the artifact's path in the catalog
    std::filesystem::path destination;               // must not exist yet
    std::uint64_t expectedSize = 0;
    std::string expectedCrc32;              // 8 lower-case hexadecimal digits
    HttpsFileDownloader downloadToFile;     // empty: downloadHttpsToNewFile
    HttpsMemoryDownloader downloadToMemory; // empty: downloadHttpsToMemory (mirror checks)
    HttpsProgressFunction progress;         // may be empty
    // Empty: download straight into the destination. Else ".part" files go
    // here, named by size and CRC-32, and a verified one is renamed onto the
    // destination.
    std::filesystem::path partDirectory;
    bool allowRestart = true;  // one complete second pass after a leftover part file
    // The artifact's release base URLs; empty: the catalog URLs themselves,
    // each mirror after the first only while it serves the identical catalog.
    std::vector<std::string> artifactBaseUrls;
};

// A request for one catalog artifact into `destination`: its path, size and
// CRC-32; the caller adds the downloaders, the progress and the rest.
ArtifactDownloadRequest artifactDownloadRequest(const CatalogMirrorSources& sources, const CatalogArtifact& artifact,
                                                const std::filesystem::path& destination);

// `result` receives the last transfer's outcome, or a file step's status
// (TargetExists, TargetUnavailable, WriteFailed, StorageFull).
ArtifactDownloadStatus downloadArtifactFromMirrors(const ArtifactDownloadRequest& request, HttpsDownloadResult& result);

// The ".part" file of an artifact: "<size>-<crc32>.part" in the directory.
std::filesystem::path artifactPartFile(const std::filesystem::path& partDirectory, std::uint64_t expectedSize,
                                       const std::string& expectedCrc32);

// The file downloader the preparations use when their caller gives none:
// the real transfer without a part directory, else downloadHttpsUnsupported
// (no resuming transfer exists on this platform).
HttpsFileDownloader defaultArtifactFileDownloader(const std::filesystem::path& partDirectory);

// The scheme and host of a URL, lower-cased: the text before the first "/"
// at or after index 8.
std::string urlOrigin(const std::string& url);

}  // namespace OnlineUpdate
