#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>

class GameElement;

// The arithmetic of the camera, free of the world: pixel positions, the
// clamp of the view to a map, the shake's per-axis rule and the direction
// vectors of directional moves. Pure functions.
namespace CameraGeometry {

// What the clamp needs of the map and the view. `firstContentColumn` and
// `emptyRightColumns` are the blank columns at the map's left and right.
struct MapBounds {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t firstContentColumn = 0;
    std::int32_t emptyRightColumns = 0;
    int viewWidth = 0;
    int viewHeight = 0;
};

struct Position {
    TileCoord tile;
    PointF offset;
};

// The pixel position of the tile on the map.
PointF tilePixel(TileCoord tile);
// The element's absolute map pixel: its tile's pixel plus its offset.
PointF absolutePixel(const GameElement& element);

// The view centre (tile, offset) kept inside the map: an axis on which the
// view is at least as large as the map's content is centred, otherwise the
// centre is held half a view inside the content's edges. The map must have
// at least one column and one row.
Position clampViewPosition(const MapBounds& bounds, TileCoord tile, PointF offset);

// The new shake offset of one axis: current + step, the step turned toward
// zero when the current offset already exceeds `count` in size.
float shakeAxis(float current, int step, std::int32_t count);

// The pixel vector of a directional move in `direction` (modulo 8): two
// across for one down along the grid, or with `normalized` a vector of
// length 2 at 45 degrees on the screen.
void directionVector(std::int32_t direction, bool normalized, double& x, double& y);

}  // namespace CameraGeometry
