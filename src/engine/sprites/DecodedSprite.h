#pragma once

#include "engine/sprites/PixelBuffer.h"

#include <cstdint>
#include <vector>

// The classic sprite formats a pack may hold. The numbers are the decoders'
// contract with their callers.
enum SpriteFormat : std::int32_t {
    SpriteFormatNone = 0,
    SpriteFormatMpc = 1,
    SpriteFormatShd = 2,
    SpriteFormatAsf100 = 3,
    SpriteFormatAsf101 = 4,
};

// One decoded frame. The draw offset is the anchor's position inside the
// frame: the frame is drawn with its top-left corner at the anchor's screen
// position minus (offsetX, offsetY).
struct DecodedSpriteFrame {
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // width x height ARGB8888 words (alpha in the top byte), straight alpha,
    // rows from the top, transparent pixels all zero. Empty for a blank frame.
    PixelBuffer pixels;
};

// A whole ASF, MPC or SHD file decoded into raw frames.
struct DecodedSprite {
    std::int32_t format = SpriteFormatNone;
    std::int32_t frameCount = 0;
    std::int32_t directions = 1;  // at least 1
    std::int32_t interval = 0;    // milliseconds per frame as stored in the file
    std::int32_t bottom = 0;      // as stored; already applied to each frame's offsetY
    std::vector<DecodedSpriteFrame> frames;
};

// Caps shared by the three formats; checked against header values before
// any frame's pixels are allocated.
inline constexpr std::int32_t kMaxSpriteFrames = 10000;
inline constexpr std::int32_t kMaxSpritePaletteEntries = 256;
inline constexpr std::int64_t kMaxSpritePixels = 67108864;  // per frame and per file
