#pragma once

#include <cstdint>

// The small value types of world positions, shared by the geometry, the
// game elements and every map structure that names a tile.

// A tile of the staggered isometric grid: column x, row y.
struct TileCoord {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const TileCoord&) const = default;
};

// A pixel vector or sub-tile offset in single precision.
struct PointF {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const PointF&) const = default;
};

// A whole-pixel point or vector.
struct PointI {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const PointI&) const = default;
};
