#pragma once

#include "world/geometry/WorldCoords.h"
#include "world/pathfinding/PathSearch.h"

#include <cstdint>

class MapPassability;

namespace PathFinding {

// The expansion limit that character movement gives the searches.
inline constexpr std::int32_t kSearchLimit = 16384;

// A path that stops `stopShort` tiles before the target: the A* path with
// its last `stopShort` tiles cut (all of it for 0 or less, nothing when it
// is not longer). When the target cannot be reached, the shortest path to
// a walkable tile reachable from `from` within `stopShort` steps of the
// target, tried in row order around the target; empty when none is. The
// counts of all its A* searches add up in `stats` when given.
TilePath findPathLimited(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t stopShort,
                         std::int32_t k, SearchStats* stats = nullptr);

// Off, findPathLimited runs every search to the limit and floods the
// start's region before the fallback, so tests can compare.
void setWalledOffShortcutsForTesting(bool enabled);

// At most `maxSteps` single steps toward the target, each looking one tile
// ahead: the straight direction first, then one to each side (the first
// step also two to each side). A step that finds nothing is used up
// without moving.
TilePath findStepPath(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t maxSteps,
                      std::int32_t k);

// At most `maxTiles` tiles straight toward the target, crossing anything;
// it stops at the target and at the map's edge.
TilePath findStraightPath(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t maxTiles);

}  // namespace PathFinding
