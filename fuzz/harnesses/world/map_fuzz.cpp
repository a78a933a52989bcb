// The MAP parser as map preparation calls it, without tile sets. A refusal
// must leave the out record as it was; an accepted map must match its own
// bytes: the header copied, a grid of the header's columns and rows holding
// the file's tiles, an occupancy index of the same size with nothing
// registered, lower-cased names that fit their field, column bounds inside
// the grid, and the cancel callback asked once per row.
//
// Input: the bytes of a MAP file.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "world/map/MapParser.h"
#include "world/map/MapValidation.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

bool isLowerCaseText(const std::string& text, std::size_t maxLength)
{
    if (text.size() > maxLength)
        return false;
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || c == '\0')
            return false;
    }
    return true;
}

void checkAccepted(const PreparedMap& out, const std::uint8_t* data, std::size_t size, int rowsAsked)
{
    FUZZ_REQUIRE(out.mapData != nullptr);
    const MapData& map = *out.mapData;
    FUZZ_REQUIRE(std::memcmp(map.header.data(), data, MapFile::kHeaderSize) == 0);
    const std::int32_t columns = map.columns();
    const std::int32_t rows = map.rows();
    FUZZ_REQUIRE(columns >= 1 && columns <= MapFile::kMaxSide && rows >= 1 && rows <= MapFile::kMaxSide);
    FUZZ_REQUIRE(std::int64_t{columns} * rows <= MapFile::kMaxTiles);
    FUZZ_REQUIRE(map.tiles.columns() == columns && map.tiles.rows() == rows);
    FUZZ_REQUIRE(out.occupancy.width() == columns && out.occupancy.height() == rows);
    FUZZ_REQUIRE(out.occupancy.npcEntryCount() == 0 && out.occupancy.objectEntryCount() == 0);
    FUZZ_REQUIRE(!out.tileSetsReady && out.tileSets == nullptr);
    FUZZ_REQUIRE(rowsAsked == rows);

    const std::uint32_t extended = MapFile::readUInt32(data + MapFile::kExtendedFolderLengthOffset);
    const auto recordSize = static_cast<std::size_t>(MapFile::readInt32(data + MapFile::kRecordSizeOffset));
    const auto nameLength = static_cast<std::size_t>(MapFile::readInt32(data + MapFile::kNameLengthOffset));
    FUZZ_REQUIRE(isLowerCaseText(map.mpcFolder, extended != 0 ? extended : MapFile::kFolderSize));
    for (const MapMpcRecord& record : map.mpcRecords)
        FUZZ_REQUIRE(isLowerCaseText(record.name, nameLength));

    const std::size_t tilesStart = MapFile::kHeaderSize + extended + 255 * recordSize;
    const std::size_t rowBytes = static_cast<std::size_t>(columns) * MapFile::kTileSize;
    FUZZ_REQUIRE(tilesStart + rowBytes * static_cast<std::size_t>(rows) <= size);
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::uint8_t* fileRow = data + tilesStart + rowBytes * static_cast<std::size_t>(row);
        FUZZ_REQUIRE(std::memcmp(map.tiles[static_cast<std::size_t>(row)].data(), fileRow, rowBytes) == 0);
    }
    FUZZ_REQUIRE(map.firstContentColumn >= 0 && map.emptyRightColumns >= 0);
    FUZZ_REQUIRE(map.firstContentColumn + map.emptyRightColumns < columns);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The file layer never hands over more than the cap.
    if (size > static_cast<std::size_t>(MapFile::kMaxFileSize))
        return -1;
    const auto length = static_cast<std::int32_t>(size);

    PreparedMap out;
    auto untouched = std::make_shared<MapData>();
    out.mapData = untouched;
    out.tileSetsReady = true;
    int rowsAsked = 0;
    const bool accepted = parseMapData(data, length, out, [&rowsAsked] { return ++rowsAsked > 0; }, {}, false);
    FUZZ_REQUIRE(validateMapBytes(data, length) == accepted);
    if (!accepted) {
        FUZZ_REQUIRE(out.mapData == untouched && out.tileSetsReady && out.occupancy.width() == 0);
        return 0;
    }
    checkAccepted(out, data, size, rowsAsked);
    return 0;
}
