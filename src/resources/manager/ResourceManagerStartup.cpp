/*
 * Chooses the collection, settles an install that may have been left staged, scans the packs and
 * sets the routing for the time when none is active. initialize runs these steps once, in that
 * order, because the scan must see the folders as recovery leaves them. refreshCatalog repeats the
 * scan later and tries to bring the active pack back. scanCollection changes the list and the
 * common roots but not the active pack, so activateEntry, installNoPackRouting or resetToEmpty has
 * to settle that afterwards.
 */
#include "resources/ResourceManager.h"

#include "InstallTransactionHandler.h"
#include "platform/log/Log.h"
#include "platform/routing/DefaultCollectionRoot.h"
#include "platform/routing/RoutingState.h"
#include "resources/catalog/CatalogListing.h"
#include "resources/collection/DirectoryKeys.h"
#include "resources/collection/InstalledGroupValidation.h"
#include "resources/profile/ProgramVersion.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Start-up of the resource manager and the catalog scans: which collection
// is used, the recovery of an interrupted online install, the pack list and
// the routing while no pack is active.

namespace fs = std::filesystem;

namespace {

// Findings every pack without complete release metadata raises; kept for
// the selection scene, too common to be worth a log line.
bool isQuietDiagnostic(const std::string& code)
{
    return code == "resource.catalog.release_metadata_defaulted" || code == "resource.catalog.cover_defaulted" ||
           code == "resource.catalog.description_defaulted" || code == "resource.catalog.ui_defaulted";
}

// The collection root as an absolute directory key; logs the outcome.
bool chooseCollectionRoot(std::string_view assetsArgument, std::string& root)
{
    // A given but unusable argument fails instead of falling back to the default root, so a
    // mistyped path does not quietly open another collection.
    if (!assetsArgument.empty()) {
        const std::string text(assetsArgument);
        if (!absoluteDirectoryKey(text, root)) {
            logMessage("ResourceManager: invalid --assets collection root %s\n", text.c_str());
            return false;
        }
        logMessage("ResourceManager: --assets = %s\n", root.c_str());
        return true;
    }
    const std::string fallback = File::getDefaultCollectionRoot();
    if (!absoluteDirectoryKey(fallback, root)) {
        logMessage("ResourceManager: invalid default collection root %s\n", fallback.c_str());
        return false;
    }
    logMessage("ResourceManager: using default collection root %s\n", root.c_str());
    return true;
}

// An install may be staged: anything at the staging path, or a path whose
// presence cannot be told.
bool mayHaveStagedInstall(const fs::path& stagingPath)
{
    std::error_code error;
    // symlink_status looks at the path itself, so a link with a missing target still counts as
    // present. Denied access matches none of the three tests below and also counts, which sends
    // the start through recovery.
    const fs::file_status status = fs::symlink_status(stagingPath, error);
    const bool missing = status.type() == fs::file_type::not_found ||
                         (status.type() == fs::file_type::none && !error) ||
                         error == std::errc::no_such_file_or_directory;
    return !missing;
}

ResourceEntry entryFromListing(const ResourceCatalogListedEntry& listed, const std::string& collectionKey)
{
    ResourceEntry entry;
    entry.rootPath = directoryKey(listed.rootPath.generic_string());
    // Stored relative to the pack root by comparing the path texts, without touching the disk:
    // root packs/a and manifest packs/a/game_profile.ini give game_profile.ini.
    if (!listed.manifestPath.empty())
        entry.manifestPath = listed.manifestPath.lexically_relative(listed.rootPath).generic_string();
    entry.profile = listed.profile;
    entry.profile.rootPath = entry.rootPath;
    entry.collectionRoot = collectionKey;
    entry.entryKey = listed.key;
    entry.selectionKey = listed.key;
    entry.sourceKind = listed.sourceKind;
    entry.saveNamespace = listed.saveNamespace;
    entry.saveNamespaceChanged = listed.saveNamespaceAdjusted;
    entry.catalogIndex = static_cast<int32_t>(listed.catalogIndex);
    // An invalid version requirement is logged and let through; of the compatibility results,
    // refusalOf turns a pack away for EngineTooOld alone.
    entry.engineCompatibility = checkEngineCompatibility(entry.profile, kProgramVersion);
    if (entry.engineCompatibility.status == EngineCompatibilityStatus::RequirementInvalid)
        logMessage("ResourceManager: resource pack %s has invalid MinimumEngineVersion=%s; allowing launch with "
                   "unknown compatibility\n",
                   entry.profile.id.c_str(), entry.profile.minimumEngineVersion.c_str());
    return entry;
}

}  // namespace

