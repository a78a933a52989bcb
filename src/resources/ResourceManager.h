#pragma once

// The process-wide owner of the resource collection: the assets collection
// and the writable collection (where online installs go), one entry per pack
// the catalog retained, the collection's settings and findings, and the
// active pack with its profile, whose roots it installs into the file layer.
//
// Reached through ResourceManager::instance only. It takes no lock of its
// own: callers must not run two of its operations at the same time.

#include "resources/catalog/ResourceCatalogRecords.h"
#include "resources/catalog/ResourceCatalogRequest.h"
#include "resources/collection/ResourceEntry.h"
#include "resources/manager/PackDeletionPlan.h"
#include "resources/manager/PackSaveFolders.h"
#include "resources/profile/GameProfile.h"
#include "resources/profile/ReleaseMetadata.h"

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

    // Start-up, once per process (later calls do nothing): fixes the assets
    // collection ("--assets", else the default root) and the writable
    // collection, finishes or rolls back an interrupted online install,
    // lists the packs with the remembered one first and installs the
    // routing without a pack. Never activates a pack; always true.
    bool initialize(std::string_view assetsArgument);
    // Lists the collection again; the active pack stays active when it is
    // still listed and activates again, otherwise none is active.
    void refreshCatalog();
    // One catalog listing of `root` (and of the writable collection) into
    // the entries; a failed listing leaves no entries.
    void scanCollection(std::string_view root);
    // Nothing known, no routing: the state after a failed start-up.
    void resetToEmpty();

    // Whether the entry may be entered; `reason` (emptied first) receives
    // the refusal text shown to the player.
    bool checkActivatable(int32_t index, std::string* reason = nullptr) const;
    // Resolves the entry and installs its roots; a failure leaves the
    // previous pack and routing in place.
    bool activateEntry(int32_t index);
    // The resource selection scene's choice; `compatibility` receives the
    // entry's engine compatibility.
    bool selectByIndex(int32_t index, EngineCompatibility* compatibility = nullptr);
    // A pack id from the command line: the listed pack with that id and the
    // lowest catalog index.
    bool selectById(std::string_view id, EngineCompatibility* compatibility = nullptr);
    // Writes the entry as the remembered choice; false when it cannot be
    // entered or the file cannot be written.
    bool rememberSelection(int32_t index);
    // Marks the remembered pack and moves it to the front of the list.
    void promoteRememberedSelection();
    // Sets the manager and the routing up from an editor-run resolution
    // instead of initialize: all of it or nothing.
    bool prepareEditorRun(const ResourceCatalogResolution& resolution);

    // The save folders below the user-data root's "save" folder, sorted by
    // name; every problem gives a shorter or empty list.
    std::vector<SaveFolderInfo> enumerateSaveSlots() const;
    // Removes the named save folders after checking all of them first.
    ResourceValidationResult deleteSaveFolders(const std::vector<std::string>& names);

    // Takes over the install that online update or a package import has
    // switched into the writable collection: validates the installed packs
    // (their dependencies too unless `imported`), then commits them or rolls
    // them back. True when they are committed and listed; otherwise false
    // with the player's text in `message`. Only while no pack is active.
    bool activatePreparedResources(std::string& message, bool imported);

    // Whether the scene may offer to delete the entry's pack: its folder is
    // a real directory directly inside the writable collection.
    bool isEntryDeletable(int32_t index) const;
    // The pack folders (and their save folders) that deleting the entry
    // takes along, in deletion order. Removes nothing.
    ResourceDeletionPlan planPackDeletion(int32_t index) const;
    // Checks every planned folder again, then removes the pack folders and,
    // with `saveMode` 2, their save folders (0 nothing, 1 keep the saves).
    // Stops at the first failure; the pack list is rebuilt after removals.
    ResourceValidationResult deletePacks(const ResourceDeletionPlan& plan, int32_t saveMode);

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

    // Finishes an interrupted online install, when one is staged, and scans
    // the collection. False when the recovery blocks the scan; the manager
    // has then been reset.
    bool recoverInstallAndScan();
    // No pack active, routing to the collection's common resources only.
    void installNoPackRouting();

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
