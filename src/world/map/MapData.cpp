#include "world/map/MapData.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

// Tiles live in plain bytes, written by byte copies or read where a file
// holds them.
static_assert(std::is_trivially_copyable_v<MapTile> && std::is_trivially_destructible_v<MapTile> &&
              alignof(MapTile) == 1);

void MapTileGrid::resizeForOverwrite(std::int32_t columns, std::int32_t rows)
{
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
    const std::size_t count = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    layerPairsKnown_ = false;
    layerPairs_ = {};
    tiles_ = nullptr;
    storage_.reset();
    if (count > 0) {
        // Nothing clears the block.
        storage_ = makeFileBuffer(count * sizeof(MapTile));
        if (!storage_)
            throw std::bad_alloc();
        tiles_ = reinterpret_cast<MapTile*>(storage_.get());
    }
}

void MapTileGrid::resize(std::int32_t columns, std::int32_t rows)
{
    resizeForOverwrite(columns, rows);
    if (tiles_)
        std::memset(storage_.get(), 0,
                    static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) * sizeof(MapTile));
}

void MapTileGrid::adopt(std::int32_t columns, std::int32_t rows, FileBuffer file, std::size_t offset)
{
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
    storage_ = std::move(file);
    layerPairsKnown_ = false;
    layerPairs_ = {};
    tiles_ = columns_ > 0 && rows_ > 0 && storage_ ? reinterpret_cast<MapTile*>(storage_.get() + offset) : nullptr;
}

void MapTileGrid::noteLayerPairs(std::vector<std::uint8_t> pairs)
{
    layerPairsKnown_ = pairs.size() == std::size_t{1} << 16;
    layerPairs_ = layerPairsKnown_ ? std::move(pairs) : std::vector<std::uint8_t>{};
}