// Answers true on each path, so the result does not tell whether packs were found; an unusable
// root or a failed recovery leaves the manager empty.
bool ResourceManager::initialize(std::string_view assetsArgument)
{
    if (initialized_)
        return true;
    // Set before anything can fail, so a start that ended empty is not tried again by a second
    // call.
    initialized_ = true;

    std::string root;
    if (!chooseCollectionRoot(assetsArgument, root)) {
        resetToEmpty();
        return true;
    }
    collectionRoot_ = root;
    // Online installs and imports go into the assets collection itself.
    writableCollectionRoot_ = directoryKey(collectionRoot_);
    if (writableCollectionRoot_.empty())
        logMessage("ResourceManager: platform writable resource collection is unavailable; online install remains "
                   "disabled\n");
    File::setCollectionRoot(collectionRoot_);

    if (!recoverInstallAndScan())
        return true;
    promoteRememberedSelection();
    installNoPackRouting();
    if (entries_.empty())
        logMessage("ResourceManager: collection root has no valid game_profile.ini; deferring to resource "
                   "selection/import UI\n");
    else
        logMessage("ResourceManager: found %zu resource pack(s), explicit selection required\n", entries_.size());
    return true;
}

// Scans the collection, after settling a staged install if there may be one. Answers false when
// the folders cannot be relied on, with members and routing already reset to empty.
bool ResourceManager::recoverInstallAndScan()
{
    InstallTransactionHandler& handler = installTransactionHandler();
    const fs::path writable(writableCollectionRoot_);
    if (writableCollectionRoot_.empty() || !mayHaveStagedInstall(handler.stagingPath(writable))) {
        scanCollection(collectionRoot_);
        return true;
    }

    const ResourceInstallReport report = handler.recover(writable);
    if (report.status != ResourceInstallStatus::Success && report.status != ResourceInstallStatus::NoTransaction) {
        // A rolled-back install, or one whose only leftover is its workspace,
        // leaves a consistent collection.
        const bool consistent = report.rolledBack || (report.status == ResourceInstallStatus::CleanupFailed &&
                                                      (report.state == ResourceInstallState::None ||
                                                       report.state == ResourceInstallState::Committed));
        // Without a rollback, a failed cleanup in state Committed passes and is scanned with a
        // warning; the same status in state AwaitingValidation blocks the scan.
        if (!consistent) {
            logMessage("ResourceManager: resource install recovery failed [%s] id=%s path=%s; resource scan blocked\n",
                       installTransactionStatusName(report.status), report.gameId.c_str(),
                       report.path.generic_string().c_str());
            resetToEmpty();
            return false;
        }
        logMessage("ResourceManager: resource install recovery completed with warning [%s] path=%s\n",
                   installTransactionStatusName(report.status), report.path.generic_string().c_str());
    }

    // Must come before the validation, which is given this manager and so needs the list to show
    // the newly switched-in packs.
    scanCollection(collectionRoot_);
    if (!report.validationPending)
        return true;

    std::string failedGameId;
    // The true asks for the group's dependencies to be present; activatePreparedResources passes
    // false there for an import.
    const bool valid = validateInstalledResourceGroup(writableCollectionRoot_, report, *this, true, failedGameId);
    bool fellBack = false;
    const ResourceInstallReport finished = finishInstallTransactionWithFallback(writable, valid, fellBack);
    // The new packs stay. A status other than Success then concerns leftovers and is logged, with
    // the list scanned above still right.
    if (valid && !fellBack) {
        if (finished.status != ResourceInstallStatus::Success)
            logMessage("ResourceManager: installed resource group is valid, but transaction cleanup is pending [%s] "
                       "path=%s\n",
                       installTransactionStatusName(finished.status), finished.path.generic_string().c_str());
        return true;
    }

    const char* stage = fellBack ? "commit" : "validation";
    // Both conditions are needed to go on with the old packs. The list scanned before the rollback
    // is out of date by then, hence the second scan.
    if (finished.status == ResourceInstallStatus::Success && finished.rolledBack) {
        logMessage("ResourceManager: installed resource %s failed for %s; restored previous resource group\n", stage,
                   failedGameId.c_str());
        scanCollection(collectionRoot_);
        return true;
    }
    logMessage("ResourceManager: installed resource %s failed for %s and rollback failed [%s] path=%s; resource scan "
               "blocked\n",
               stage, failedGameId.c_str(), installTransactionStatusName(finished.status),
               finished.path.generic_string().c_str());
    resetToEmpty();
    return false;
}

