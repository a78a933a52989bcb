#pragma once

// The online catalog check's background work: the mirror source list (cached
// as "update/source.ini" in the preference folder), then the resource and
// the application catalog. The task touches only its captured addresses, the
// shared record and that cached file; the scene reads the record only after
// the runner has handed the task's result over.

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "update/catalog/CatalogFetch.h"

#include <memory>
#include <string>

// What the task leaves for the scene. A half the task never reached stays an
// unattempted fetch (no sources, not attempted, status 3, empty parse).
struct CatalogCheckWorkerResult {
    OnlineUpdate::CatalogFetchResult resource;
    OnlineUpdate::CatalogFetchResult application;
};

// The collection's three addresses of "resources.ini", as captured.
struct CatalogCheckAddresses {
    std::string updateSourceUrl;
    std::string resourceCatalogUrl;
    std::string applicationCatalogUrl;

    bool empty() const { return updateSourceUrl.empty() && resourceCatalogUrl.empty() && applicationCatalogUrl.empty(); }
};

// The shared application file that keeps the last good mirror source list.
inline constexpr const char* kMirrorSourceCacheFile = "update/source.ini";

GameLoading::ExclusiveLoadingRunner::Task makeCatalogCheckTask(CatalogCheckAddresses addresses,
                                                               std::shared_ptr<CatalogCheckWorkerResult> result);
