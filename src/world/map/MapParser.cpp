#include "world/map/MapParser.h"

#include "world/map/MapTileSets.h"

#include "platform/log/Log.h"
#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

// Tile rows are copied straight from the file into the grid.
static_assert(std::is_trivially_copyable_v<MapTile> && std::is_standard_layout_v<MapTile>);
static_assert(offsetof(MapTile, layers) == 0 && offsetof(MapTile, barrier) == 6 &&
              offsetof(MapTile, trapIndex) == 7 && offsetof(MapTile, extra) == 8);

namespace {

using namespace MapFile;

constexpr std::uint8_t kBarrierBlocksAll = 0x80;
constexpr std::uint8_t kBarrierBlocksWalking = 0x40;
constexpr std::uint8_t kBarrierLetsJumpPass = 0x20;

// The header numbers the parse checks, as stored.
struct HeaderFields {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t recordSize = 0;
    std::int32_t nameLength = 0;
    std::int32_t headerSize = 0;
    std::uint32_t extendedFolderLength = 0;
    std::int32_t flags = 0;
    std::int32_t recordCount = 0;
};

HeaderFields readHeaderFields(const std::uint8_t* header)
{
    HeaderFields fields;
    fields.columns = readInt32(header + kColumnsOffset);
    fields.rows = readInt32(header + kRowsOffset);
    fields.recordSize = readInt32(header + kRecordSizeOffset);
    fields.nameLength = readInt32(header + kNameLengthOffset);
    fields.headerSize = readInt32(header + kHeaderSizeOffset);
    fields.extendedFolderLength = readUInt32(header + kExtendedFolderLengthOffset);
    fields.flags = readInt32(header + kFlagsOffset);
    fields.recordCount = readInt32(header + kRecordCountOffset);
    return fields;
}

// The header's own shape. The extended length is capped before 192 is added
// to it, so the sum cannot wrap.
bool hasValidHeaderShape(const HeaderFields& fields)
{
    if (fields.headerSize < static_cast<std::int32_t>(kHeaderSize))
        return false;
    if (fields.extendedFolderLength > kMaxExtendedFolderLength)
        return false;
    if (static_cast<std::uint32_t>(fields.headerSize) != kHeaderSize + fields.extendedFolderLength)
        return false;
    return fields.recordCount == kRecordCount && (fields.flags & kRequiredFlag) != 0;
}

// The tile-set folder: the extended folder behind the header when there is
// one (its bytes leave `remaining`), else the 32-byte header field.
bool readFolder(const std::uint8_t* bytes, std::uint32_t extendedLength, std::int64_t& remaining,
                std::string& folder)
{
    if (extendedLength == 0)
        return readMapTextField(bytes + kFolderOffset, kFolderSize, folder);
    if (remaining < static_cast<std::int64_t>(extendedLength))
        return false;
    remaining -= extendedLength;
    return readMapTextField(bytes + kHeaderSize, extendedLength, folder);
}

// The grid and record sizes, and whether the rest of the file holds all
// records and tiles; after this the record and tile loops cannot run past
// the data. Products are taken in 64 bits once each factor is in range.
bool hasValidGridShape(const HeaderFields& fields, std::int64_t remaining)
{
    if (fields.columns < 1 || fields.columns > kMaxSide || fields.rows < 1 || fields.rows > kMaxSide)
        return false;
    const std::int64_t tileCount = std::int64_t{fields.columns} * fields.rows;
    if (tileCount > kMaxTiles)
        return false;
    if (fields.nameLength < 1 || fields.nameLength > kMaxNameLength)
        return false;
    if (fields.recordSize < fields.nameLength + kRecordIntsSize || fields.recordSize > kMaxRecordSize)
        return false;
    const std::int64_t needed =
        std::int64_t{kRecordCount} * fields.recordSize + tileCount * static_cast<std::int64_t>(kTileSize);
    return remaining >= needed;
}

bool readRecords(const std::uint8_t* at, const HeaderFields& fields, MapData& data)
{
    const auto nameLength = static_cast<std::size_t>(fields.nameLength);
    for (MapMpcRecord& record : data.mpcRecords) {
        if (!readMapTextField(at, nameLength, record.name))
            return false;
        const std::uint8_t* ints = at + nameLength;
        record.param1 = readInt32(ints);
        record.animated = readInt32(ints + 4);
        record.param3 = readInt32(ints + 8);
        record.param4 = readInt32(ints + 12);
        at += fields.recordSize;
    }
    return true;
}

// A blank tile shows nothing, holds no trap and is closed to walking without
// letting a jump across: the camera need not scroll to columns of them.
bool hasContent(const MapTile& tile)
{
    for (const MapTileLayer& layer : tile.layers) {
        if (layer.mpc != 0)
            return true;
    }
    if (tile.trapIndex != 0)
        return true;
    if ((tile.barrier & (kBarrierBlocksAll | kBarrierBlocksWalking)) == 0)
        return true;
    return (tile.barrier & kBarrierLetsJumpPass) != 0;
}

// A file holding this much besides its tiles is copied from rather than
// kept by the grid, so that a map never holds much more than its tiles.
constexpr std::int64_t kMostKeptBesideTiles = 2 * 1024 * 1024;

// The whole file the bytes were read into, when the grid may keep it.
struct AdoptableFile {
    FileBuffer* file = nullptr;
    std::int32_t size = 0;
};

// Reads the grid row by row, asking `keepGoing` before each row, and finds
// the columns that hold content. Every tile is copied in (the grid is not
// cleared first; a cancelled parse drops it), or the grid keeps the file
// the tiles lie in.
bool readTiles(const std::uint8_t* at, const HeaderFields& fields, const MapKeepGoing& keepGoing, MapData& data,
               AdoptableFile adoptable)
{
    const std::int64_t tileBytes =
        std::int64_t{fields.columns} * fields.rows * static_cast<std::int64_t>(kTileSize);
    const bool adopted = adoptable.file != nullptr && *adoptable.file != nullptr &&
                         adoptable.size - tileBytes <= kMostKeptBesideTiles;
    if (adopted) {
        const auto offset = static_cast<std::size_t>(at - reinterpret_cast<const std::uint8_t*>(adoptable.file->get()));
        data.tiles.adopt(fields.columns, fields.rows, std::move(*adoptable.file), offset);
    } else {
        data.tiles.resizeForOverwrite(fields.columns, fields.rows);
    }
    std::int32_t first = fields.columns;
    std::int32_t last = -1;
    for (std::int32_t row = 0; row < fields.rows; ++row) {
        if (keepGoing && !keepGoing())
            return false;
        const std::span<MapTile> tiles = data.tiles[static_cast<std::size_t>(row)];
        if (!adopted)
            std::memcpy(tiles.data(), at, tiles.size_bytes());
        at += tiles.size_bytes();
        // Only a column left of the first or right of the last content
        // column found so far can move them: each side is scanned inwards up
        // to its mark, not the whole row.
        for (std::int32_t column = 0; column < first; ++column) {
            if (hasContent(tiles[static_cast<std::size_t>(column)])) {
                first = column;
                break;
            }
        }
        for (std::int32_t column = fields.columns - 1; column > last; --column) {
            if (hasContent(tiles[static_cast<std::size_t>(column)])) {
                last = column;
                break;
            }
        }
    }
    data.tiles.markTilesComplete();
    if (last >= 0) {
        data.firstContentColumn = first;
        data.emptyRightColumns = fields.columns - 1 - last;
    }
    return true;
}

}  // namespace