// Rebuilds the list and everything read along with it. Old values are cleared first, so a failed
// listing leaves no entries and no common roots instead of stale ones. Indices into entries_ from
// before the call no longer hold.
void ResourceManager::scanCollection(std::string_view root)
{
    entries_.clear();
    diagnostics_.clear();
    commonRoot_.clear();
    writableCommonRoot_.clear();
    updateSourceUrl_.clear();
    resourceCatalogUrl_.clear();
    applicationCatalogUrl_.clear();

    // Kept after the scan, since activateEntry resolves a chosen entry against this same request.
    catalogRequest_ = ResourceCatalogRequest{fs::path(directoryKey(root)), {}};
    enumerateWritableCandidates(catalogRequest_);
    catalogRequestReady_ = true;

    const ResourceCatalogListing listing = listResourceCatalog(catalogRequest_);
    if (listing.status != ResourceCatalogStatus::Ok) {
        logMessage("ResourceManager: shared catalog failed [%s] at %s: %s\n", listing.failureCode.c_str(),
                   listing.failurePath.generic_string().c_str(), listing.failureMessage.c_str());
        return;
    }

    diagnostics_ = listing.diagnostics;
    updateSourceUrl_ = listing.updateSourceUrl;
    resourceCatalogUrl_ = listing.resourceCatalogUrl;
    applicationCatalogUrl_ = listing.applicationCatalogUrl;
    if (!listing.commonRoot.empty()) {
        commonRoot_ = directoryKey(listing.commonRoot.generic_string());
        writableCommonRoot_ = rebaseDirectoryKey(collectionRoot_, writableCollectionRoot_, commonRoot_);
    }
    for (const ResourceCatalogDiagnostic& d : diagnostics_) {
        if (!isQuietDiagnostic(d.code))
            logMessage("ResourceManager: catalog diagnostic [%s] entry=%s id=%s path=%s: %s\n", d.code.c_str(),
                       d.entryKey.c_str(), d.gameId.c_str(), d.path.generic_string().c_str(), d.message.c_str());
    }

    const std::string collectionKey = directoryKey(listing.collectionRoot.generic_string());
    entries_.reserve(listing.entries.size());
    for (const ResourceCatalogListedEntry& listed : listing.entries)
        entries_.push_back(entryFromListing(listed, collectionKey));
    logMessage("ResourceManager: shared catalog discovered %zu retained resource entries\n", entries_.size());
}

// Rescans while trying to keep the active pack. It is remembered by key and root because its index
// may differ in the new list.
void ResourceManager::refreshCatalog()
{
    const std::string previousRoot = activeRoot_;
    std::string previousKey = activeEntryKey_;
    const bool wasActive = hasActive_;
    // The lookup has to happen now, as the scan replaces the entries that know the key.
    if (wasActive && previousKey.empty()) {
        const int32_t index = indexOfRoot(activeRoot_);
        if (index >= 0)
            previousKey = entries_[static_cast<std::size_t>(index)].selectionKey;
    }

    scanCollection(collectionRoot_);
    promoteRememberedSelection();

    // The key is tried first, then the folder. An empty key gives -1 and so goes on to the folder.
    int32_t index = indexOfEntryKey(previousKey);
    if (index < 0 && wasActive)
        index = indexOfRoot(previousRoot);
    // The pack is resolved afresh, so it can be refused now: if a dependency was removed,
    // activateEntry fails and the manager ends with no active pack.
    if (wasActive && index >= 0 && activateEntry(index))
        return;
    installNoPackRouting();
}

// The state without any collection, for a bad root or a failed recovery. initialized_ stays as it
// is, so initialize does not start over.
void ResourceManager::resetToEmpty()
{
    entries_.clear();
    diagnostics_.clear();
    catalogRequest_ = ResourceCatalogRequest();
    catalogRequestReady_ = false;
    collectionRoot_.clear();
    writableCollectionRoot_.clear();
    commonRoot_.clear();
    writableCommonRoot_.clear();
    updateSourceUrl_.clear();
    resourceCatalogUrl_.clear();
    applicationCatalogUrl_.clear();
    activeRoot_.clear();
    activeEntryKey_.clear();
    activeProfile_ = GameProfile::builtInDefault("");
    hasActive_ = false;

    File::setCollectionRoot("");
    File::setActivePackRoot("");
    File::setUiRoot("");
    File::setUiFallbackRoots({});
    File::setDependencyRoots({});
    File::setCommonRoots({}, true, "");
    File::setSaveNamespace("");
}

// Drops the active pack but keeps the collection, the entries and the common roots, so the common
// UI routing stays in place and a pack can still be chosen.
void ResourceManager::installNoPackRouting()
{
    activeRoot_.clear();
    activeEntryKey_.clear();
    activeProfile_ = GameProfile();
    hasActive_ = false;

    applyUiRouting();
    File::setActivePackRoot("");
    File::setDependencyRoots({});
    std::vector<std::string> furtherCommons;
    // commonRoot_ goes in as the last argument of setCommonRoots, so the list gets the writable
    // folder only when it differs.
    if (!writableCommonRoot_.empty() && writableCommonRoot_ != commonRoot_)
        furtherCommons.push_back(writableCommonRoot_);
    File::setCommonRoots(furtherCommons, true, commonRoot_);
    File::setSaveNamespace("");
}
