#pragma once

#include "engine/sprites/PixelBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Writers for the ASF, MPC, SHD and IMP formats, built from pixels: they make
// the sample collection's sprites, and the decoder tests round-trip their
// files and then damage them at known places. Pixels are ARGB8888 words
// (alpha in the top byte).
namespace SpriteFixtures {

using Bytes = std::vector<std::uint8_t>;
using Pixels = PixelBuffer;

struct SpriteFrame {
    std::int32_t width = 0;
    std::int32_t height = 0;
    Pixels pixels;  // empty: a blank frame
};

// Where the writer put things, for tests that patch the file afterwards.
struct EncodedSprite {
    Bytes bytes;
    std::size_t paletteStart = 0;
    std::size_t tableStart = 0;
    std::size_t tableEnd = 0;
    std::vector<std::size_t> frameStarts;  // ASF: run data; MPC/SHD: the 20-byte frame header
};

// The palette of distinct colours (alpha dropped) of the non-transparent
// pixels, in first-seen order.
std::vector<std::uint32_t> paletteOf(const std::vector<SpriteFrame>& frames);

struct AsfOptions {
    bool version101 = false;
    std::size_t headerLength = 64;  // 64 or 60
    std::int32_t directions = 1;
    std::int32_t interval = 80;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::vector<std::uint32_t> palette;  // empty: paletteOf(frames)
};

// All frames have the given size; a frame with no pixels is written with a
// data length of 0. Pixels with alpha 0 must be 0.
EncodedSprite encodeAsf(std::int32_t width, std::int32_t height, const std::vector<SpriteFrame>& frames,
                        const AsfOptions& options = {});

struct MpcOptions {
    std::size_t headerLength = 128;  // 128 or 124
    bool relativeOffsets = false;
    bool lengthCountsHeader = false;  // the length word includes the 20-byte frame header
    std::int32_t directions = 1;
    std::int32_t interval = 80;
    std::int32_t bottom = 0;
    std::int32_t shdPaletteWord = 0;     // what an SHD file stores in the palette word
    std::vector<std::uint32_t> palette;  // empty: paletteOf(frames)
};

// MPC pixels are opaque or 0; a frame without pixels gets run length 0.
EncodedSprite encodeMpc(const std::vector<SpriteFrame>& frames, const MpcOptions& options = {});
// SHD pixels are 0 or the shadow pixel 0x80000000.
EncodedSprite encodeShd(const std::vector<SpriteFrame>& frames, const MpcOptions& options = {});

struct ImpFrame {
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t reserved = 0;
    Bytes picture;  // empty: a blank frame
};

Bytes encodeImp(std::int32_t directions, std::int32_t interval, const std::array<std::int32_t, 5>& headerWords,
                const std::vector<ImpFrame>& frames);

// Little-endian 32-bit word access for patching.
void putWord(Bytes& bytes, std::size_t offset, std::int32_t value);
std::int32_t getWord(const Bytes& bytes, std::size_t offset);

// Deterministic test pictures.
SpriteFrame makeAsfFrame(std::int32_t width, std::int32_t height, int seed);     // varied alpha, some transparent
SpriteFrame makeMpcFrame(std::int32_t width, std::int32_t height, int seed);     // opaque or transparent
SpriteFrame makeShadowFrame(std::int32_t width, std::int32_t height, int seed);  // shadow or transparent

}  // namespace SpriteFixtures
