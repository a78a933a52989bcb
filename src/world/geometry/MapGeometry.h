#pragma once

#include "world/geometry/SaturatingConversions.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <functional>
#include <optional>

// The coordinate system of the world: a staggered isometric grid of tiles
// 64 pixels wide and 32 high. Tile (x, y) has its pixel position at
// (64x + 32p, 16y), p being 1 on odd rows (negative ones included), so rows
// lie 16 pixels apart and odd rows are shifted half a tile to the right. A
// tile's area is the 64 x 32 diamond centred on that position.
//
// Directions are 0 to 7, only the low three bits of a value counting:
// 0 is two rows down (straight down the screen) and the others follow
// clockwise: 1 down-left, 2 left, 3 up-left, 4 up, 5 up-right, 6 right,
// 7 down-right. Odd directions share an edge with the tile's diamond, even
// ones only a corner.
//
// Angles are radians in single precision: 0 points down the screen, pi/2 to
// the left, pi up, 3pi/2 to the right, so they grow clockwise like the
// direction numbers, and the grid's 2:1 diagonal lies at exactly 45 degrees.
//
// Every function here is pure and may be called from any thread. Integer
// results saturate at the int32 limits instead of wrapping.

inline constexpr int kTileWidth = 64;
inline constexpr int kTileHeight = 32;

// The neighbour of `tile` in `direction` (taken modulo 8).
TileCoord neighborTile(TileCoord tile, int direction);

// The tile itself when `accept` takes it, else the first neighbour in
// directions 0 to 7 that it takes; nothing for an empty callable or when
// none is taken. Places a character that lands on a blocked tile.
std::optional<TileCoord> findAcceptedTileAround(TileCoord tile, const std::function<bool(TileCoord)>& accept);

// The pixel position of `tile` relative to `origin`, shifted by the whole
// origin pixel and minus the origin offset. With a zero pixel and offset it
// is the difference of the two tiles' pixel positions. Summed in double
// precision, stored as floats.
PointF tileToPixelOffset(TileCoord tile, TileCoord origin, PointI originPixel, PointF originOffset);

// The same, each component rounded half up.
PointI tileToPixelOffsetRounded(TileCoord tile, TileCoord origin, PointI originPixel, PointF originOffset);

// The difference of two tiles' pixel positions, tileToPixelOffsetRounded
// with a zero origin pixel and offset, in whole numbers: the line walks ask
// it at every step.
inline PointI tilePixelVector(TileCoord tile, TileCoord origin)
{
    using SaturatingConversions::clampToInt32;
    // Odd rows sit half a tile further right.
    const std::int64_t shift = 32 * (std::int64_t{tile.y & 1} - std::int64_t{origin.y & 1});
    return {clampToInt32(64 * (std::int64_t{tile.x} - origin.x) + shift),
            clampToInt32(16 * (std::int64_t{tile.y} - origin.y))};
}

// tileToPixelOffsetRounded for the tiles of one row from `firstColumn` up to
// (not including) `endColumn`, found by adding a tile width per column
// where that gives the same result: small positions and a finite, not too
// large offset, for which the double sum is exact or too far from a half to
// round differently. Elsewhere each tile is computed in full.
class TileRowAnchors {
public:
    TileRowAnchors(std::int32_t row, std::int32_t firstColumn, std::int32_t endColumn, TileCoord origin,
                   PointI originPixel, PointF originOffset);

    PointI at(std::int32_t column) const
    {
        if (!stepped_ || column < firstColumn_ || column >= endColumn_)
            return tileToPixelOffsetRounded({column, row_}, origin_, originPixel_, originOffset_);
        return {first_.x + kTileWidth * (column - firstColumn_), first_.y};
    }

private:
    std::int32_t row_;
    std::int32_t firstColumn_;
    std::int32_t endColumn_;
    TileCoord origin_;
    PointI originPixel_;
    PointF originOffset_;
    PointI first_;
    bool stepped_ = false;
};

// The tile whose diamond contains `point` when `origin` is drawn at
// `originPixel` minus `originOffset` (rounded half away from zero), each
// diamond having its lower corner at its tile's drawn position. This is how
// a screen point finds the tile drawn under it.
TileCoord pixelToTile(TileCoord origin, PointI originPixel, PointF point, PointF originOffset);
TileCoord pixelToTile(TileCoord origin, PointI originPixel, PointI point, PointF originOffset);

// Distance between two world positions in tile units: 1.0 to a diagonal
// neighbour, sqrt(2) to a neighbour left, right, up or down.
float tileDistance(TileCoord a, TileCoord b, PointF offsetA, PointF offsetB);

// Number of single-tile steps from `a` to `b`, capped at the int32 maximum.
std::int32_t tileStepDistance(TileCoord a, TileCoord b);

// Whether a character sprite of `count` directions can face `direction`:
// two-way sprites face 0 and 4, four-way ones the even directions.
bool spriteCanFace(int direction, int count);

// The eight-way direction from one tile toward another; 0 for equal tiles.
int directionBetweenTiles(TileCoord from, TileCoord to);

// The eight-way direction of an angle in (-2pi, 2pi); 0 to 7 for any input.
int directionIndexFromAngle(float angle);

// directionIndexFromAngle of atan2(across, down), both taken as floats;
// most vectors are answered without atan2.
int directionOfVector(std::int64_t across, std::int64_t down);

// The index 0 to n-1 of the sector of width 2pi/n centred on an angle
// multiple of 2pi/n that holds `angle`; 0 when n < 1.
int quantizeDirection(float angle, int n);

// 0 when n < 2 (a sprite with one direction), else quantizeDirection.
int quantizeDirectionOrZero(int n, float angle);
