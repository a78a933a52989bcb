#pragma once

#include <cstdint>

// Caps on pictures and sprite files read from packs. They are checked against
// header values before anything is allocated, so a hostile file cannot ask
// for more memory than a legitimate one could use.
inline constexpr std::uint64_t kMaxImageFileBytes = 134217728;  // 128 MiB per encoded file
inline constexpr std::uint64_t kMaxImagePixels = 67108864;      // 64 Mi pixels per picture or file
