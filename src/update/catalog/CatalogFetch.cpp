/*
 * Tries catalog mirrors one after another and keeps the first body that parses without issues,
 * then answers questions about a parsed catalog. Each pass of the fetch loop overwrites the same
 * result, so after a failure it describes the last attempt, not the first. The two lookups at the
 * end neither download nor change anything; they compare a catalog with what is installed or
 * running.
 */
#include "update/catalog/CatalogFetch.h"

#include "update/artifacts/Crc32Text.h"
#include "update/catalog/CatalogParser.h"
#include "update/https/HttpsDownload.h"

#include "platform/text/StringUtils.h"

#include <utility>

namespace OnlineUpdate {

// The status test is needed beside the issue test, because a failed download also leaves an empty
// issue list.
bool CatalogFetchResult::ready() const
{
    return hasSources && !mirrorSources.catalogUrls.empty() && download.status == HttpsDownloadStatus::Ok &&
           parse.issues.empty();
}

HttpsBufferDownloadResult fetchCatalogBytes(const HttpsMemoryDownloader& downloader, const std::string& url,
                                            const HttpsProgressFunction& progress)
{
    if (downloader)
        return downloader(url, kCatalogFetchByteCap, progress);
    return downloadHttpsToMemory(url, kCatalogFetchByteCap, progress);
}

CatalogFetchResult fetchCatalog(const std::vector<std::string>& urls, const HttpsProgressFunction& progress,
                                const HttpsMemoryDownloader& downloader)
{
    CatalogFetchResult result;
    result.hasSources = !urls.empty();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        result.attempted = true;
        try {
            result.download = fetchCatalogBytes(downloader, urls[i], progress);
        } catch (...) {
            // The throw skipped the assignment, so without this reset the previous mirror's body
            // would remain.
            result.download = HttpsBufferDownloadResult{};
            result.download.status = HttpsDownloadStatus::Unclassified;
            return result;
        }
        if (result.download.status == HttpsDownloadStatus::Cancelled)
            return result;
        if (result.download.status != HttpsDownloadStatus::Ok) {
            // Drops the issues of an earlier mirror, which would otherwise be reported beside this
            // download's failure.
            result.parse = CatalogParseResult{};
            continue;
        }
        const std::vector<std::uint8_t>& body = result.download.body;
        result.parse = parseCatalog(reinterpret_cast<const char*>(body.data()), body.size());
        if (!result.parse.issues.empty())
            continue;
        // With three URLs and the second accepted, this keeps the second and third.
        result.mirrorSources.catalogUrls.assign(urls.begin() + static_cast<std::ptrdiff_t>(i), urls.end());
        result.mirrorSources.catalogBytes = std::move(result.download.body);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        result.download.body.clear();
        return result;
    }
    return result;
}

ProgramReleaseLookup findProgramRelease(const Catalog& catalog, std::string_view target,
                                        std::string_view runningVersion)
{
    ProgramReleaseLookup lookup;
    const SemanticVersion running = parseSemanticVersion(runningVersion);
    if (target.empty() || running.status != SemanticVersionStatus::Ok)
        return lookup;
    const auto found = catalog.programs.find(std::string(target));
    if (found == catalog.programs.end()) {
        lookup.status = ProgramReleaseStatus::NoTarget;
        return lookup;
    }
    // Points into the caller's catalog, which must outlive the lookup.
    lookup.release = &found->second;
    lookup.comparison = compareSemanticVersions(found->second.version, running);
    lookup.status = lookup.comparison > 0 ? ProgramReleaseStatus::Newer : ProgramReleaseStatus::NotNewer;
    return lookup;
}

bool commonReleaseDiffers(const Catalog& catalog, std::string_view installedCrc32)
{
    if (!catalog.common)
        return false;
    if (!isEightHexDigits(installedCrc32))
        return true;
    // Only the installed text is lower-cased, so the catalog's digits must already be lower case.
    return toLowerCopy(installedCrc32) != catalog.common->artifact.crc32;
}

}  // namespace OnlineUpdate
