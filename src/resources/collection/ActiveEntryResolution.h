#pragma once

// Resolution of the one pack to activate, by its Game.Id or by its stable
// catalog entry key: the pack's effective profile (Game.Type and UI profile
// settled, rules inherited from its dependencies), the roots the file layer
// searches, its UI roots and save namespace, and the findings that concern
// it. Every call builds the catalog afresh and keeps nothing.
//
// On failure `status`, `failureCode`, `failureMessage`, `failureSubject` and
// `failurePath` describe it, and only `diagnostics` may still be read.

#include "resources/catalog/ResourceCatalogFileAccess.h"
#include "resources/catalog/ResourceCatalogRecords.h"
#include "resources/catalog/ResourceCatalogRequest.h"

#include <filesystem>
#include <string_view>

inline constexpr const char* kResolutionNotFoundCode = "editor_run.resource.id_not_found";
inline constexpr const char* kResolutionKeyNotFoundMessage = "Requested stable resource entry key was not found";
inline constexpr const char* kResolutionIdNotFoundMessage = "Requested active resource pack ID was not found";
inline constexpr const char* kResolutionAmbiguousCode = "resource.catalog.active_id_ambiguous";
inline constexpr const char* kResolutionRequestAmbiguousMessage = "Requested Game.Id has multiple owners";
inline constexpr const char* kResolutionSelectedAmbiguousMessage = "Selected resource Game.Id has multiple owners";
inline constexpr const char* kResolutionInvalidCode = "editor_run.resource.configuration_invalid";

enum class CatalogLookup {
    GameId,    // the requested text is a Game.Id, compared ignoring ASCII case, not trimmed
    EntryKey,  // the requested text is a stable entry key, trimmed and compared ignoring ASCII case
};

// The common implementation of the forms below. `fileAccess` may be null
// (the local file system).
ResourceCatalogResolution resolveCatalogEntry(const ResourceCatalogRequest& request, std::string_view requested,
                                              CatalogLookup lookup, const ResourceCatalogFileAccess* fileAccess);

ResourceCatalogResolution resolveCatalogEntryByKey(const std::filesystem::path& collectionRoot, std::string_view key);
ResourceCatalogResolution resolveCatalogEntryByKey(const std::filesystem::path& collectionRoot, std::string_view key,
                                                   const ResourceCatalogFileAccess& fileAccess);
ResourceCatalogResolution resolveCatalogEntryByKey(const ResourceCatalogRequest& request, std::string_view key);
ResourceCatalogResolution resolveCatalogEntryByKey(const ResourceCatalogRequest& request, std::string_view key,
                                                   const ResourceCatalogFileAccess& fileAccess);

ResourceCatalogResolution resolveCatalogEntryById(const std::filesystem::path& collectionRoot, std::string_view id);
ResourceCatalogResolution resolveCatalogEntryById(const std::filesystem::path& collectionRoot, std::string_view id,
                                                  const ResourceCatalogFileAccess& fileAccess);
ResourceCatalogResolution resolveCatalogEntryById(const ResourceCatalogRequest& request, std::string_view id);
ResourceCatalogResolution resolveCatalogEntryById(const ResourceCatalogRequest& request, std::string_view id,
                                                  const ResourceCatalogFileAccess& fileAccess);
