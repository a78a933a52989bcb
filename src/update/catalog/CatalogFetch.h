#pragma once

// Fetching a catalog from an ordered list of mirror URLs: the first one
// that downloads completely and parses without a single issue is accepted.
// The URL that served it, the URLs after it and its exact bytes are kept, so
// that artifact downloads use the same mirrors and can check that a mirror
// still serves the identical catalog. Never throws, never logs.

#include "update/catalog/CatalogIssue.h"
#include "update/https/HttpsDownloadResult.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace OnlineUpdate {

// Largest catalog (or mirror check) ever held in memory; the parser's limit.
inline constexpr std::uint64_t kCatalogFetchByteCap = 1048576;

struct CatalogMirrorSources {
    // The URL that served the accepted catalog, then every URL after it in
    // the list; empty when none was accepted.
    std::vector<std::string> catalogUrls;
    std::vector<std::uint8_t> catalogBytes;  // exactly as served
};

struct CatalogFetchResult {
    bool hasSources = false;  // the URL list was not empty
    bool attempted = false;   // at least one download was started
    CatalogMirrorSources mirrorSources;  // only when a catalog was accepted
    // The last attempt; status InvalidArguments (3) when nothing was tried.
    // Its body is empty after an acceptance (moved into catalogBytes).
    HttpsBufferDownloadResult download;
    CatalogParseResult parse;  // of the last downloaded text; empty after a failed download

    // A catalog was accepted from the list and parsed clean.
    bool ready() const;
};

// One memory fetch capped at kCatalogFetchByteCap through `downloader`, or
// the real transfer when it is empty. Exceptions of a replaced downloader
// pass out.
HttpsBufferDownloadResult fetchCatalogBytes(const HttpsMemoryDownloader& downloader, const std::string& url,
                                            const HttpsProgressFunction& progress);

// Walks `urls` in order; `progress` carries the caller's cancellation. A
// cancelled transfer or a throwing downloader (status Unclassified) ends the
// walk; any other failure and any catalog with issues moves on to the next
// URL.
CatalogFetchResult fetchCatalog(const std::vector<std::string>& urls, const HttpsProgressFunction& progress,
                                const HttpsMemoryDownloader& downloader = {});

enum class ProgramReleaseStatus : std::uint32_t {
    Newer = 0,         // the catalog's release is newer than the running program
    NotNewer = 1,      // the running version is current or newer
    NoTarget = 2,      // the catalog has no release for the target
    InvalidInput = 3,  // an empty target or a running version that does not parse
};

struct ProgramReleaseLookup {
    ProgramReleaseStatus status = ProgramReleaseStatus::InvalidInput;
    const CatalogProgramRelease* release = nullptr;  // into the catalog; set for Newer and NotNewer
    std::int32_t comparison = 0;                     // release against running version; 0 unless found
};

// The release of `target` (exact, case-sensitive) against the running
// program's version text.
ProgramReleaseLookup findProgramRelease(const Catalog& catalog, std::string_view target,
                                        std::string_view runningVersion);

// Whether the catalog's common resources are other than the installed ones:
// false without a common release; true when the installed CRC-32 text is
// not 8 hexadecimal digits (nothing known to be installed from a catalog);
// else whether it differs, ignoring letter case.
bool commonReleaseDiffers(const Catalog& catalog, std::string_view installedCrc32);

}  // namespace OnlineUpdate
