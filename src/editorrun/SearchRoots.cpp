/*
 * Turns the catalog's routing roots into search roots and ties overlay origins back to those same
 * routing roots. Both directions identify a routing root by its index in the routing list, so they
 * must be given the same list in the same order. Paths are compared only as normalized text; the
 * file system is not consulted.
 */
#include "SearchRoot.h"

#include "resources/catalog/CatalogText.h"

#include <utility>

namespace EditorRun {
namespace {

bool samePath(const std::filesystem::path& a, const std::filesystem::path& b)
{
    return normalizedGenericPathString(a) == normalizedGenericPathString(b);
}

// Pack ids are compared without regard to ASCII case, paths by their normal form. An absent or
// empty pack id cannot match a dependency root.
bool matchesRoutingRoot(const TraceOverlayOrigin& origin, const ResourceCatalogRoot& root)
{
    const bool hasPackId = origin.resourcePackId && !origin.resourcePackId->empty();
    switch (root.kind) {
    case CatalogRootKind::ContentDependency:
        return origin.rootKind == RootKind::DependencyId && hasPackId &&
               equalsIgnoreAsciiCase(*origin.resourcePackId, root.id);
    case CatalogRootKind::Common:
        return origin.rootKind == RootKind::Common && !origin.rootPath.empty() && samePath(origin.rootPath, root.root);
    default:
        if (origin.rootKind != RootKind::Active || origin.rootPath.empty() || !samePath(origin.rootPath, root.root))
            return false;
        // The path has matched by now. An origin without a pack id fits only a root that has none
        // either.
        return hasPackId ? equalsIgnoreAsciiCase(*origin.resourcePackId, root.id) : root.id.empty();
    }
}

// Origins express "no pack id" as an absent value, while catalog roots use an empty string.
std::optional<std::string> packIdUnlessEmpty(const std::string& id)
{
    if (id.empty())
        return std::nullopt;
    return id;
}

}  // namespace

SearchRoot overlaySearchRoot(std::filesystem::path rootPath, const RootedResourceReader& anchor)
{
    SearchRoot root;
    root.kind = SearchRootKind::Overlay;
    root.rootPath = std::move(rootPath);
    root.anchor = anchor;
    return root;
}

void appendFormalSearchRoots(std::vector<SearchRoot>& searchRoots, const std::vector<ResourceCatalogRoot>& routingRoots)
{
    // The ordinal is the index in routingRoots, not in searchRoots: active, common, dependency
    // yields two search roots with ordinals 0 and 2.
    for (std::size_t i = 0; i < routingRoots.size(); ++i) {
        const ResourceCatalogRoot& routing = routingRoots[i];
        if (routing.kind == CatalogRootKind::Common)
            continue;
        const bool dependency = routing.kind == CatalogRootKind::ContentDependency;
        SearchRoot root;
        root.kind = dependency ? SearchRootKind::Dependency : SearchRootKind::ActivePack;
        root.rootPath = routing.root;
        root.resourcePackId = routing.id;
        root.formalOrigin = FormalRootOrigin{dependency ? RootKind::DependencyId : RootKind::Active, i,
                                             packIdUnlessEmpty(routing.id)};
        searchRoots.push_back(std::move(root));
    }
}

OverlayFileOrigin resolveOverlayOrigin(const TraceOverlayOrigin& origin,
                                       const std::vector<ResourceCatalogRoot>& routingRoots)
{
    OverlayFileOrigin resolved;
    resolved.virtualPath = origin.virtualPath;
    if (!origin.rootKind)
        return resolved;
    // The fields of the result are filled only after the whole list is searched, so an ambiguous
    // origin returns with just its virtual path. Dependency roots "Core" and "core" would both
    // match an origin naming "CORE" and leave it unresolved.
    std::optional<std::size_t> match;
    for (std::size_t i = 0; i < routingRoots.size(); ++i) {
        if (!matchesRoutingRoot(origin, routingRoots[i]))
            continue;
        if (match)
            return resolved;  // ambiguous
        match = i;
    }
    if (match) {
        resolved.rootKind = *origin.rootKind;
        resolved.rootOrdinal = *match;
        // The id is copied from the routing root, so the result carries the catalog's spelling
        // rather than the origin's.
        resolved.resourcePackId = packIdUnlessEmpty(routingRoots[*match].id);
    }
    return resolved;
}

std::string normalizedGenericPathString(const std::filesystem::path& path)
{
    std::filesystem::path normal = path.lexically_normal();
    // A trailing separator shows up as an empty filename: "/data/x/../pack/" normalizes to
    // "/data/pack/" and loses its last separator here. The root_path test keeps "/" from being
    // shortened.
    while (normal != normal.root_path() && normal.has_relative_path() && normal.filename().empty())
        normal = normal.parent_path();
    return normal.generic_string();
}

}  // namespace EditorRun
