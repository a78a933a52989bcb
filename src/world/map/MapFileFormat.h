#pragma once

#include <cstddef>
#include <cstdint>

// The layout of a MAP file: a 192-byte header, an optional extended folder
// text, 255 tile-set records and the tile grid, row after row. Every integer
// is little-endian. The parser and the fixture writer both place fields by
// these numbers.
namespace MapFile {

// "MAP File Ver3.0" and its NUL: the literal's 16 bytes are the magic.
inline constexpr char kMagic[] = "MAP File Ver3.0";
inline constexpr std::size_t kMagicSize = sizeof(kMagic);
static_assert(kMagicSize == 16);

// ---- Header fields (offsets into the 192 header bytes) ----
inline constexpr std::size_t kHeaderSize = 192;
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kReservedOffset = 16;  // 16 bytes, kept
inline constexpr std::size_t kReservedSize = 16;
inline constexpr std::size_t kFolderOffset = 32;  // NUL-terminated text, used without an extended folder
inline constexpr std::size_t kFolderSize = 32;
inline constexpr std::size_t kReservedWordOffset = 64;  // int32, kept
inline constexpr std::size_t kColumnsOffset = 68;
inline constexpr std::size_t kRowsOffset = 72;
inline constexpr std::size_t kRecordSizeOffset = 76;
inline constexpr std::size_t kNameLengthOffset = 80;
inline constexpr std::size_t kHeaderSizeOffset = 84;              // int32: 192 + extended folder length
inline constexpr std::size_t kExtendedFolderLengthOffset = 88;  // uint32
inline constexpr std::size_t kFlagsOffset = 92;
inline constexpr std::size_t kRecordCountOffset = 96;
inline constexpr std::size_t kTailReservedOffset = 100;  // 92 bytes, kept
inline constexpr std::size_t kTailReservedSize = 92;

// ---- Limits ----
// Maps are read whole; the same cap applies to every way a map is read.
inline constexpr std::int32_t kMaxFileSize = 16 * 1024 * 1024;
inline constexpr std::int32_t kMaxSide = 2048;
inline constexpr std::int64_t kMaxTiles = 1024 * 1024;
inline constexpr std::uint32_t kMaxExtendedFolderLength = 4096;
inline constexpr std::int32_t kMaxNameLength = 4096;
inline constexpr std::int32_t kMaxRecordSize = 4096;
inline constexpr std::int32_t kRecordCount = 255;
inline constexpr std::int32_t kRequiredFlag = 1;

// ---- Records: the name field, then four int32, then filler ----
inline constexpr std::int32_t kRecordIntsSize = 16;

// ---- Tiles: ten bytes each ----
inline constexpr std::size_t kTileSize = 10;
inline constexpr std::size_t kLayerCount = 3;

inline std::uint32_t readUInt32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
           (std::uint32_t{at[3]} << 24);
}

inline std::int32_t readInt32(const std::uint8_t* at)
{
    return static_cast<std::int32_t>(readUInt32(at));
}

}  // namespace MapFile
