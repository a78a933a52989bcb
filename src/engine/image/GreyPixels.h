#pragma once

#include <cstdint>

// The grey of an ARGB8888 pixel, alpha kept. The weights sum to 256, so
// white stays white and black black.
constexpr std::uint32_t toGreyPixel(std::uint32_t argb)
{
    const std::uint32_t red = (argb >> 16) & 0xFFu;
    const std::uint32_t green = (argb >> 8) & 0xFFu;
    const std::uint32_t blue = argb & 0xFFu;
    const std::uint32_t grey = (54 * red + 183 * green + 19 * blue) >> 8;
    return (argb & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
}
