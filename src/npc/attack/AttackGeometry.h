#pragma once

// Tile shapes the attack choice tests a line-shaped area magic against.
#include "world/geometry/WorldCoords.h"

#include <cstdint>

// `b` lies on one of the four diagonals through `a`, at most `steps` steps
// out; false for `steps` below 1.
bool isOnDiagonalWithin(TileCoord a, TileCoord b, std::int32_t steps);

// `b` lies in the wedge a level's fan opens from `a` toward `b`: the tile
// ahead and 2w + 2 tiles to each side of it, w = (level - 1) / 3.
bool isInAttackWedge(TileCoord a, TileCoord b, std::int32_t level);
