#pragma once

// What a catalog build is asked to look at: the assets collection and the
// further pack roots its caller offers (the packs of the writable
// collection).

#include "ResourceCatalogRecords.h"

#include <filesystem>
#include <vector>

struct ResourceCatalogRequest {
    std::filesystem::path collectionRoot;  // "--assets" or the default root
    std::vector<SupplementalRootCandidate> supplementalCandidates;  // may be empty
};
