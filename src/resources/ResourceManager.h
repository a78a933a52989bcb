#pragma once

// The process-wide owner of the resource collection: the assets collection
// and the writable collection (where online installs go), one entry per pack
// the catalog retained, the collection's settings and findings, and the
// active pack with its profile, whose roots it installs into the file layer.
//
// Reached through ResourceManager::instance only. It takes no lock of its
// own: callers must not run two of its operations at the same time.

#include "resources/GameProfile.h"
#include "resources/ResourceCatalogRecords.h"
#include "resources/ResourceCatalogRequest.h"
#include "resources/ResourceEntry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ResourceManagerTestAccess;

class ResourceManager {
public:
    // Created on first use, empty, and kept until the process ends.
    static ResourceManager& instance();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The directory key of a path text (see DirectoryKeys.h).
    static std::string directoryKey(std::string_view text);

    // Lookups; -1 when nothing matches.
    //
    // The first entry whose selection key (its entry key when that is empty)
    // equals the key, trimmed, ignoring ASCII case.
    int32_t indexOfEntryKey(std::string_view key) const;
    // The entry with that Game.Id (ignoring ASCII case, not trimmed) and the
    // lowest catalog index, the first on ties; `excludedIndex` is passed over.
    int32_t indexOfId(std::string_view id, int32_t excludedIndex = -1) const;
    // The first entry whose root has the directory key of `path`.
    int32_t indexOfRoot(std::string_view path) const;

    // Offers the pack folders of the writable collection to a catalog build
    // as supplemental roots that replace assets packs of the same Game.Id.
    // Nothing while the writable collection is the assets collection.
    void enumerateWritableCandidates(ResourceCatalogRequest& request) const;

    // Installs the UI root (the writable common root when there is one,
    // else the common root) and the common root as its fallback.
    void applyUiRouting() const;

    // The active pack's effective profile; while none is active, one
    // built-in default profile that lives as long as the process.
    const GameProfile& activeGameProfile() const;

    const std::vector<ResourceEntry>& entries() const { return entries_; }
    const std::vector<ResourceCatalogDiagnostic>& diagnostics() const { return diagnostics_; }
    // The online catalog addresses of "resources.ini"; the selection scene
    // checks online only when one is set.
    const std::string& updateSourceUrl() const { return updateSourceUrl_; }
    const std::string& resourceCatalogUrl() const { return resourceCatalogUrl_; }
    const std::string& applicationCatalogUrl() const { return applicationCatalogUrl_; }
    // Where downloads and imports are placed; empty while online install is
    // disabled.
    const std::string& writableCollectionRoot() const { return writableCollectionRoot_; }
    const std::string& activeRoot() const { return activeRoot_; }
    bool hasActivePack() const { return hasActive_; }
    bool needsSelection() const { return !hasActive_; }
    // External resources are not supported; the scene rebuilds its list
    // from the entries as they are.
    bool refreshExternalResources() { return false; }

private:
    friend struct ResourceManagerTestAccess;

    ResourceManager() = default;

    std::vector<ResourceEntry> entries_;  // catalog order; the remembered pack first
    std::vector<ResourceCatalogDiagnostic> diagnostics_;  // of the last successful build, logged or not
    ResourceCatalogRequest catalogRequest_;  // what the listing and the resolution are given
    bool catalogRequestReady_ = false;       // a scan filled catalogRequest_
    std::string collectionRoot_;             // absolute directory key
    std::string writableCollectionRoot_;     // empty: online install disabled
    std::string commonRoot_;
    std::string writableCommonRoot_;  // the common root as it lies in the writable collection
    std::string updateSourceUrl_;
    std::string resourceCatalogUrl_;
    std::string applicationCatalogUrl_;
    std::string activeRoot_;  // empty while no pack is active
    std::string activeEntryKey_;
    GameProfile activeProfile_;
    bool hasActive_ = false;
    bool initialized_ = false;  // set when initialize starts, never cleared
};
