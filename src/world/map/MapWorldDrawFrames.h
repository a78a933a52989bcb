#pragma once

#include "engine/image/ImageHandle.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>

class Map;

// The frame that `layer` of the tile shows now, for the world draw: the
// frame Map::tileFrame gives (made on first sight the same way, the offsets
// written in the same cases), handed out as the frame's own handle rather
// than a copy, since the draw looks up thousands of tiles a frame and every
// copy costs two atomic counts. Null when tileFrame would be empty. Valid
// until the map's tile sets change.
const Image* shownTileFrame(Map& map, std::int32_t layer, TileCoord tile, std::int32_t& offsetX,
                            std::int32_t& offsetY);
