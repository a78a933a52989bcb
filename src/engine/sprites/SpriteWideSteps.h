#pragma once

#include <cstddef>
#include <cstdint>

// The sprite decoders' wide path, on processors with 512-bit registers and
// byte permutes: whole ASF and MPC frames decoded in one loop each, with
// nothing called per run. Palette runs expand up to sixty-four indexes a
// step, each colour channel of the step looked up at once in its 256-byte
// plane of the palette; transparent spans are cleared sixteen pixels a
// store; a run's last step is masked instead of looped. Elsewhere the
// decoders keep to plain loads and stores.

// A sprite palette's look-up tables: entry i as an opaque ARGB8888 word and
// split into its blue, green and red bytes; 0 for the indexes at or above
// the file's palette count, which leave pixels transparent.
struct SpritePaletteTables {
    alignas(64) std::uint8_t channel[3][256]{};
    alignas(64) std::uint32_t opaque[256]{};
    std::int32_t count = 0;  // 0 to 256
};

// Whether this processor runs the wide path (asked once, then kept), and
// the wide path is not switched off.
bool wideExpansionAvailable();

// Tests switch the wide path off to check the plain one on any processor.
void allowWideExpansionForTesting(bool allowed);

// The results of decodeAsfFrame and decodeMpcFrame (SpriteRunLength.h) for
// a frame of `area` pixels, area at least 1; nothing is written outside
// those pixels. Only when wideExpansionAvailable().
bool decodeAsfRunsWide(const std::uint8_t* runs, std::size_t length, std::int64_t area,
                       const SpritePaletteTables& palette, std::uint32_t* pixels);
bool decodeMpcRunsWide(const std::uint8_t* runs, std::size_t length, std::int64_t area,
                       const SpritePaletteTables& palette, std::uint32_t* pixels);
