#pragma once

#include "world/geometry/WorldCoords.h"

#include <array>
#include <cstdint>
#include <deque>

// Straight lines across the tile grid, as the sight, jump and effect-flight
// walks follow them. These angles are measured on screen the mathematical
// way: 0 points right, pi/2 up, pi left, 3pi/2 down, in [0, 2pi) and single
// precision. Each rounding step is kept exactly as it stands, because the
// walks decide ties by equality of these floats. Pure; any thread.

// The angle of a pixel vector (x right, y down). Axis-parallel vectors take
// the exact single-precision axis angles; the zero vector gives pi/2.
float vectorAngle(PointF vector);

// The angle of the line from tile `from` to tile `to`: exact axis angles
// along a column (even row difference) and along a row, otherwise the angle
// of the rounded pixel vector with its vertical part doubled, so that a
// diagonal tile step lies at exactly 45 degrees.
float lineAngleBetweenTiles(TileCoord from, TileCoord to);

// The one or three tiles that a line with angle `angle` toward `target`
// leaves `current` into. With three (a line exactly along an axis) the two
// side tiles come first and the straight-ahead tile last; otherwise the one
// diagonal neighbour on the target's side of the line. `current` alone when
// it is the target.
struct LineCandidates {
    std::array<TileCoord, 3> tiles{};
    int count = 0;

    TileCoord last() const { return tiles[static_cast<std::size_t>(count - 1)]; }
};
LineCandidates lineStepCandidates(TileCoord current, TileCoord target, float angle);

// lineAngleBetweenTiles together with the vector it is taken from (x right,
// y up, the vertical part doubled; zero for the axis angles). A walk that
// keeps it steps with the same candidates as by the angle alone, but most
// steps compare their vectors instead of taking an angle, and a line whose
// vector lies clearly off the axes and diagonals (`settled`) takes no angle
// at all unless a step's vector lies within a hair of its own.
struct LineHeading {
    double x = 0.0;
    double y = 0.0;
    bool settled = false;
    // For a settled line: the quarter of the circle its angle lies in and
    // the diagonal step it leaves by where a step's angle equals its own,
    // as the walk names them.
    int sector = 0;
    int tieStep = 0;
    // The angle of a line that is not settled.
    float knownAngle = 0.0f;

    // lineAngleBetweenTiles of the line's ends.
    float angle() const;
};
LineHeading lineHeadingBetweenTiles(TileCoord from, TileCoord to);
LineCandidates lineStepCandidates(TileCoord current, TileCoord target, const LineHeading& heading);

// A point at pixel `offset` from the position of `tile` moves along
// `angle`; where its ray leaves the tile's diamond: the diagonal neighbour
// behind that edge, and the same point's offset from the neighbour.
struct TileCrossing {
    TileCoord tile;
    PointF offset;
};
TileCrossing crossToNeighborTile(TileCoord tile, PointF offset, float angle);

// The tiles that the point at `offset` in `from`, moving along `vector`,
// crosses on its way to `to`: `from` first, then one tile per crossing,
// ending at `to` or after 2 x the step distance between the tiles. Empty
// for a zero vector or equal tiles.
std::deque<TileCoord> tilesAlongLine(TileCoord from, TileCoord to, PointF vector, PointF offset);
