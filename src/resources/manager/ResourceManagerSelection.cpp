/*
 * Moves from an index or id to an installed active pack. selectById finds the index, selectByIndex
 * reports compatibility, and activateEntry checks the entry, resolves it through the catalog, then
 * writes the active members and the File roots. The refusals in activateEntry come before the
 * first member is written, so a failed selection leaves the earlier pack and routing in force.
 * Index arguments refer to the current order of entries_, as the latest scan left it.
 */
#include "resources/ResourceManager.h"

#include "ResourceManagerText.h"
#include "platform/log/Log.h"
#include "platform/routing/RoutingState.h"
#include "resources/collection/ActiveEntryResolution.h"
#include "resources/collection/DirectoryKeys.h"
#include "resources/collection/ResourceFolders.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Turning one listed pack into the active pack: whether it may be entered,
// its resolution through the catalog and the roots it installs into the
// file layer.

namespace fs = std::filesystem;

namespace {

// Keeps first-seen order and drops empty keys, so callers can pass a key that came out empty.
void appendUniqueKey(std::vector<std::string>& keys, const std::string& key)
{
    if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
}

std::size_t countEntriesWithId(const std::vector<ResourceEntry>& entries, const std::string& lowerId)
{
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [&](const ResourceEntry& e) {
        return asciiLowerCopy(e.profile.id) == lowerId;
    }));
}

// The reason an entry cannot be entered, or empty text.
std::string refusalOf(const std::vector<ResourceEntry>& entries, int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return "资源索引无效";
    const ResourceEntry& entry = entries[static_cast<std::size_t>(index)];
    if (entry.profile.resourceOnly)
        return "ResourceOnly 资源不能独立进入";
    if (entry.engineCompatibility.status == EngineCompatibilityStatus::EngineTooOld)
        return "当前引擎版本低于资源要求";
    // The entry counts itself, so 1 means unique and 2 means another listed pack has the same id.
    if (countEntriesWithId(entries, asciiLowerCopy(entry.profile.id)) != 1)
        return "Game.Id 重复";
    // Each dependency needs exactly one listed pack: with none it is missing, with two it is
    // ambiguous. The dependencies' own needs are not followed here.
    for (const std::string& dependency : entry.profile.dependencyIds()) {
        const std::size_t owners = countEntriesWithId(entries, asciiLowerCopy(dependency));
        if (owners == 0)
            return "缺少依赖：" + dependency;
        if (owners > 1)
            return "依赖 ID 重复：" + dependency;
    }
    return {};
}

}  // namespace

bool ResourceManager::checkActivatable(int32_t index, std::string* reason) const
{
    std::string refusal = refusalOf(entries_, index);
    // Read before the text is moved out, as a moved-from string has no dependable content.
    const bool accepted = refusal.empty();
    if (reason)
        *reason = std::move(refusal);
    return accepted;
}

