#pragma once

#include "platform/editorrun/RoutingContractReader.h"
#include "platform/editorrun/SearchRootRecords.h"
#include "resources/catalog/ResourceCatalogRecords.h"

#include <filesystem>
#include <string>
#include <vector>

// Builds the editor run's search roots (their records are in
// platform/editorrun/SearchRootRecords.h, where the readers of the roots
// reach them) from the overlay, the routing contract and the catalog.

namespace EditorRun {

// The overlay root over its anchored directory, `rootPath` absolute and
// lexically normal; its origins come later.
SearchRoot overlaySearchRoot(std::filesystem::path rootPath, const RootedResourceReader& anchor);

// One root per active pack and dependency routing root, in order; common
// roots are skipped but still count for the ordinals of the roots after them.
void appendFormalSearchRoots(std::vector<SearchRoot>& searchRoots,
                             const std::vector<ResourceCatalogRoot>& routingRoots);

// Binds an overlay origin of the routing contract to the one routing root
// it names: dependency roots match by pack id, common roots by path, the
// active pack by both. No match, or more than one, gives the unresolved
// origin. The contract's own ordinal is not consulted.
OverlayFileOrigin resolveOverlayOrigin(const TraceOverlayOrigin& origin,
                                       const std::vector<ResourceCatalogRoot>& routingRoots);

// The lexically normal form with "/" between the elements and no trailing
// separator ("/" for a bare root).
std::string normalizedGenericPathString(const std::filesystem::path& path);

}  // namespace EditorRun
