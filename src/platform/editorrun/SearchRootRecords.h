#pragma once

#include "platform/editorrun/RuntimeTraceEvent.h"
#include "platform/files/reading/RootedResourceReader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The ordered roots in which an editor run looks up the files of its scene:
// the editor's overlay first, then the formal roots of the resolved catalog.
// Each root records where it comes from, so the runtime trace can name the
// routing root and the layer of every script it reports. Readers stop at the
// first root where a file is not missing, so an overlay file hides the
// formal file of the same virtual path.
//
// Only the records live here, below every reader of the roots (the script
// lookup, the world's loads); editorrun/SearchRoot.h builds them from the
// routing contract and the catalog.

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

}  // namespace EditorRun
