/*
 * Builds the background task that finds the catalog addresses and then fetches both catalogs into
 * a shared record. Addresses come from a downloaded mirror list, or from its cached copy if the
 * download or parse fails, and the configured addresses are added behind them. The resource
 * catalog is fetched before the application catalog, and cancellation is tested after each
 * transfer. One usable catalog is enough for success.
 */
#include "resourceselect/catalog/CatalogCheckTask.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/files/writing/CheckedWrite.h"
#include "resourceselect/texts/StatusTexts.h"
#include "update/https/HttpsDownload.h"
#include "update/sources/MirrorSourceList.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace catalog_check_task_detail {

struct CatalogAddressLists {
    std::vector<std::string> resource;
    std::vector<std::string> application;
};

void takeLists(OnlineUpdate::MirrorSourceList&& list, CatalogAddressLists& lists)
{
    lists.resource = std::move(list.resourceCatalogUrls);
    lists.application = std::move(list.applicationCatalogUrls);
}

// The cached list of an earlier check, when it still reads and parses.
void readCachedList(CatalogAddressLists& lists)
{
    // On any failure the lists stay as they were, so the configured addresses alone remain to be
    // tried.
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readSharedApplicationFileWithLimit(kMirrorSourceCacheFile, buffer, size,
                                                  static_cast<std::int32_t>(OnlineUpdate::kMaxMirrorSourceListBytes)) ||
        size <= 0)
        return;
    OnlineUpdate::MirrorSourceList list;
    if (OnlineUpdate::parseMirrorSourceList(buffer.get(), static_cast<std::size_t>(size), list))
        takeLists(std::move(list), lists);
}

// With A and B listed, a configured A changes nothing, while a configured C gives A, B, C.
void appendConfigured(std::vector<std::string>& urls, const std::string& configured)
{
    // The mirror list's own position wins: the configured address is the last resort.
    if (!configured.empty() && std::find(urls.begin(), urls.end(), configured) == urls.end())
        urls.push_back(configured);
}

}  // namespace catalog_check_task_detail

GameLoading::ExclusiveLoadingRunner::Task makeCatalogCheckTask(CatalogCheckAddresses addresses,
                                                               std::shared_ptr<CatalogCheckWorkerResult> result)
{
    // The task owns its addresses and shares the record, so both outlive the call that built it.
    return [addresses = std::move(addresses), result = std::move(result)](
               const GameLoading::LoadingCancellationToken& token) {
        namespace detail = catalog_check_task_detail;
        using GameLoading::LoadingTaskResult;
        const OnlineUpdate::HttpsProgressFunction keepGoing = continueUnlessCancelled(token);

        detail::CatalogAddressLists lists;
        // Without an update source the cached list is not consulted either; only the configured
        // addresses are used.
        if (!addresses.updateSourceUrl.empty()) {
            const OnlineUpdate::HttpsBufferDownloadResult download = OnlineUpdate::downloadHttpsToMemory(
                addresses.updateSourceUrl, OnlineUpdate::kMaxMirrorSourceListBytes, keepGoing);
            // Tested before the download status, so that a cancelled transfer is not taken for a
            // failed one and answered from the cache.
            if (token.isCancellationRequested())
                return LoadingTaskResult::cancelled();
            const auto* body = reinterpret_cast<const char*>(download.body.data());
            OnlineUpdate::MirrorSourceList list;
            if (download.status == OnlineUpdate::HttpsDownloadStatus::Ok &&
                OnlineUpdate::parseMirrorSourceList(body, download.body.size(), list)) {
                // The parse takes 1 to 65536 bytes only, the sizes the cache keeps. A
                // failed write is logged by the file layer; the fresh list is used anyway.
                File::writeSharedApplicationFile(kMirrorSourceCacheFile, body,
                                                 static_cast<std::int32_t>(download.body.size()));
                // The list is moved only after the cache write, which uses the downloaded bytes
                // and not the parsed list.
                detail::takeLists(std::move(list), lists);
            } else {
                detail::readCachedList(lists);
            }
        }
        detail::appendConfigured(lists.resource, addresses.resourceCatalogUrl);
        detail::appendConfigured(lists.application, addresses.applicationCatalogUrl);

        result->resource = OnlineUpdate::fetchCatalog(lists.resource, keepGoing);
        const bool resourceReady = result->resource.ready();
        // A failed resource catalog does not stop the application fetch; only cancellation does.
        // The resource half already stored stays in the record.
        if (!token.isCancellationRequested()) {
            result->application = OnlineUpdate::fetchCatalog(lists.application, keepGoing);
            if (!token.isCancellationRequested()) {
                // Success means at least one half is ready, so the reader of the record must still
                // check each half.
                if (result->application.ready() || resourceReady)
                    return LoadingTaskResult::success();
                return LoadingTaskResult::failure("Online catalogs are unavailable.");
            }
        }
        return LoadingTaskResult::cancelled();
    };
}
