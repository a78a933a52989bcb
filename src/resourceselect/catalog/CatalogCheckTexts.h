#pragma once

// The status line of a finished online catalog check, built on the main
// thread from the task's record: the failure text naming the half that
// explains it, and the success summary with the counts and the program part.

#include "resourceselect/catalog/CatalogCheckTask.h"

#include <cstddef>
#include <string>
#include <string_view>

// The running program as the catalogs know it.
inline constexpr const char* kRunningProgramVersion = "1.2.7";
inline constexpr const char* kRunningProgramTarget = "linux";

// Longest section or key name a failure text quotes: a hostile catalog may
// name a section of nearly 1 MiB, and the status line is drawn every frame.
inline constexpr std::size_t kMaxQuotedCatalogNameBytes = 128;

// `text` when it fits in `maxBytes`, else its longest prefix that ends on a
// character boundary and fits, followed by "…".
std::string cutForStatusLine(std::string_view text, std::size_t maxBytes);

// Why the check failed: the resource half when it had sources, else the
// application half.
std::string catalogCheckFailureText(const CatalogCheckWorkerResult& result);

// Readiness of the two halves, taken before the scene moves their catalogs
// and mirror sources out of the record.
struct CatalogCheckSides {
    bool resourceReady = false;
    bool resourceHasSources = false;
    bool applicationReady = false;
    bool applicationHasSources = false;

    static CatalogCheckSides of(const CatalogCheckWorkerResult& result);
};

struct CatalogCheckCounts {
    int localMatches = 0;  // catalog rows with a local pack (or a broken folder)
    int onlineOnly = 0;    // catalog rows that are not installed
};

// "检查完成：" with the resource part and the program part. Sets
// `programUpdateAvailable` when the application catalog offers a newer
// release for this target.
std::string catalogCheckSuccessText(const CatalogCheckSides& sides, const OnlineUpdate::Catalog& applicationCatalog,
                                    const CatalogCheckCounts& counts, bool& programUpdateAvailable);
