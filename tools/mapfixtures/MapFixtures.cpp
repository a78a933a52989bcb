/*
 * Builds a complete map file in memory from a MapDescription and reports where its parts landed.
 * encodeMap appends header, extended folder, records and tiles, in that order, to one byte vector
 * and notes the vector's size where the records and the tiles begin. Header values are stored as
 * given, even when they disagree with the data behind them. A caller can then hand one of the
 * reported offsets to putWord to overwrite a single word.
 */
#include "MapFixtures.h"

#include <algorithm>
#include <cstring>

namespace MapFixtures {

namespace {

// Lowest byte first, whatever the host's byte order: 0x12345678 is appended as 78 56 34 12.
void appendWord(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// `text`'s bytes, cut or NUL-padded to exactly `size`.
void appendField(Bytes& bytes, const std::string& text, std::size_t size)
{
    // The minimum also keeps `size - kept` below from wrapping. With size 8, "abc" gives three
    // letters and five zeros; a text that fills the field gets no terminating NUL.
    const std::size_t kept = std::min(text.size(), size);
    bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept));
    bytes.insert(bytes.end(), size - kept, 0);
}

void appendHeader(Bytes& bytes, const MapDescription& d)
{
    const auto extendedSize = static_cast<std::uint32_t>(d.extendedFolder.size());
    bytes.insert(bytes.end(), d.magic.begin(), d.magic.end());
    bytes.insert(bytes.end(), d.reserved.begin(), d.reserved.end());
    appendField(bytes, d.folderField, MapFile::kFolderSize);
    appendWord(bytes, static_cast<std::uint32_t>(d.reservedWord));
    appendWord(bytes, static_cast<std::uint32_t>(d.columns));
    appendWord(bytes, static_cast<std::uint32_t>(d.rows));
    appendWord(bytes, static_cast<std::uint32_t>(d.recordSize));
    appendWord(bytes, static_cast<std::uint32_t>(d.nameLength));
    // An override changes only the stored number, not the bytes written. Without overrides, a
    // 10-byte extended folder gives header size 202 and folder length 10.
    appendWord(bytes, static_cast<std::uint32_t>(d.headerSize.value_or(
                          static_cast<std::int32_t>(MapFile::kHeaderSize + extendedSize))));
    appendWord(bytes, d.extendedFolderLength.value_or(extendedSize));
    appendWord(bytes, static_cast<std::uint32_t>(d.flags));
    appendWord(bytes, static_cast<std::uint32_t>(d.recordCount));
    bytes.insert(bytes.end(), d.tailReserved.begin(), d.tailReserved.end());
}

// One record of exactly max(record size, 0) bytes: the name field, the four
// ints and zero filler, cut where the record ends.
void appendRecord(Bytes& bytes, const MapRecord& record, const MapDescription& d)
{
    const std::size_t nameLength = static_cast<std::size_t>(std::max(d.nameLength, 0));
    Bytes full;
    appendField(full, record.name, nameLength);
    appendWord(full, static_cast<std::uint32_t>(record.param1));
    appendWord(full, static_cast<std::uint32_t>(record.animated));
    appendWord(full, static_cast<std::uint32_t>(record.param3));
    appendWord(full, static_cast<std::uint32_t>(record.param4));
    // Cuts or fills as needed. With a 32-byte name, size 48 fits exactly, size 40 drops param3 and
    // param4, and size 0 leaves nothing, so all record starts coincide.
    full.resize(static_cast<std::size_t>(std::max(d.recordSize, 0)), 0);
    bytes.insert(bytes.end(), full.begin(), full.end());
}

std::size_t defaultTileCount(const MapDescription& d)
{
    if (d.columns < 1 || d.rows < 1)
        return 0;
    // Widened before multiplying, so the product is not formed in 32-bit signed arithmetic.
    return static_cast<std::size_t>(d.columns) * static_cast<std::size_t>(d.rows);
}

}  // namespace

std::array<std::uint8_t, MapFile::kMagicSize> MapDescription::magicBytes()
{
    std::array<std::uint8_t, MapFile::kMagicSize> magic{};
    std::memcpy(magic.data(), MapFile::kMagic, MapFile::kMagicSize);
    return magic;
}

EncodedMap encodeMap(const MapDescription& description)
{
    EncodedMap encoded;
    Bytes& bytes = encoded.bytes;
    appendHeader(bytes, description);
    bytes.insert(bytes.end(), description.extendedFolder.begin(), description.extendedFolder.end());

    encoded.recordsStart = bytes.size();
    encoded.nameLength = static_cast<std::size_t>(std::max(description.nameLength, 0));
    const MapRecord empty;
    // The loop runs over the format's fixed count; description.recordCount only sets the header
    // field, and surplus records are ignored.
    for (std::size_t i = 0; i < static_cast<std::size_t>(MapFile::kRecordCount); ++i) {
        encoded.recordStarts.push_back(bytes.size());
        appendRecord(bytes, i < description.records.size() ? description.records[i] : empty, description);
    }

    encoded.tilesStart = bytes.size();
    encoded.columns = static_cast<std::size_t>(std::max(description.columns, 0));
    // Follows the header's grid, not the tiles written: with 3 columns, row 2 starts 2 * 3 * 10 =
    // 60 bytes after tilesStart. A smaller tileCount leaves later starts beyond the end of the
    // bytes.
    for (std::int32_t row = 0; row < description.rows; ++row)
        encoded.tileRowStarts.push_back(encoded.tilesStart +
                                        static_cast<std::size_t>(row) * encoded.columns * MapFile::kTileSize);
    const std::size_t tileCount = description.tileCount.value_or(defaultTileCount(description));
    bytes.reserve(bytes.size() + tileCount * MapFile::kTileSize);
    for (std::size_t i = 0; i < tileCount; ++i) {
        const TileBytes tile = i < description.tiles.size() ? description.tiles[i] : TileBytes{};
        bytes.insert(bytes.end(), tile.begin(), tile.end());
    }
    return encoded;
}

// Overwrites in place and never grows the vector, so offset + 4 must not exceed bytes.size().
void putWord(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace MapFixtures
