/*
 * Decodes a raw save shot from memory into a picture that owns its pixels. The checks run from
 * header to sides to pixel bytes, each relying on the one before, and a failure at any of them
 * returns nothing rather than a partial picture.
 */
#include "menus/system/saveload/RawSaveShot.h"

#include <cstring>

namespace {

constexpr char kMagic[8] = {'S', 'A', 'V', 'E', 'S', 'H', 'O', 'T'};

// Built byte by byte, so neither host byte order nor alignment matters: 10 02 00 00 in hex reads
// as 528.
std::uint32_t readLittleEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::optional<RawSaveShot> readRawSaveShot(const std::uint8_t* data, std::size_t size)
{
    if (!data || size < RawSaveShot::kHeaderSize || size > RawSaveShot::kMaxFileSize ||
        std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    // A stored value above INT32_MAX turns negative here and is refused with the zero sides.
    const auto width = static_cast<std::int32_t>(readLittleEndian32(data + 8));
    const auto height = static_cast<std::int32_t>(readLittleEndian32(data + 12));
    if (width < 1 || height < 1)
        return std::nullopt;
    const std::int64_t pixelCount = std::int64_t{width} * height;
    if (pixelCount > RawSaveShot::kMaxPixels)
        return std::nullopt;
    const std::int64_t pixelBytes = pixelCount * 4;
    if (pixelBytes > static_cast<std::int64_t>(size - RawSaveShot::kHeaderSize))
        return std::nullopt;

    RawSaveShot shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.resize(static_cast<std::size_t>(pixelCount));
    const std::uint8_t* source = data + RawSaveShot::kHeaderSize;
    for (std::size_t i = 0; i < shot.pixels.size(); ++i)
        shot.pixels[i] = readLittleEndian32(source + i * 4);
    return shot;
}
