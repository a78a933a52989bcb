#pragma once

#include "platform/files/descriptors/FileBuffer.h"
#include "world/map/MapFileFormat.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One drawing layer of a tile: the frame to show and the tile set it comes
// from (0 none, 1 to 255 the MPC record index + 1).
struct MapTileLayer {
    std::uint8_t frame = 0;
    std::uint8_t mpc = 0;

    bool operator==(const MapTileLayer&) const = default;
};

// The ten bytes of one tile, in file order, so that a row is read by one copy.
// Layer 0 is the ground, layer 1 is drawn between the characters of its row,
// layer 2 over everything.
struct MapTile {
    std::array<MapTileLayer, MapFile::kLayerCount> layers{};
    std::uint8_t barrier = 0;    // walking, sight, flying and jumping bits
    std::uint8_t trapIndex = 0;  // 0 none, else an entry of the map's trap table
    std::array<std::uint8_t, 2> extra{};  // kept, not interpreted

    bool operator==(const MapTile&) const = default;
};
static_assert(sizeof(MapTile) == MapFile::kTileSize, "a MapTile must mirror the file's ten bytes");

// One tile-set record of the file. `animated` non-zero makes the set's tiles
// animate by time instead of showing their own frame byte.
struct MapMpcRecord {
    std::string name;  // lower-cased file name; empty: the record has no tile set
    std::int32_t param1 = 0;
    std::int32_t animated = 0;
    std::int32_t param3 = 0;
    std::int32_t param4 = 0;

    bool operator==(const MapMpcRecord&) const = default;
};

// rows x columns tiles in one block, addressed grid[row][column].
class MapTileGrid {
public:
    // Negative sizes count as 0; every tile starts zeroed.
    void resize(std::int32_t columns, std::int32_t rows);
    // The same sizes with the tiles left unwritten, for a caller that writes
    // every one: a large map's grid is not cleared just to be overwritten.
    void resizeForOverwrite(std::int32_t columns, std::int32_t rows);
    // Takes a file read whole and shows the columns x rows tiles lying in it
    // from `offset` on, in place: a large map's tiles are not copied out of
    // the file they were read into. The caller has checked they are all there.
    void adopt(std::int32_t columns, std::int32_t rows, FileBuffer file, std::size_t offset);

    std::int32_t columns() const { return columns_; }
    std::int32_t rows() const { return rows_; }
    bool empty() const { return tiles_ == nullptr; }

    // Writable rows: the layer pairs noted below are dropped, since the
    // caller may change them.
    std::span<MapTile> operator[](std::size_t row)
    {
        if (layerPairsKnown_.load(std::memory_order_relaxed))
            layerPairsKnown_.store(false, std::memory_order_relaxed);
        return {tiles_ + row * static_cast<std::size_t>(columns_), static_cast<std::size_t>(columns_)};
    }
    std::span<const MapTile> operator[](std::size_t row) const
    {
        return {tiles_ + row * static_cast<std::size_t>(columns_), static_cast<std::size_t>(columns_)};
    }

    // Which tile set and frame byte pairs the layers of all tiles hold (1 at
    // frame << 8 | set, 65,536 entries: the low frame bytes most sets use
    // lie together), learnt from the tiles on the first ask once the code
    // that wrote them called them complete: a map whose picture is never
    // asked for is not passed over to learn them. Null when nobody called
    // the tiles complete or they may have changed since. The ask that learns
    // them must not run beside another ask.
    const std::vector<std::uint8_t>* layerPairs() const;
    void markTilesComplete();

private:
    std::int32_t columns_ = 0;
    std::int32_t rows_ = 0;
    // Plain bytes that the tiles lie in (MapTile is ten bytes of one-byte
    // fields, aligned to 1): a block of the grid's own, or an adopted file.
    FileBuffer storage_;
    MapTile* tiles_ = nullptr;  // null when there is no tile
    mutable std::vector<std::uint8_t> layerPairs_;  // empty until learnt
    // Atomic: rows may be taken for writing on several threads at once.
    std::atomic<bool> layerPairsKnown_ = false;
};

// A parsed MAP file, shared by handle between the loading code and the map.
struct MapData {
    std::array<std::uint8_t, MapFile::kHeaderSize> header{};  // exactly as read
    std::string mpcFolder;                                    // lower-cased; may be empty
    std::array<MapMpcRecord, MapFile::kRecordCount> mpcRecords;
    MapTileGrid tiles;
    // The smallest column holding a tile with content, and the count of
    // columns right of the largest such column; both 0 when no tile has
    // content. The camera limits its scrolling by them.
    std::int32_t firstContentColumn = 0;
    std::int32_t emptyRightColumns = 0;

    // The map's size is what the header says.
    std::int32_t columns() const { return MapFile::readInt32(header.data() + MapFile::kColumnsOffset); }
    std::int32_t rows() const { return MapFile::readInt32(header.data() + MapFile::kRowsOffset); }
};

using MapDataPtr = std::shared_ptr<MapData>;
