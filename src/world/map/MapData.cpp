#include "world/map/MapData.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

// Tiles live in plain bytes, written by byte copies or read where a file
// holds them.
static_assert(std::is_trivially_copyable_v<MapTile> && std::is_trivially_destructible_v<MapTile> &&
              alignof(MapTile) == 1);

namespace {

// The six layer bytes of a tile, as one number to compare.
std::uint64_t layerBytes(const MapTile& tile)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&tile);
    std::uint32_t head = 0;
    std::uint16_t tail = 0;
    std::memcpy(&head, bytes, sizeof head);
    std::memcpy(&tail, bytes + sizeof head, sizeof tail);
    return std::uint64_t{head} << 16 | tail;
}

// The pairs are marked at set << 8 | frame, the order the two bytes lie in,
// which leaves no byte swap in the loop, and turned round at the end. A tile
// whose six layer bytes repeat the tile before it has nothing new to mark:
// a run of one tile costs one comparison a tile.
std::vector<std::uint8_t> learnLayerPairs(const MapTile* tiles, std::size_t count)
{
    std::vector<std::uint8_t> bySetThenFrame(std::size_t{1} << 16, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && layerBytes(tiles[i]) == layerBytes(tiles[i - 1]))
            continue;
        for (const MapTileLayer& layer : tiles[i].layers)
            bySetThenFrame[std::size_t{layer.mpc} << 8 | layer.frame] = 1;
    }
    std::vector<std::uint8_t> pairs(std::size_t{1} << 16, 0);
    for (std::size_t set = 0; set < 256; ++set)
        for (std::size_t frame = 0; frame < 256; ++frame)
            pairs[frame << 8 | set] = bySetThenFrame[set << 8 | frame];
    return pairs;
}

}  // namespace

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

void MapTileGrid::markTilesComplete()
{
    layerPairs_ = {};
    layerPairsKnown_ = true;
}

const std::vector<std::uint8_t>* MapTileGrid::layerPairs() const
{
    if (!layerPairsKnown_.load(std::memory_order_relaxed))
        return nullptr;
    if (layerPairs_.empty())
        layerPairs_ = learnLayerPairs(tiles_, static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    return &layerPairs_;
}
