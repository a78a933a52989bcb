#pragma once

#include "platform/editorrun/RoutingContractReader.h"
#include "platform/editorrun/RuntimeTraceEvent.h"
#include "platform/files/reading/RootedResourceReader.h"
#include "resources/catalog/ResourceCatalogRecords.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The ordered roots in which an editor run looks up the files of its scene:
// the editor's overlay first, then the formal roots of the resolved catalog.
// Each root records where it comes from, so the runtime trace can name the
// routing root and the layer of every script it reports. Readers stop at the
// first root where a file is not missing, so an overlay file hides the
// formal file of the same virtual path.

namespace EditorRun {

enum class SearchRootKind : std::int32_t {
    Overlay = 0,
    ActivePack = 1,
    Dependency = 2,
    Common = 3,  // never built: the common root is left out of the lookup
};

// The ordinal of an overlay file that names no single routing root: the
// largest integer a JSON number carries exactly.
inline constexpr std::uint64_t kUnresolvedRootOrdinal = 9007199254740991ULL;

// Where a formal search root sits in the catalog's routing roots.
struct FormalRootOrigin {
    RootKind rootKind = RootKind::Active;
    std::uint64_t rootOrdinal = 0;  // position in the routing roots, from 0
    std::optional<std::string> resourcePackId;  // absent when the root's id is empty

    bool operator==(const FormalRootOrigin&) const = default;
};

// An overlay file and the formal routing root it overrides.
struct OverlayFileOrigin {
    std::string virtualPath;  // normalised, letter case as written
    RootKind rootKind = RootKind::Active;
    std::uint64_t rootOrdinal = kUnresolvedRootOrdinal;
    std::optional<std::string> resourcePackId;

    bool operator==(const OverlayFileOrigin&) const = default;
};

struct SearchRoot {
    SearchRootKind kind = SearchRootKind::Overlay;
    std::filesystem::path rootPath;
    std::string resourcePackId;  // empty for the overlay
    // The overlay's directory, held open since it was anchored and shared by
    // every copy of the root; not anchored for formal roots, which are read
    // below `rootPath`.
    RootedResourceReader anchor;
    std::optional<FormalRootOrigin> formalOrigin;  // formal roots only
    std::vector<OverlayFileOrigin> overlayOrigins;  // the overlay only, in contract order
};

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
