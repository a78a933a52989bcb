#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>

// The tiles the world draw visits around the camera for a view of a given
// size: wide enough on every side for the tallest tile and sprite frames
// that reach into the view from outside it. `firstColumn`, `firstRow` and
// the two counts are the whole window (also the window of the effect
// grid); the begin and end pairs are the part of it inside the map, empty
// for a map of no tiles.
struct MapWorldWindow {
    std::int32_t firstColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t columnCount = 0;
    std::int32_t rowCount = 0;
    std::int32_t columnBegin = 0;
    std::int32_t columnEnd = 0;
    std::int32_t rowBegin = 0;
    std::int32_t rowEnd = 0;

    // A view of `viewWidth` x `viewHeight` pixels (negative counts as 0)
    // centred on `camera`, over a map of `columns` x `rows` tiles.
    static MapWorldWindow around(TileCoord camera, std::int32_t viewWidth, std::int32_t viewHeight,
                                 std::int32_t columns, std::int32_t rows);
};
