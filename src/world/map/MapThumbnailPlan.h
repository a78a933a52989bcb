#pragma once

#include <cstdint>
#include <vector>

class Engine;
class Map;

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

// Draws the three layers of every tile of `map` (which has map data and
// tile sets) into the current render target, the canvas of `plan`: each
// frame at the tile's anchor (64 x column + 32 on odd rows + 64, 16 x row +
// 32) minus its draw offset, its edges reduced by the plan's scales and
// rounded, with nearest sampling; a frame whose edges round together is
// left out. The frame textures keep their own sampling afterwards.
void paintThumbnailCanvas(Map& map, Engine& engine, const MapThumbnailPlan& plan);

// Paints the canvas paintThumbnailCanvas draws, on the processor, into
// `canvas`: canvasWidth x canvasHeight words laid out as the canvas texture
// (ABGR8888, rows from the top), straight from the frames' pixels with the
// renderer's nearest sampling and blending. Makes every frame's texture as
// drawing them would. False, with nothing made and `canvas` untouched, when
// the map has no data or tile sets or a frame it shows can only be drawn by
// the renderer: its texture exists already and the map kept none of its
// pixels, or it is an encoded picture.
bool paintThumbnailPixels(Map& map, const MapThumbnailPlan& plan, std::vector<std::uint32_t>& canvas);
