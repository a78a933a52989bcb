/*
 * Takes over an already resolved pack as the process's routing, without a catalog scan. The
 * resolution is turned into directory keys and checked by packRoutingLists before the first File
 * setter runs, so a refusal leaves both the file layer and the members as they were. With no
 * active root, a shorter path installs the collection and a save namespace alone. Either way
 * initialized_ ends up true, which makes a later initialize return at once.
 */
#include "resources/ResourceManager.h"

#include "ResourceManagerText.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/routing/RoutingState.h"
#include "resources/collection/DirectoryKeys.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The editor's test run: its start-up resolves the pack named by its
// descriptor and hands the result over here in place of initialize. The
// routing is installed whole or not at all, and stays for the process.

namespace fs = std::filesystem;

namespace {

constexpr const char* kEditorRunNamespace = "editor-run";

std::string keyOf(const fs::path& path)
{
    return directoryKey(path.generic_string());
}

void appendOnce(std::vector<std::string>& keys, const std::string& key)
{
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
}

// The dependency and UI roots of a resolution with a pack, or false when
// the resolution does not describe the pack `activeKey` consistently.
bool packRoutingLists(const ResourceCatalogResolution& r, const std::string& activeKey,
                      std::vector<std::string>& dependencies, std::vector<std::string>& uiRoots)
{
    // The first root must be the active pack itself; r.roots.empty() is tested ahead of front(),
    // which needs an element. Ids are compared without regard to ASCII letter case.
    if (r.activeId.empty() || r.saveNamespace.empty() || !r.profile.hasId() ||
        asciiLowerCopy(r.activeId) != asciiLowerCopy(r.profile.id) || r.roots.empty() ||
        r.roots.front().kind != CatalogRootKind::ActivePack || keyOf(r.roots.front().root) != activeKey)
        return false;
    // Index 0 was checked above. Common roots are left out because they are routed separately, and
    // a second active pack or an empty key rejects the whole resolution.
    for (std::size_t i = 1; i < r.roots.size(); ++i) {
        if (r.roots[i].kind == CatalogRootKind::Common)
            continue;
        const std::string key = keyOf(r.roots[i].root);
        if (key.empty() || r.roots[i].kind == CatalogRootKind::ActivePack)
            return false;
        appendOnce(dependencies, key);
    }
    for (const fs::path& root : r.uiRoots) {
        const std::string key = keyOf(root);
        if (key.empty())
            return false;
        // The active pack may be listed among the UI roots; it is dropped here since it has its
        // own route through setActivePackRoot.
        if (key != activeKey)
            appendOnce(uiRoots, key);
    }
    return true;
}

}  // namespace

bool ResourceManager::prepareEditorRun(const ResourceCatalogResolution& r)
{
    // Has to run before initialize and succeeds once at most; a resource-only pack cannot be run
    // on its own.
    if (initialized_ || File::isEditorRunLayoutInstalled() || r.profile.resourceOnly)
        return false;
    const std::string collection = keyOf(r.collectionRoot);
    const std::string active = keyOf(r.activeRoot);
    if (collection.empty())
        return false;

    if (active.empty()) {
        // Only the editor's own files: saves still need a folder of their own.
        File::setCollectionRoot(collection);
        File::setActivePackRoot("");
        File::setUiRoot("");
        File::setUiFallbackRoots({});
        File::setDependencyRoots({});
        File::setCommonRoots({}, true, "");
        File::setSaveNamespace(r.saveNamespace.empty() ? kEditorRunNamespace : r.saveNamespace);
        entries_.clear();
        diagnostics_.clear();
        collectionRoot_ = collection;
        writableCollectionRoot_ = collection;
        commonRoot_.clear();
        writableCommonRoot_.clear();
        activeRoot_.clear();
        activeEntryKey_.clear();
        activeProfile_ = r.profile.hasId() ? r.profile : GameProfile::builtInDefault("");
        hasActive_ = false;
        initialized_ = true;
        return true;
    }

    std::vector<std::string> dependencies;
    std::vector<std::string> uiRoots;
    if (!packRoutingLists(r, active, dependencies, uiRoots))
        return false;
    const std::string common = keyOf(r.commonRoot);

    File::setCollectionRoot(collection);
    File::setActivePackRoot(active);
    // The common folder becomes the UI root with no fallback; the resolution's other UI roots go
    // in through setCommonRoots.
    File::setUiRoot(common);
    File::setUiFallbackRoots({});
    File::setDependencyRoots(dependencies);
    File::setCommonRoots(uiRoots, r.preferLocalUi, common);
    File::setSaveNamespace(r.saveNamespace);

    entries_.clear();
    diagnostics_.clear();
    catalogRequest_ = ResourceCatalogRequest();
    catalogRequestReady_ = false;
    collectionRoot_ = collection;
    writableCollectionRoot_ = collection;
    commonRoot_ = common;
    writableCommonRoot_ = common;
    updateSourceUrl_.clear();
    resourceCatalogUrl_.clear();
    applicationCatalogUrl_.clear();
    activeRoot_ = active;
    activeEntryKey_ = r.activeEntryKey;
    activeProfile_ = r.profile;
    hasActive_ = true;
    initialized_ = true;
    return true;
}
