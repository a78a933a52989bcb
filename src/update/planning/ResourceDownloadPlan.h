#pragma once

// Which catalog entries a game download fetches, in install order, and which
// of their archives: the full one, the single incremental one, or the tail of
// the incremental chain.

#include "update/catalog/Catalog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OnlineUpdate {

enum class RequestedResourceDownloadMode : std::uint32_t {
    Automatic = 0,  // installed archives are built on where the records allow
    Full = 1,       // the requested game as if nothing of it were installed; dependencies as Automatic
};

enum class ResourceDownloadStepKind : std::uint32_t {
    FullOnly = 0,             // the full archive of an entry with no incremental archive
    Incremental = 1,          // applied on the installed pack: the incremental archive or a chain tail
    FullThenIncremental = 2,  // the full archive, then the incremental archive or the whole chain
};

enum class ResourceDownloadPlanStatus : std::uint32_t {
    Planned = 0,                // steps may be empty: nothing to download
    ResourceNotFound = 1,       // the requested id or a dependency is not in the catalog
    ResourceOnlyRequested = 2,  // the requested entry is only a dependency of other games
    EngineVersionInvalid = 3,   // the engine version text is no semantic version
    DependencyCycleFound = 4,   // an entry is reached again while its dependencies are planned
    EngineTooOld = 5,           // an entry needs a newer engine
    SizeOverflow = 6,           // a byte sum passes the 64-bit range
};

struct ResourceDownloadStep {
    // Points into the catalog that was planned against: a plan never
    // outlives its catalog.
    const CatalogResource* entry = nullptr;
    ResourceDownloadStepKind kind = ResourceDownloadStepKind::FullOnly;
    std::uint64_t firstChainIndex = 0;  // the first chain element to apply; 0 without a chain
    std::uint64_t downloadBytes = 0;    // the sizes of the step's archives
};

struct ResourceDownloadPlan {
    ResourceDownloadPlanStatus status = ResourceDownloadPlanStatus::Planned;
    std::string requestedId;  // exactly as passed
    // The id the status is about, as the catalog or the requester wrote it;
    // empty for Planned and EngineVersionInvalid.
    std::string subjectId;
    std::vector<ResourceDownloadStep> steps;  // every dependency before what needs it; empty unless Planned
    std::uint64_t totalBytes = 0;             // the steps' bytes; 0 unless Planned
};

}  // namespace OnlineUpdate
