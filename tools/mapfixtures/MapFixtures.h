#pragma once

#include "world/map/MapFileFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A writer of MAP files from a description, for the sample collection and
// the map tests. Every header field can be set to any value, valid or not,
// and the writer reports where it put each part, so that tests can damage a
// file at a known place. Header fields sit at the MapFile offsets.
namespace MapFixtures {

using Bytes = std::vector<std::uint8_t>;
// One tile's ten bytes in file order: frame and MPC index of layers 0, 1 and
// 2, barrier, trap index, two kept bytes.
using TileBytes = std::array<std::uint8_t, MapFile::kTileSize>;

struct MapRecord {
    std::string name;  // raw bytes, cut at the name field's length and NUL-padded
    std::int32_t param1 = 0;
    std::int32_t animated = 0;
    std::int32_t param3 = 0;
    std::int32_t param4 = 0;
};

struct MapDescription {
    std::array<std::uint8_t, MapFile::kMagicSize> magic = magicBytes();
    std::array<std::uint8_t, MapFile::kReservedSize> reserved{};
    std::string folderField;  // raw bytes at offset 32, cut at 32 and NUL-padded
    std::int32_t reservedWord = 0;
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    std::int32_t recordSize = 48;
    std::int32_t nameLength = 32;
    std::optional<std::int32_t> headerSize;  // default: 192 + the extended folder's size
    std::string extendedFolder;              // raw bytes written behind the header
    std::optional<std::uint32_t> extendedFolderLength;  // default: the extended folder's size
    std::int32_t flags = 1;
    std::int32_t recordCount = 255;
    std::array<std::uint8_t, MapFile::kTailReservedSize> tailReserved{};
    // The first records; the rest of the 255 written are empty. A record's
    // name and ints are cut where the record size ends.
    std::vector<MapRecord> records;
    // Row after row; tiles not given are written as zeros.
    std::vector<TileBytes> tiles;
    // Tiles written; default columns x rows (none for a side below 1).
    std::optional<std::size_t> tileCount;

    static std::array<std::uint8_t, MapFile::kMagicSize> magicBytes();
};

// The file and where its parts start.
struct EncodedMap {
    Bytes bytes;
    std::size_t recordsStart = 0;
    std::vector<std::size_t> recordStarts;  // 255 entries
    std::size_t nameLength = 0;             // to find a record's ints
    std::size_t tilesStart = 0;
    std::vector<std::size_t> tileRowStarts;  // one per row of the header's grid
    std::size_t columns = 0;

    // Start of int `which` (0 to 3) behind record `record`'s name.
    std::size_t recordIntStart(std::size_t record, std::size_t which) const
    {
        return recordStarts[record] + nameLength + 4 * which;
    }
    std::size_t tileStart(std::size_t row, std::size_t column) const
    {
        return tileRowStarts[row] + column * MapFile::kTileSize;
    }
};

EncodedMap encodeMap(const MapDescription& description);

// Little-endian 32-bit word access for patching.
void putWord(Bytes& bytes, std::size_t offset, std::uint32_t value);

}  // namespace MapFixtures
