/*
 * Tells a sprite's format by its leading signature and hands the whole buffer to the matching
 * decoder, whose result is passed on unchanged.
 */
#include "engine/sprites/SpriteDecoders.h"

#include <cstring>

std::int32_t detectSpriteFormat(const std::uint8_t* data, std::size_t size)
{
    // Sixteen bytes cover the longest comparison below, 15 characters and the zero, so no memcmp
    // reads past the buffer.
    if (data == nullptr || size < 16) {
        return SpriteFormatNone;
    }
    // The signatures are compared with their terminating zero byte.
    if (std::memcmp(data, "MPC File Ver2.0", 16) == 0) {
        return SpriteFormatMpc;
    }
    if (std::memcmp(data, "SHD File Ver2.0", 16) == 0) {
        return SpriteFormatShd;
    }
    if (std::memcmp(data, "ASF 1.00", 9) == 0) {
        return SpriteFormatAsf100;
    }
    if (std::memcmp(data, "ASF 1.01", 9) == 0) {
        return SpriteFormatAsf101;
    }
    return SpriteFormatNone;
}

bool decodeSprite(const std::uint8_t* data, std::size_t size, DecodedSprite& result)
{
    switch (detectSpriteFormat(data, size)) {
    case SpriteFormatMpc:
        return decodeMPC(data, size, result);
    case SpriteFormatShd:
        return decodeSHD(data, size, result);
    case SpriteFormatAsf100:
    case SpriteFormatAsf101:
        return decodeASF(data, size, result);
    default:
        // The record is reset here, so nothing from an earlier decode stays in it.
        result = DecodedSprite{};
        return false;
    }
}
