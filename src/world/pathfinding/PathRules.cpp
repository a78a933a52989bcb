/*
 * Defines a single step: acceptsNeighbor judges it against the map, while stepCandidates only
 * lists its tiles for the caller to test.
 */
#include "world/pathfinding/PathRules.h"

#include "world/geometry/MapGeometry.h"
#include "world/passability/MapPassability.h"

namespace PathFinding {

bool acceptsNeighbor(const MapPassability& map, TileCoord tile, int direction, TileCoord next, TileCoord target)
{
    // The target is spared the walk test alone, so a path may end on a blocked tile but never
    // outside the map.
    if (!map.isInside(next) || (next != target && !map.isWalkable(next)))
        return false;
    if (direction % 2 == 1)
        return true;
    return map.isPassable(neighborTile(tile, wrapDirection(direction - 1)))
           && map.isPassable(neighborTile(tile, wrapDirection(direction + 1)));
}

StepCandidates stepCandidates(TileCoord tile, int d)
{
    const int direction = wrapDirection(d);
    StepCandidates list;
    if (direction % 2 == 1) {
        list.tiles[0] = neighborTile(tile, direction);
        list.count = 1;
        return list;
    }
    // The destination goes last, because callers test the tiles before it as sides.
    list.tiles = {neighborTile(tile, wrapDirection(direction - 1)), neighborTile(tile, wrapDirection(direction + 1)),
                  neighborTile(tile, direction)};
    list.count = 3;
    return list;
}

}  // namespace PathFinding
