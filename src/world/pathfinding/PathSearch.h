#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <deque>

class MapPassability;

namespace PathFinding {

// A path: the tiles to enter in order, the start left out; it ends with the
// target when the target was reached. Empty means no path.
using TilePath = std::deque<TileCoord>;

// What a search did, for the benchmarks: nodes taken from the open set;
// among them those taken again after an earlier expansion (a node pushed a
// second time when a shorter way to it turned up); and among those, the ones
// really expanded again because a neighbour would change (the rest are
// skipped).
struct SearchStats {
    std::int64_t expansions = 0;
    std::int64_t staleExpansions = 0;
    std::int64_t staleReexpanded = 0;
};

// Adds one search's counts to `total`, when counting.
inline void addSearchStats(SearchStats* total, const SearchStats& part)
{
    if (!total)
        return;
    total->expansions += part.expansions;
    total->staleExpansions += part.staleExpansions;
    total->staleReexpanded += part.staleReexpanded;
}

// What A* does with a heap entry whose node was expanded already. Such a
// node's values no longer change, so expanding it again offers its
// neighbours what its first expansion offered; only the tolerance in the
// tie rule can make one of those offers win now. `SkipUnchanged` checks the
// offers first and expands again only when one would win, `Reexpand` always
// expands again (the plain form, kept to compare the two). Both give the
// same paths and count the entry toward the limit.
enum class StaleEntries { SkipUnchanged, Reexpand };

// A* over the map's tiles toward `to` with direction filter `k`: steps cost
// 1 diagonally and 1.414 between two tiles, the heuristic is the step
// distance, and a small turn penalty breaks ties toward paths whose first
// step leaves straight for the target and whose steps point at it. At most
// `limit` + 1 nodes are expanded (no limit when negative). A node reached
// again by a shorter way is pushed again; its older entry, when it comes
// up, is handled as `stale` says, and both count toward the limit.
TilePath findPath(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t k, std::int32_t limit,
                  SearchStats* stats = nullptr, StaleEntries stale = StaleEntries::SkipUnchanged);

// Greedy best-first search: the open set ordered by the heuristic alone,
// each tile discovered once and never re-parented.
TilePath findGreedyPath(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t k,
                        std::int32_t limit, SearchStats* stats = nullptr);

}  // namespace PathFinding
