#pragma once

// Checks shared by the path tests: the direction of a move, whether a path
// is legal under the search's rules, and its cost.
#include "world/geometry/MapGeometry.h"
#include "world/passability/MapPassability.h"
#include "world/pathfinding/PathRules.h"
#include "world/pathfinding/PathSearch.h"

#include <optional>
#include <string>

namespace PathTest {

// The direction of a single move between neighbours; none otherwise.
inline std::optional<int> moveDirection(TileCoord a, TileCoord b)
{
    for (int d = 0; d < 8; ++d)
        if (neighborTile(a, d) == b)
            return d;
    return std::nullopt;
}

// Empty when every move is a single step the filter allows into a walkable
// tile (the target excepted) without cutting a corner; else what is wrong.
inline std::string illegalStep(const MapPassability& map, TileCoord from, const PathFinding::TilePath& path,
                               TileCoord target, std::int32_t k)
{
    TileCoord at = from;
    for (const TileCoord next : path) {
        const std::optional<int> d = moveDirection(at, next);
        if (!d)
            return "not a neighbour";
        if (!PathFinding::isDirectionAllowed(k, *d))
            return "direction " + std::to_string(*d) + " refused by k";
        if (!map.isInside(next) || (next != target && !map.isWalkable(next)))
            return "a blocked tile";
        if (*d % 2 == 0
            && (!map.isPassable(neighborTile(at, (*d + 7) % 8)) || !map.isPassable(neighborTile(at, (*d + 1) % 8))))
            return "a cut corner";
        at = next;
    }
    return {};
}

inline double pathCost(TileCoord from, const PathFinding::TilePath& path)
{
    double cost = 0.0;
    TileCoord at = from;
    for (const TileCoord next : path) {
        cost += *moveDirection(at, next) % 2 == 1 ? 1.0 : 1.414;
        at = next;
    }
    return cost;
}

}  // namespace PathTest