bool ResourceManager::activateEntry(int32_t index)
{
    std::string reason;
    if (!checkActivatable(index, &reason)) {
        logMessage("ResourceManager: resource pack cannot be activated: %s\n", reason.c_str());
        return false;
    }
    const ResourceEntry& entry = entries_[static_cast<std::size_t>(index)];
    if (entry.entryKey.empty()) {
        logMessage("ResourceManager: selected pack has no shared catalog entry key\n");
        return false;
    }

    // After a scan the stored request is reused, so the entry resolves against the same request it
    // was listed from; otherwise its collection root alone is used.
    const ResourceCatalogResolution r = catalogRequestReady_
                                            ? resolveCatalogEntryByKey(catalogRequest_, entry.entryKey)
                                            : resolveCatalogEntryByKey(fs::path(entry.collectionRoot), entry.entryKey);
    if (r.status != ResourceCatalogStatus::Ok) {
        const std::string collection =
            catalogRequestReady_ ? catalogRequest_.collectionRoot.generic_string() : entry.collectionRoot;
        logMessage("ResourceManager: shared selection failed [%s] for collection %s entry %s: %s\n",
                   r.failureCode.c_str(), collection.c_str(), entry.entryKey.c_str(), r.failureMessage.c_str());
        return false;
    }

    activeRoot_ = directoryKey(r.activeRoot.generic_string());
    // Ends up non-empty in each case, since entryKey was checked above. refreshCatalog uses this
    // key to find the pack again after a rescan.
    activeEntryKey_ = !r.activeEntryKey.empty() ? r.activeEntryKey
                      : !entry.selectionKey.empty() ? entry.selectionKey
                                                    : entry.entryKey;
    activeProfile_ = r.profile;
    hasActive_ = true;

    const std::string resolvedCommon = directoryKey(r.commonRoot.generic_string());
    // A resolution without a common root keeps the one already known.
    if (!resolvedCommon.empty())
        commonRoot_ = resolvedCommon;
    writableCommonRoot_ = rebaseDirectoryKey(collectionRoot_, writableCollectionRoot_, commonRoot_);

    std::vector<std::string> dependencies;
    // Starts past the first root, which is the active pack's own place and is routed by
    // setActivePackRoot.
    for (std::size_t i = 1; i < r.roots.size(); ++i) {
        if (r.roots[i].kind != CatalogRootKind::Common)
            appendUniqueKey(dependencies, directoryKey(r.roots[i].root.generic_string()));
    }
    std::vector<std::string> commons;
    for (const fs::path& uiRoot : r.uiRoots)
        appendUniqueKey(commons, directoryKey(uiRoot.generic_string()));
    // The writable common folder goes last, behind the roots the resolution names, unless it is
    // already among them.
    if (writableCommonRoot_ != commonRoot_)
        appendUniqueKey(commons, writableCommonRoot_);

    File::setActivePackRoot(activeRoot_);
    // Reads commonRoot_ and writableCommonRoot_, so both must have their final values by now.
    applyUiRouting();
    File::setDependencyRoots(dependencies);
    File::setCommonRoots(commons, r.preferLocalUi, commonRoot_);
    File::setSaveNamespace(r.saveNamespace);

    // A configured common folder missing from the assets collection is no
    // news while the writable collection provides one.
    const bool writableCommonPresent = !writableCommonRoot_.empty() && isRealDirectory(writableCommonRoot_);
    for (const ResourceCatalogDiagnostic& d : r.diagnostics) {
        if (d.code == "resource.catalog.common_root_unavailable" && writableCommonPresent)
            continue;
        logMessage("ResourceManager: selection diagnostic [%s] entry=%s id=%s: %s\n", d.code.c_str(),
                   d.entryKey.c_str(), d.gameId.c_str(), d.message.c_str());
    }
    return true;
}

bool ResourceManager::selectByIndex(int32_t index, EngineCompatibility* compatibility)
{
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size())
        return false;
    const ResourceEntry& entry = entries_[static_cast<std::size_t>(index)];
    // Written before activation, so a caller learns the compatibility of a pack refused as
    // EngineTooOld; an index out of range leaves it untouched.
    if (compatibility)
        *compatibility = entry.engineCompatibility;
    if (!activateEntry(index)) {
        logMessage("ResourceManager: failed to apply shared resource routing for %s\n",
                   entries_[static_cast<std::size_t>(index)].idOrRootPath().c_str());
        return false;
    }
    logMessage("ResourceManager: user selected resource pack %s (Id=%s, Name=%s)\n", activeRoot_.c_str(),
               activeProfile_.id.c_str(), activeProfile_.name.c_str());
    return true;
}

bool ResourceManager::selectById(std::string_view id, EngineCompatibility* compatibility)
{
    const std::string text(id);
    // Finding an id does not mean it is unique: of two packs sharing it one is found here, and
    // selectByIndex then refuses it as a duplicate.
    const int32_t index = indexOfId(id);
    if (index < 0) {
        logMessage("ResourceManager: resource pack id %s not found\n", text.c_str());
        return false;
    }
    if (!selectByIndex(index, compatibility)) {
        logMessage("ResourceManager: rejected resource pack id %s\n", text.c_str());
        return false;
    }
    logMessage("ResourceManager: selected resource pack by id %s -> %s (Id=%s, Name=%s)\n", text.c_str(),
               activeRoot_.c_str(), activeProfile_.id.c_str(), activeProfile_.name.c_str());
    return true;
}
