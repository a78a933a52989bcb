#pragma once

#include <cstdint>

// The sizes of one thumbnail build for a map of `columns` x `rows` tiles:
// the map's pixel extent, the power-of-two reduction that keeps the canvas
// within about 640 x 480, and the canvas size. The tiles are drawn into the
// canvas offset by (64, 32), so that overhanging frames at the map's edges
// still fit.
struct MapThumbnailPlan {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int64_t width = 0;   // 64 x columns
    std::int64_t height = 0;  // 16 x (rows - 1)
    std::int64_t scaleX = 1;
    std::int64_t scaleY = 1;
    int canvasWidth = 0;   // ceil((width + 128) / scaleX)
    int canvasHeight = 0;  // ceil((height + 64) / scaleY)
};

// For sides of at least 1 (the map format caps them far below overflow).
MapThumbnailPlan planMapThumbnail(std::int32_t columns, std::int32_t rows);