bool readMapTextField(const std::uint8_t* bytes, std::size_t maxLength, std::string& text)
{
    if (maxLength == 0) {
        text.clear();
        return true;
    }
    if (bytes == nullptr)
        return false;
    const void* nul = std::memchr(bytes, 0, maxLength);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - bytes) : maxLength;
    const std::string_view raw(reinterpret_cast<const char*>(bytes), length);
    if (!isValidUtf8(raw))
        return false;
    text = toLowerCopy(raw);
    return true;
}

bool isMapFileMagic(const std::uint8_t* bytes)
{
    return bytes != nullptr && std::memcmp(bytes, kMagic, kMagicSize) == 0;
}

namespace {

bool parse(const std::uint8_t* bytes, std::int32_t size, AdoptableFile adoptable, PreparedMap& out,
           const MapKeepGoing& keepGoing, std::string_view fallbackFolder, bool loadTileSets)
{
    if (bytes == nullptr || size < static_cast<std::int32_t>(kHeaderSize) || size > kMaxFileSize)
        return false;
    auto data = std::make_shared<MapData>();
    std::memcpy(data->header.data(), bytes, kHeaderSize);
    if (!isMapFileMagic(bytes)) {
        logMessage("unsupported map format: MAP File Ver3.0 is required\n");
        return false;
    }
    const HeaderFields fields = readHeaderFields(bytes);
    if (!hasValidHeaderShape(fields))
        return false;
    std::int64_t remaining = std::int64_t{size} - static_cast<std::int64_t>(kHeaderSize);
    if (!readFolder(bytes, fields.extendedFolderLength, remaining, data->mpcFolder))
        return false;
    if (!hasValidGridShape(fields, remaining))
        return false;

    const std::uint8_t* records = bytes + kHeaderSize + fields.extendedFolderLength;
    if (!readRecords(records, fields, *data))
        return false;
    const std::uint8_t* tiles =
        records + static_cast<std::size_t>(kRecordCount) * static_cast<std::size_t>(fields.recordSize);
    if (!readTiles(tiles, fields, keepGoing, *data, adoptable))
        return false;

    MapOccupancyIndex occupancy;
    occupancy.resize(fields.columns, fields.rows);

    // With no folder at all the commit finds the sets under the current
    // map's name instead.
    MapMpcPtr tileSets;
    if (loadTileSets && (!data->mpcFolder.empty() || !fallbackFolder.empty())) {
        tileSets = loadMapTileSets(data, fallbackFolder, keepGoing);
        if (!tileSets)
            return false;
    }

    out.mapData = std::move(data);
    out.occupancy = std::move(occupancy);
    out.tileSetsReady = tileSets != nullptr;
    out.tileSets = std::move(tileSets);
    return true;
}

}  // namespace

bool parseMapData(const std::uint8_t* bytes, std::int32_t size, PreparedMap& out, const MapKeepGoing& keepGoing,
                  std::string_view fallbackFolder, bool loadTileSets)
{
    return parse(bytes, size, {}, out, keepGoing, fallbackFolder, loadTileSets);
}

bool parseMapFile(FileBuffer& file, std::int32_t size, PreparedMap& out, const MapKeepGoing& keepGoing,
                  std::string_view fallbackFolder, bool loadTileSets)
{
    return parse(reinterpret_cast<const std::uint8_t*>(file.get()), size, {&file, size}, out, keepGoing,
                 fallbackFolder, loadTileSets);
}
