#pragma once

#include "world/geometry/WorldCoords.h"

#include <array>
#include <cstdint>

class MapPassability;

// The rules every path finder shares: which directions a character may
// move in, which neighbours a search may enter, and which tiles a single
// step has to check.
namespace PathFinding {

// Directions wrap into 0 to 7, also from below 0.
constexpr int wrapDirection(std::int64_t direction)
{
    const int r = static_cast<int>(direction % 8);
    return r < 0 ? r + 8 : r;
}

// `k` is the number of directions the moving character's sprites have:
// 2 allows two rows down and up (0 and 4), 4 the even directions, any
// other value the directions below k (so 8 or more allow all, 0 none).
constexpr bool isDirectionAllowed(std::int32_t k, int direction)
{
    if (k == 2)
        return direction == 0 || direction == 4;
    if (k == 4)
        return direction % 2 == 0;
    return direction < k;
}

// Whether a search may step from `tile` in `direction` (0 to 7) into the
// neighbour `next`: inside, walkable or the search's target (which may be
// occupied or a wall), and for a step between two tiles both side
// neighbours passable, so no blocked corner is cut.
bool acceptsNeighbor(const MapPassability& map, TileCoord tile, int direction, TileCoord next, TileCoord target);

// The tiles a step in direction `d` (taken modulo 8) has to check, the
// step's own target last: the two side neighbours and then the neighbour
// for an even d, the neighbour alone for an odd one.
struct StepCandidates {
    std::array<TileCoord, 3> tiles{};
    int count = 0;

    TileCoord last() const { return tiles[static_cast<std::size_t>(count - 1)]; }
};
StepCandidates stepCandidates(TileCoord tile, int d);

}  // namespace PathFinding
