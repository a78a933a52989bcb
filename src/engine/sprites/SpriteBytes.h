#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

// Little-endian words of the sprite file headers. Callers check that the
// four bytes lie inside the buffer first.
inline std::int32_t readSpriteWord(const std::uint8_t* data, std::size_t offset)
{
    const std::uint8_t* p = data + offset;
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                     std::uint32_t{p[3]} << 24);
}

// File values go into 32-bit offsets after arithmetic that could leave the
// range (a bottom line near the limits); clamp instead of wrapping.
inline std::int32_t clampToInt32(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}
