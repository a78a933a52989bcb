/*
 * Decodes an ASF sprite file from memory into a DecodedSprite with one entry per frame. The header
 * is read and checked against the size caps, then its length is worked out from the frame table. A
 * first pass validates table entries and fills in frame sizes and offsets; a second checks each
 * data range and unpacks it through the palette. A failed check or allocation makes decodeASF
 * return false.
 */
#include "engine/sprites/SpriteBytes.h"
#include "engine/sprites/SpriteDecoders.h"
#include "engine/sprites/SpriteRunLength.h"

#include <cstring>
#include <new>
#include <optional>

// ASF: a 64-byte header (60 in a short variant), a palette of 4-byte entries,
// a table of (data offset, data length) pairs, then each frame's run-length
// data. Every frame has the file's size.

namespace {

// Values as stored in the file, signed and unchecked. Only the sizes and counts are tested later;
// directions, interval, left and bottom may hold anything.
struct AsfHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t frameCount = 0;
    std::int32_t directions = 0;
    std::int32_t paletteCount = 0;
    std::int32_t interval = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
};

// Needs at least 48 readable bytes, which the caller's size test covers. The fields sit at the
// same places in both header lengths.
AsfHeader readAsfHeader(const std::uint8_t* data)
{
    AsfHeader header;
    header.width = readSpriteWord(data, 16);
    header.height = readSpriteWord(data, 20);
    header.frameCount = readSpriteWord(data, 24);
    header.directions = readSpriteWord(data, 28);
    header.paletteCount = readSpriteWord(data, 32);
    header.interval = readSpriteWord(data, 36);
    header.left = readSpriteWord(data, 40);
    header.bottom = readSpriteWord(data, 44);
    return header;
}

bool isAsfHeaderWithinLimits(const AsfHeader& header)
{
    if (header.frameCount < 1 || header.frameCount > kMaxSpriteFrames || header.paletteCount < 0 ||
        header.paletteCount > kMaxSpritePaletteEntries || header.width < 1 || header.height < 1) {
        return false;
    }
    // All frames share one size, so the file's pixel budget bounds one frame.
    const std::int64_t framePixels = std::int64_t{header.width} * header.height;
    // Dividing the budget by the frame count bounds the whole file. For 640 x 480, or 307,200
    // pixels, 218 frames pass (67,108,864 / 218 = 307,838) and 219 do not (306,433).
    return framePixels <= kMaxSpritePixels && framePixels <= kMaxSpritePixels / header.frameCount;
}

// The header length is recognised by where the frame table ends: the first
// frame's data must start right after it. 64 is tried before 60.
std::optional<std::size_t> findAsfHeaderLength(const std::uint8_t* data, std::size_t size, const AsfHeader& header)
{
    for (const std::size_t headerLength : {std::size_t{64}, std::size_t{60}}) {
        // With 256 palette entries and 10 frames, a 64-byte header puts the table at 64 + 1024 =
        // 1088 and its end at 1168, so the first offset must read 1168. The size is compared
        // first, which keeps that read inside the buffer.
        const std::size_t tableStart = headerLength + 4 * static_cast<std::size_t>(header.paletteCount);
        const std::size_t tableEnd = tableStart + 8 * static_cast<std::size_t>(header.frameCount);
        if (size >= tableEnd && static_cast<std::int64_t>(readSpriteWord(data, tableStart)) ==
                                    static_cast<std::int64_t>(tableEnd)) {
            return headerLength;
        }
    }
    return std::nullopt;
}

struct AsfFrameData {
    std::int32_t offset = 0;
    std::int32_t length = 0;
};

bool decodeAsfChecked(const std::uint8_t* data, std::size_t size, DecodedSprite& result)
{
    // No valid file is lost by asking for 64 bytes: even the short header with no palette and one
    // frame needs 60 + 8 = 68.
    if (data == nullptr || size < 64) {
        return false;
    }
    const AsfHeader header = readAsfHeader(data);
    if (!isAsfHeaderWithinLimits(header)) {
        return false;
    }
    const std::optional<std::size_t> headerLength = findAsfHeaderLength(data, size, header);
    if (!headerLength) {
        return false;
    }
    const std::size_t tableStart = *headerLength + 4 * static_cast<std::size_t>(header.paletteCount);
    const std::size_t tableEnd = tableStart + 8 * static_cast<std::size_t>(header.frameCount);
    // findAsfHeaderLength made sure the palette and the table lie inside the buffer.
    const SpritePalette palette(data + *headerLength, header.paletteCount);

    // Nine bytes are compared, so the zero byte after the eight characters must match too.
    // Anything else is reported as the 1.00 format, not refused.
    result.format = std::memcmp(data, "ASF 1.01", 9) == 0 ? SpriteFormatAsf101 : SpriteFormatAsf100;
    result.frameCount = header.frameCount;
    result.directions = header.directions < 1 ? 1 : header.directions;
    result.interval = header.interval;
    result.bottom = header.bottom;

    std::vector<AsfFrameData> table(static_cast<std::size_t>(header.frameCount));
    result.frames.resize(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i].offset = readSpriteWord(data, tableStart + 8 * i);
        table[i].length = readSpriteWord(data, tableStart + 8 * i + 4);
        // Frame data may not overlap the header, palette or table. The sign tests come first
        // because a negative offset would turn into a huge number in the cast.
        if (table[i].offset < 0 || table[i].length < 0 || static_cast<std::size_t>(table[i].offset) < tableEnd) {
            return false;
        }
        DecodedSpriteFrame& frame = result.frames[i];
        frame.offsetX = header.left;
        // Added in 64 bits and clamped, since bottom is unchecked and could overflow near the
        // 32-bit maximum.
        frame.offsetY = clampToInt32(std::int64_t{header.bottom} + 16);
        frame.width = header.width;
        frame.height = header.height;
    }

    const std::size_t framePixels = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto offset = static_cast<std::size_t>(table[i].offset);
        const auto length = static_cast<std::size_t>(table[i].length);
        // Testing offset first keeps size - offset from wrapping below zero; offset + length is
        // not formed at all.
        if (offset > size || length > size - offset) {
            return false;
        }
        if (length == 0) {
            continue;  // a blank frame that keeps its size and offsets
        }
        DecodedSpriteFrame& frame = result.frames[i];
        frame.pixels.resize(framePixels);
        if (!decodeAsfFrame({data + offset, length}, header.width, header.height, palette, frame.pixels)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The result is reset on entry but may be partly filled after a failure, so use it only when this
// returns true.
bool decodeASF(const std::uint8_t* data, std::size_t size, DecodedSprite& result)
{
    result = DecodedSprite{};
    try {
        return decodeAsfChecked(data, size, result);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
