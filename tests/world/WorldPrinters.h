#pragma once

#include "world/geometry/WorldCoords.h"

#include <ostream>

// Readable failure messages for the world's value types. Global, beside the
// types, so that GoogleTest finds them by argument-dependent lookup.
inline std::ostream& operator<<(std::ostream& out, TileCoord tile)
{
    return out << "tile (" << tile.x << ", " << tile.y << ")";
}

inline std::ostream& operator<<(std::ostream& out, PointF point)
{
    return out << "(" << point.x << ", " << point.y << ")";
}

inline std::ostream& operator<<(std::ostream& out, PointI point)
{
    return out << "(" << point.x << ", " << point.y << ")";
}
