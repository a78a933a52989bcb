/*
 * Holds the folders resources are searched in and turns them into an ordered root list for a path.
 * The File:: functions work on one process-wide RoutingStore, whose setters bring roots into
 * normal form so that equal folders compare as equal strings. Lists are filtered against the
 * active pack or UI root set at that moment, so that root should be installed before the lists
 * that depend on it. Readers take a copy under the mutex and compute without holding it.
 */
#include "RoutingState.h"

#include "DefaultCollectionRoot.h"
#include "ResourceKey.h"
#include "platform/files/paths/DirectoryCache.h"

#include <algorithm>
#include <array>

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Normal forms of `roots`, skipping empty entries, `excluded` and duplicates.
std::vector<std::string> distinctRoots(const std::vector<std::string>& roots, const std::string& excluded)
{
    std::vector<std::string> result;
    for (const std::string& root : roots) {
        // Normalising before the comparison makes "packs\a" and "packs/a/" one root.
        std::string normal = normalizeRootPath(root);
        if (normal.empty() || normal == excluded || contains(result, normal))
            continue;
        result.push_back(std::move(normal));
    }
    return result;
}

// Folders whose files the UI profile may take from the common roots. Whole
// folder names match: 'ini/uix/a' is no UI path.
bool isUiResourceKey(const std::string& key)
{
    static constexpr std::array<std::string_view, 6> kUiResourcePrefixes = {"ini/ui",   "asf/ui",   "mpc/ui",
                                                                            "bmp/ui",   "image/ui", "sound/ui"};
    for (const std::string_view prefix : kUiResourcePrefixes) {
        // The size test comes first, so the character after the prefix is read only when there is
        // one.
        if (key.starts_with(prefix) && (key.size() == prefix.size() || key[prefix.size()] == '/'))
            return true;
    }
    return false;
}

RoutingStore& processRoutingStore()
{
    // Built on first use; C++ guarantees that threads arriving together construct it once.
    static RoutingStore store;
    return store;
}

}  // namespace

void RoutingStore::setCollectionRoot(std::string_view root)
{
    std::lock_guard lock(mutex_);
    state_.collectionRoot = normalizeRootPath(root);
}

void RoutingStore::setActivePackRoot(std::string_view root)
{
    std::lock_guard lock(mutex_);
    state_.activePackRoot = normalizeRootPath(root);
}

void RoutingStore::setUiRoot(std::string_view root)
{
    std::lock_guard lock(mutex_);
    state_.uiRoot = normalizeRootPath(root);
    // The old fallback list was filtered against the previous UI root, so it has to be set again
    // after this call.
    state_.uiFallbackRoots.clear();
}

void RoutingStore::setUiFallbackRoots(const std::vector<std::string>& roots)
{
    std::lock_guard lock(mutex_);
    state_.uiFallbackRoots = distinctRoots(roots, state_.uiRoot);
}

void RoutingStore::setDependencyRoots(const std::vector<std::string>& roots)
{
    std::lock_guard lock(mutex_);
    // A later setActivePackRoot does not filter this list again; rootsForResourcePath drops a
    // repeated root when it builds its result.
    state_.dependencyRoots = distinctRoots(roots, state_.activePackRoot);
}

void RoutingStore::setCommonRoots(const std::vector<std::string>& furtherRoots, bool packFirst,
                                  std::string_view commonRoot)
{
    std::lock_guard lock(mutex_);
    state_.commonRoot = normalizeRootPath(commonRoot);
    state_.packFirst = packFirst;
    // Set even when the roots given are all empty, so from then on UI paths no longer search the
    // dependency roots.
    state_.commonConfigured = true;
    state_.furtherCommonRoots = distinctRoots(furtherRoots, state_.activePackRoot);
    // Needs the filtered further roots, so it must follow their assignment.
    if (state_.commonRoot == state_.activePackRoot || contains(state_.furtherCommonRoots, state_.commonRoot))
        state_.commonRoot.clear();
}

void RoutingStore::setSaveNamespace(std::string_view saveNamespace)
{
    std::lock_guard lock(mutex_);
    state_.saveNamespace = std::string(saveNamespace);
}

RoutingState RoutingStore::snapshot() const
{
    std::lock_guard lock(mutex_);
    // The copy is complete before the lock is released.
    return state_;
}

void File::setCollectionRoot(std::string_view root)
{
    clearThreadDirectoryCache();
    processRoutingStore().setCollectionRoot(root);
}

void File::setActivePackRoot(std::string_view root)
{
    clearThreadDirectoryCache();
    processRoutingStore().setActivePackRoot(root);
}

void File::setUiRoot(std::string_view root)
{
    clearThreadDirectoryCache();
    processRoutingStore().setUiRoot(root);
}

void File::setUiFallbackRoots(const std::vector<std::string>& roots)
{
    clearThreadDirectoryCache();
    processRoutingStore().setUiFallbackRoots(roots);
}

void File::setDependencyRoots(const std::vector<std::string>& roots)
{
    clearThreadDirectoryCache();
    processRoutingStore().setDependencyRoots(roots);
}

void File::setCommonRoots(const std::vector<std::string>& furtherRoots, bool packFirst, std::string_view commonRoot)
{
    clearThreadDirectoryCache();
    processRoutingStore().setCommonRoots(furtherRoots, packFirst, commonRoot);
}

void File::setSaveNamespace(std::string_view saveNamespace)
{
    processRoutingStore().setSaveNamespace(saveNamespace);
}

RoutingState File::snapshotRoutingState()
{
    return processRoutingStore().snapshot();
}

std::string File::getCollectionRoot()
{
    // Each getter takes its own snapshot, so values that must belong together should be read from
    // one snapshotRoutingState call.
    return snapshotRoutingState().collectionRoot;
}

std::string File::getActivePackRoot()
{
    return snapshotRoutingState().activePackRoot;
}

std::string File::getSaveNamespace()
{
    return snapshotRoutingState().saveNamespace;
}

std::string currentCollectionRoot()
{
    std::string root = File::getCollectionRoot();
    // The default is not stored, so File::getCollectionRoot still returns an empty text.
    return root.empty() ? File::getDefaultCollectionRoot() : root;
}

std::vector<std::string> rootsForResourcePath(std::string_view path, const RoutingState* captured)
{
    const RoutingState state = captured ? *captured : File::snapshotRoutingState();
    std::string primary = state.activePackRoot;
    // A captured state gets no fallback: if its active pack root is empty, the list simply has no
    // primary root.
    if (!captured) {
        if (primary.empty())
            primary = state.collectionRoot;
        if (primary.empty())
            primary = File::getDefaultCollectionRoot();
    }

    std::vector<std::string> roots;
    auto add = [&roots](const std::string& root) {
        // The first occurrence keeps its place. This is needed because the primary root may be the
        // collection root, against which the setters filter nothing.
        if (!root.empty() && !contains(roots, root))
            roots.push_back(root);
    };
    // The key form makes "INI\UI\a.ini" match the prefix "ini/ui".
    const bool uiPath = isUiResourceKey(normalizeResourceKey(path));
    if (!uiPath || !state.commonConfigured) {
        add(primary);
        for (const std::string& root : state.dependencyRoots)
            add(root);
    } else {
        // With pack "p/", further root "f/" and common root "c/", the order is p, f, c when
        // packFirst is set and f, p, c otherwise; the common root stays last, as the final resort.
        if (state.packFirst)
            add(primary);
        for (const std::string& root : state.furtherCommonRoots)
            add(root);
        if (!state.packFirst)
            add(primary);
        add(state.commonRoot);
    }
    return roots;
}
