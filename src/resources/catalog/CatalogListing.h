#pragma once

// Every pack of a collection with the collection's settings and all the
// build's findings, without choosing one. The resource manager builds its
// pack list from a listing; the pack it then activates is resolved
// separately, which builds the catalog once more.

#include "ResourceCatalogFileAccess.h"
#include "ResourceCatalogRecords.h"
#include "ResourceCatalogRequest.h"
#include "resources/profile/GameProfile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* kCatalogListingInvalidCode = "resource.catalog.configuration_invalid";
inline constexpr const char* kCatalogUnrepresentableMessage = "Resource catalog could not be represented on this platform";

// One listed pack, copied from its catalog entry. The profile is the one the
// build parsed: nothing is inherited from dependencies here.
struct ResourceCatalogListedEntry {
    std::string key;
    std::filesystem::path rootPath;
    std::filesystem::path manifestPath;
    std::string sourceKind;
    GameProfile profile;
    std::string saveNamespace;  // effective
    bool saveNamespaceAdjusted = false;
    uint64_t catalogIndex = 0;  // its position in `entries`
};

// The other fields mean nothing while `status` is not Ok.
struct ResourceCatalogListing {
    std::filesystem::path collectionRoot;  // normalised
    std::filesystem::path commonRoot;      // empty when none
    std::string updateSourceUrl;
    std::string resourceCatalogUrl;
    std::string applicationCatalogUrl;
    std::vector<ResourceCatalogListedEntry> entries;  // catalog order
    std::vector<ResourceCatalogDiagnostic> diagnostics;
    bool rootHasManifest = false;
    ResourceCatalogStatus status = ResourceCatalogStatus::Ok;
    std::string failureCode;
    std::filesystem::path failurePath;
    std::string failureMessage;
};

ResourceCatalogListing listResourceCatalog(const std::filesystem::path& collectionRoot);
ResourceCatalogListing listResourceCatalog(const std::filesystem::path& collectionRoot,
                                           const ResourceCatalogFileAccess& fileAccess);
ResourceCatalogListing listResourceCatalog(const ResourceCatalogRequest& request);
ResourceCatalogListing listResourceCatalog(const ResourceCatalogRequest& request,
                                           const ResourceCatalogFileAccess& fileAccess);
