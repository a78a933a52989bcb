#pragma once

// The run shared by the ASF, MPC and SHD harnesses: the loader's own call,
// decodeSprite, on files that carry the harness's signature, then the
// decoder's promises about what it returns.

#include "FuzzSupport.h"
#include "engine/image/ImageLimits.h"
#include "engine/sprites/SpriteDecoders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace Fuzz {

inline constexpr std::size_t kCheckedPixels = 65536;

inline void checkDecodedSprite(const DecodedSprite& sprite, std::int32_t detected)
{
    FUZZ_REQUIRE(sprite.format == detected);
    FUZZ_REQUIRE(sprite.directions >= 1);
    FUZZ_REQUIRE(sprite.frameCount >= 1 && sprite.frameCount <= kMaxSpriteFrames);
    FUZZ_REQUIRE(sprite.frames.size() == static_cast<std::size_t>(sprite.frameCount));
    std::int64_t filePixels = 0;
    for (const DecodedSpriteFrame& frame : sprite.frames) {
        if (frame.pixels.empty())
            continue;
        const std::int64_t pixels = std::int64_t{frame.width} * frame.height;
        FUZZ_REQUIRE(frame.width >= 1 && frame.height >= 1);
        FUZZ_REQUIRE(frame.pixels.size() == static_cast<std::size_t>(pixels));
        filePixels += pixels;
        // Transparent pixels are all zero. A few rows of a big frame are
        // enough: the decoders write every row the same way, and a full sweep
        // of 64 Mi pixels would stall the fuzzer.
        const std::size_t checked = std::min<std::size_t>(frame.pixels.size(), kCheckedPixels);
        for (std::size_t i = 0; i < checked; ++i)
            FUZZ_REQUIRE((frame.pixels[i] >> 24) != 0 || frame.pixels[i] == 0);
    }
    FUZZ_REQUIRE(filePixels <= kMaxSpritePixels);
}

// Returns -1 (the input stays out of the corpus) for another format, so that
// each harness keeps to its own decoder.
inline int runSpriteHarness(const std::uint8_t* data, std::size_t size, std::initializer_list<std::int32_t> formats)
{
    // The loader hands decodeSprite at most one capped file.
    if (size > kMaxImageFileBytes)
        return -1;
    const std::int32_t detected = detectSpriteFormat(data, size);
    bool mine = false;
    for (std::int32_t format : formats)
        mine = mine || detected == format;
    if (!mine)
        return -1;
    DecodedSprite sprite;
    if (decodeSprite(data, size, sprite))
        checkDecodedSprite(sprite, detected);
    return 0;
}

}  // namespace Fuzz
