#pragma once

#include "world/geometry/WorldCoords.h"
#include "world/passability/MapPassability.h"
#include "world/pathfinding/PathSearch.h"
#include "world/pathfinding/UnreachableProof.h"

#include <cstdint>

namespace PathFinding {

// Whether findPath(map, from, to, k, limit) finds a path, for several
// targets from one start (the combat re-plan's stand tiles), without the
// full search where its answer is certain. A search runs the same steps
// under any limit until it stops, so a short search that finds the target,
// or whose open set runs dry, answers for the full one; a target proven
// walled off fails under any limit. Only the rest get the full search, and
// a full search stopped by its limit still answers no. The searches add
// their counts to `stats` when given.
class ReachabilityTests {
public:
    ReachabilityTests(const MapPassability& map, TileCoord from, std::int32_t k, std::int32_t limit,
                      SearchStats* stats = nullptr);

    bool reaches(TileCoord to);

private:
    MapPassability map_;
    TileCoord from_;
    std::int32_t k_;
    std::int32_t limit_;
    SearchStats* stats_;
    UnreachableProof proof_;
};

// findPath(map, from, to, k, limit), skipping what `proof` settles. A target
// in a region it proved walled off fails under any limit. A search runs the
// same steps under any limit until it stops, so a short one that finds the
// target or runs dry answers for the full one; when it does not, a new
// proof may still settle it. Only the rest get the full search, and
// `stoppedByLimit`, when given, tells whether that one ran to the limit.
TilePath findPathUnlessWalledOff(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t k,
                                 std::int32_t limit, UnreachableProof& proof, SearchStats* stats,
                                 bool* stoppedByLimit = nullptr);

// Off, every target gets the full search alone, so tests can compare.
void setReachabilityShortcutsForTesting(bool enabled);

}  // namespace PathFinding
