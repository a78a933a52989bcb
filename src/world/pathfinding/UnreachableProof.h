#pragma once

#include "world/geometry/WorldCoords.h"
#include "world/passability/MapPassability.h"

#include <cstdint>
#include <vector>

namespace PathFinding {

// The limit of the short search tried before a full one: enough for a path
// in the open, while a walled-off target fails it quickly.
inline constexpr std::int32_t kQuickSearchLimit = 64;

// Cheap proofs that findPath from one start cannot reach a target, for a
// caller that tests several targets from the same start with full limited
// searches (the combat re-plan). A search toward a target walled off from
// the start runs to its limit before it fails; here the tiles that can step
// toward the target are flooded backward under the search's own rules, and
// when they close within a small bound without the start, the search fails
// whatever its limit. A walkable target inside a region proven so is
// unreachable too. Anything not proven is left to the search.
//
// While it lives it holds the thread's flood table (a second proof on the
// thread proves nothing), and the map must not change.
class UnreachableProof {
public:
    UnreachableProof(const MapPassability& map, TileCoord from, std::int32_t k);
    ~UnreachableProof();
    UnreachableProof(const UnreachableProof&) = delete;
    UnreachableProof& operator=(const UnreachableProof&) = delete;

    // True only when findPath(map, from, to, k, any limit) is empty.
    bool proves(TileCoord to);
    // The same answer where a region proven already holds `to`, without a
    // new flood; false elsewhere.
    bool provesWithoutFlooding(TileCoord to) const;

private:
    bool isInProvenRegion(TileCoord to) const;
    bool floodCloses(TileCoord to);

    MapPassability map_;
    TileCoord from_;
    std::int32_t k_;
    bool holdsTable_ = false;
    std::vector<std::uint32_t> provenFloods_;
};

}  // namespace PathFinding
