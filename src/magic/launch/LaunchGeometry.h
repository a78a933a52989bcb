#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>

// Direction and position arithmetic of magic launches on the staggered tile
// grid (see world/geometry/MapGeometry.h). Launch angles are single-precision
// radians from straight down, growing clockwise on screen, measured in tile
// units: a pixel vector (dx, dy) counts as (dx / 64, dy / 32). The sprite
// direction of an effect is the sector of such an angle; a sprite with one
// direction always shows direction 0 (quantizeDirectionOrZero in
// MapGeometry.h serves that case for a bare angle).

// The launch angle of `to` seen from `from`.
float angleBetweenTiles(TileCoord from, TileCoord to);

// The index 0..count-1 of the sector of width 2 pi / count holding the
// angle, sector 0 centred on angle 0 (an angle of exactly half a sector
// already falls in sector 1). Any finite angle is taken modulo 2 pi; a
// count below 1 or an angle that is not finite gives 0.
int directionIndex(int count, float angle);

// 0 when count is 1 or less, else the sector of the angle between the tiles.
int quantizedDirectionBetweenTiles(TileCoord from, TileCoord to, int count);

// The start-position options of a magic, in the order they take precedence;
// each is on when its key is above 0.
struct BeginPositionFlags {
    bool beginAtMouse = false;
    bool beginAtUser = false;
    bool beginAtUserAddDirectionOffset = false;
    bool beginAtUserAddUserDirectionOffset = false;
};

// Moves the origin or the destination of a launch as the first set flag
// asks: start one step short of the aim on the caster's side, aim at the
// caster, aim one step toward the aim, or aim one step along the caster's
// facing. Directions are taken modulo 8 (-1 is 7).
void applyBeginPosition(const BeginPositionFlags& flags, int dirToOrigin, int dirToDestination, int userDir,
                        TileCoord& origin, TileCoord& destination);

// A count has reached its limit, and the flag allows it.
inline bool isWithinLimit(std::int64_t limit, std::int64_t value, bool flag)
{
    return value >= limit && flag;
}
