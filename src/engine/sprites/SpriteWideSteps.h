#pragma once

#include <cstdint>

// The sprite decoders' wide step, on processors with 512-bit registers and
// byte permutes: palette expansion sixty-four indexes a step, each colour
// channel of 64 pixels looked up at once in its 256-byte plane of the
// palette instead of one pixel's word at a time, a run's last step masked
// instead of looped. Elsewhere the decoders expand with plain loads.

// The palette split into its blue, green, red and alpha bytes, 256 of each;
// alpha is 255 for the file's palette entries and 0 past them.
struct SpritePalettePlanes {
    alignas(64) std::uint8_t channel[4][256]{};
};

// Whether this processor runs the wide step (asked once, then kept).
bool wideExpansionAvailable();

// Writes `count` pixels from `count` indexes, reading and writing nothing
// past them, each colour with its alpha byte ANDed with `alpha` (255 keeps
// it). Only when wideExpansionAvailable().
void expandIndexesWide(const std::uint8_t* indexes, std::int64_t count, const SpritePalettePlanes& planes,
                       std::uint8_t alpha, std::uint32_t* out);
