#pragma once

#include "engine/sprites/SpriteWideSteps.h"

#include <cstdint>
#include <span>

// The run-length schemes of the ASF, MPC and SHD sprite formats. Each frame
// is filled in row-major order by a cursor; runs that leave the frame are
// consumed without writing, so damaged run data can never write outside the
// pixel buffer.

// The fill position inside a frame. Advancing past the representable range
// parks the cursor below the frame, where it writes nothing.
struct RleCursor {
    std::int32_t x = 0;
    std::int32_t y = 0;

    // Moves k pixels on in row-major order; nothing when width is not positive.
    void advance(std::int32_t width, std::int64_t k);
};

// A sprite palette in the form the decoders use: entry i's colour as an
// opaque ARGB8888 word, 0 for the indexes at or above the file's palette
// count, which leave pixels transparent.
class SpritePalette {
public:
    // `entries` holds `count` 4-byte entries (blue, green, red, unused);
    // count is 0 to 256.
    SpritePalette(const std::uint8_t* entries, std::int32_t count);

    std::int32_t count() const { return tables_.count; }
    // The colour with the given alpha, or 0 for an index outside the palette.
    std::uint32_t withAlpha(std::uint8_t index, std::uint32_t alpha) const
    {
        return tables_.opaque[index] & (alpha << 24 | 0x00FFFFFFu);
    }
    std::uint32_t opaque(std::uint8_t index) const { return tables_.opaque[index]; }
    const SpritePaletteTables& tables() const { return tables_; }

private:
    SpritePaletteTables tables_;
};

// `pixels` must hold at least width x height words; every pixel a decoder
// does not draw ends up 0, whatever the buffer held before.
// ASF: (count, alpha) pairs; alpha 0 skips count pixels, otherwise count
// palette indexes follow and are drawn with that alpha. Fails only when an
// index run is longer than the data left.
bool decodeAsfFrame(std::span<const std::uint8_t> runs, std::int32_t width, std::int32_t height,
                    const SpritePalette& palette, std::span<std::uint32_t> pixels);

// MPC: a byte above 128 skips (byte - 128) pixels, a byte up to 128 starts
// that many opaque palette indexes. Fails when an index run is cut short by
// the end of the data or by the frame's last row.
bool decodeMpcFrame(std::span<const std::uint8_t> runs, std::int32_t width, std::int32_t height,
                    const SpritePalette& palette, std::span<std::uint32_t> pixels);

// SHD: a byte above 128 skips (byte - 128) pixels, a byte up to 128 draws
// that many shadow pixels (black, alpha 128). Cannot fail.
void decodeShdFrame(std::span<const std::uint8_t> runs, std::int32_t width, std::int32_t height,
                    std::span<std::uint32_t> pixels);

// The shadow pixel SHD frames draw.
inline constexpr std::uint32_t kShadowPixel = 0x80000000u;
