#pragma once

#include "SpriteFixtures.h"

#include <cstdint>

namespace SampleGen {

// An opaque ARGB word of the colour 0xRRGGBB.
constexpr std::uint32_t sampleOpaque(std::uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

// A frame of the given size whose pixel (x, y) is paint(x, y), an ARGB word
// (0 for a transparent pixel).
template <typename Paint>
SpriteFixtures::SpriteFrame samplePainted(std::int32_t width, std::int32_t height, Paint paint)
{
    SpriteFixtures::SpriteFrame frame{width, height, {}};
    frame.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            frame.pixels.push_back(paint(x, y));
    return frame;
}

}  // namespace SampleGen
