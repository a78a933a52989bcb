#pragma once

#include "engine/image/ImageHandle.h"
#include "world/geometry/WorldCoords.h"
#include "world/map/MapData.h"
#include "world/map/PreparedMap.h"

#include <array>
#include <cstdint>

class Engine;
class Map;

// The frame that `layer` of the tile shows now, for the world draw: the
// frame Map::tileFrame gives (made on first sight the same way, the offsets
// written in the same cases), handed out as the frame's own handle rather
// than a copy, since the draw looks up thousands of tiles a frame and every
// copy costs two atomic counts. Null when tileFrame would be empty. Valid
// until the map's tile sets change.
const Image* shownTileFrame(Map& map, std::int32_t layer, TileCoord tile, std::int32_t& offsetX,
                            std::int32_t& offsetY);
// The same for the value of a tile's layer (its set and frame byte).
const Image* shownLayerFrame(Map& map, MapTileLayer shown, std::int32_t& offsetX, std::int32_t& offsetY);

// The value `layer` of the tile holds, or null for no map, a tile outside
// it or a layer past the last.
inline const MapTileLayer* tileLayerAt(const MapData* data, std::int32_t layer, TileCoord tile)
{
    if (!data || layer < 0 || layer >= static_cast<std::int32_t>(MapFile::kLayerCount))
        return nullptr;
    const MapTileGrid& grid = data->tiles;
    if (tile.x < 0 || tile.y < 0 || tile.x >= grid.columns() || tile.y >= grid.rows())
        return nullptr;
    return &grid[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)]
                .layers[static_cast<std::size_t>(layer)];
}

// The tile frames one world draw has shown, by set and frame byte: each is
// looked up and measured once a frame instead of once a tile (a map shows
// few distinct frames over thousands of tiles, and every measure is an
// engine call). A frame depends only on the tile sets, the set, the frame
// byte and, for an animated set, the map's clock: the memo forgets
// everything when the map's data or tile sets change (it holds those it
// answered for, so that none is replaced at the same address unseen), and
// an animated set's frame when the clock has moved since it was looked up.
class TileFrameMemo {
public:
    struct Frame {
        const Image* image = nullptr;  // null: the tile shows nothing
        std::int32_t offsetX = 0;
        std::int32_t offsetY = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    // Forgets every frame and lets go of the map's data and tile sets.
    void clear();
    // What `shown` (a set other than 0) shows now, through shownLayerFrame
    // and `engine`'s measure; no image when either finds none.
    const Frame& frame(Map& map, Engine& engine, MapTileLayer shown);

private:
    static constexpr std::size_t kSlots = 256;

    struct Entry {
        std::uint64_t generation = 0;
        std::uint64_t time = 0;  // the clock it was looked up at, for an animated set
        MapTileLayer key;
        bool animated = false;
        Frame frame;
    };

    std::array<Entry, kSlots> entries_{};
    // Entries of other generations are empty; 0 is never current.
    std::uint64_t generation_ = 1;
    MapDataPtr data_;
    MapMpcPtr sets_;
};
