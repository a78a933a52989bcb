#pragma once

// The first tile an effect could not fly through along this frame's path,
// and the last free tile before it (where a bouncing ball goes back to).

#include "world/geometry/WorldCoords.h"

class Effect;
class Map;

struct ObstacleHit {
    bool found = false;
    TileCoord tile;      // the obstacle
    TileCoord lastFree;  // the last flyable tile passed before it
    float time = 1.0f;   // fraction of the frame movement at its entry
};

// Walls the effect ignores count as no obstacle. An effect moving along a
// path tests only the tile it stands on.
ObstacleHit findFirstObstacle(const Effect& effect, const Map& map);
