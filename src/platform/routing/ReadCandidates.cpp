/*
 * Decides under which root folders a resource path is read or written. The state of the editor-run
 * layout selects the course: with a layout installed, its save and overlay roots come into play;
 * with none, the user data, pack and collection roots do; in any other state reads and ordinary
 * writes get no route. An answer pairs a root with a relative path, and an empty root stands for
 * "no route". candidateContainsPath and candidateFullPath then work on such a pair.
 */
#include "ReadCandidates.h"

#include "DefaultCollectionRoot.h"
#include "ResourceKey.h"
#include "RoutingState.h"
#include "SavePathMapping.h"
#include "SharedApplicationPaths.h"
#include "UserDataRoot.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/files/paths/PathResolution.h"

#include <algorithm>

namespace {

RoutedResourcePath ordinaryRoute(std::string root, std::string relative, bool lexicalRoute)
{
    RoutedResourcePath route;
    route.root = std::move(root);
    route.relative = std::move(relative);
    route.lexicalRoute = lexicalRoute;
    return route;
}

// Ties a route to the layout it came from by carrying the root folder's identity and the layout's
// generation. The route is anchored only when that identity is valid.
RoutedResourcePath layoutRoute(const std::string& root, std::string relative, const FileIdentity& identity,
                               uint64_t generation)
{
    RoutedResourcePath route;
    route.root = root;
    route.relative = std::move(relative);
    route.rootIdentity = identity;
    route.layoutState = File::EditorRunFileLayoutState::Installed;
    route.layoutGeneration = generation;
    route.anchored = identity.valid;
    return route;
}

RoutedResourcePath editorRunSaveRoute(const EditorRunFileLayout& layout, std::string_view path, uint64_t generation)
{
    return layoutRoute(layout.saveRoot, editorRunSaveRelativePath(path), layout.saveIdentity, generation);
}

RoutedResourcePath editorRunOverlayRoute(const EditorRunFileLayout& layout, std::string_view path,
                                         uint64_t generation)
{
    return layoutRoute(layout.overlayRoot, normalizeResourceKey(path), layout.overlayIdentity, generation);
}

// Without a user data root the result has an empty root, which resolveReadCandidates leaves out of
// its list.
RoutedResourcePath userSaveRoute(std::string_view path)
{
    std::string root = File::getUserDataRoot();
    if (root.empty())
        return {};
    return ordinaryRoute(std::move(root), mapSavePath(path), false);
}

bool hasRoot(const std::vector<RoutedResourcePath>& candidates, const std::string& root)
{
    return std::any_of(candidates.begin(), candidates.end(),
                       [&root](const RoutedResourcePath& candidate) { return candidate.root == root; });
}

}  // namespace

std::vector<RoutedResourcePath> resolveReadCandidates(std::string_view path)
{
    if (isReservedSlotZeroPath(path))
        return {};
    EditorRunFileLayout layout;
    uint64_t generation = 0;
    // The routes below are built from this one copy and its generation, even if the layout is
    // replaced meanwhile.
    const File::EditorRunFileLayoutState state = snapshotEditorRunLayout(layout, &generation);
    const std::string key = normalizeResourceKey(path);
    std::vector<RoutedResourcePath> candidates;
    if (state == File::EditorRunFileLayoutState::Installed) {
        // A save has exactly one place in editor-run. There is no fallback to the user data root,
        // so a save missing there is not replaced by the user's own.
        if (isSavePath(path))
            return {editorRunSaveRoute(layout, path, generation)};
        candidates.push_back(editorRunOverlayRoute(layout, path, generation));
        // The overlay stays in front and a root already listed is skipped: roots A, B, A behind
        // overlay O give O, A, B.
        for (std::string& root : rootsForResourcePath(path, &layout.routing)) {
            if (!hasRoot(candidates, root))
                candidates.push_back(ordinaryRoute(std::move(root), key, true));
        }
        return candidates;
    }
    // The layout is neither installed nor absent here. Going on to the ordinary roots would read
    // outside the layout, so nothing is offered.
    if (state != File::EditorRunFileLayoutState::NotInstalled)
        return {};
    if (isSavePath(path)) {
        RoutedResourcePath route = userSaveRoute(path);
        if (!route.root.empty())
            candidates.push_back(std::move(route));
        return candidates;
    }
    for (std::string& root : rootsForResourcePath(path))
        candidates.push_back(ordinaryRoute(std::move(root), key, true));
    return candidates;
}

std::vector<RoutedResourcePath> resolveSharedApplicationReadCandidates(std::string_view path)
{
    File::EditorRunFileLayoutState state = File::EditorRunFileLayoutState::NotInstalled;
    uint64_t generation = 0;
    RoutedResourcePath location = sharedApplicationLocation(path, state, generation);
    if (state == File::EditorRunFileLayoutState::Installed)
        return {std::move(location)};
    std::vector<RoutedResourcePath> candidates;
    if (state != File::EditorRunFileLayoutState::NotInstalled)
        return candidates;
    if (!location.root.empty())
        candidates.push_back(std::move(location));
    // The collection root is a second place for reading only; resolveSharedApplicationWriteRoute
    // does not add it.
    std::string collection = currentCollectionRoot();
    if (!collection.empty())
        candidates.push_back(ordinaryRoute(std::move(collection), normalizeResourceKey(path), false));
    return candidates;
}

// Both output pointers may be null. For a reserved slot zero path the function returns before
// writing to either, so they keep the caller's values.
RoutedResourcePath resolveWriteRoute(std::string_view path, File::EditorRunFileLayoutState* state,
                                     uint64_t* generation)
{
    if (isReservedSlotZeroPath(path))
        return {};
    EditorRunFileLayout layout;
    uint64_t current = 0;
    const File::EditorRunFileLayoutState layoutState = snapshotEditorRunLayout(layout, &current);
    if (state)
        *state = layoutState;
    if (generation)
        *generation = current;
    if (layoutState == File::EditorRunFileLayoutState::Installed) {
        return isSavePath(path) ? editorRunSaveRoute(layout, path, current)
                                : editorRunOverlayRoute(layout, path, current);
    }
    if (layoutState != File::EditorRunFileLayoutState::NotInstalled)
        return {};
    if (isSavePath(path))
        return userSaveRoute(path);
    // Non-save writes land in the active pack's own folder; dependency and
    // common roots are never written.
    const RoutingState routing = File::snapshotRoutingState();
    // The first non-empty root wins: the active pack, then the collection, then the default. With
    // no active pack, a write therefore lands directly below the collection root.
    std::string root = routing.activePackRoot;
    if (root.empty())
        root = routing.collectionRoot;
    if (root.empty())
        root = File::getDefaultCollectionRoot();
    return ordinaryRoute(std::move(root), normalizeResourceKey(path), false);
}

RoutedResourcePath resolveSharedApplicationWriteRoute(std::string_view path, File::EditorRunFileLayoutState& state,
                                                      uint64_t& generation)
{
    return sharedApplicationLocation(path, state, generation);
}

bool candidateContainsPath(const RoutedResourcePath& candidate, std::string_view path)
{
    // Pack roots get the same resolved test as every other root: a pack may
    // come from a download, and a link in it must not reach outside it.
    return isInsideRoot(candidate.root, path);
}

std::string candidateFullPath(const RoutedResourcePath& candidate)
{
    // An empty root marks a refused route, so the relative part must not be resolved on its own.
    if (candidate.root.empty())
        return {};
    return resolveUnderRoot(candidate.root, candidate.relative);
}
