#pragma once

#include <cstdint>

// The renderer's blend arithmetic for one pixel of a tile frame landing on
// the thumbnail canvas, shared by the canvas painter's paths.
namespace MapThumbnailPixelsPaint {

// a x b / 255 as the renderer's blitters round it.
inline std::uint32_t mulDiv255(std::uint32_t a, std::uint32_t b)
{
    auto x = static_cast<std::uint16_t>(a * b);
    x = static_cast<std::uint16_t>(x + 1u);
    x = static_cast<std::uint16_t>(x + (x >> 8));
    return x >> 8;
}

// d + (s - d) x a / 255, rounded as the renderer's same-size blend does.
inline std::uint32_t lerp255(std::uint32_t source, std::uint32_t destination, std::uint32_t alpha)
{
    std::uint32_t x = source * alpha + destination * (255u - alpha);
    x += 1u;
    x += x >> 8;
    return x >> 8;
}

// The channels of an ARGB source word and an ABGR canvas word.
struct Channels {
    std::uint32_t r;
    std::uint32_t g;
    std::uint32_t b;
    std::uint32_t a;
};

inline Channels fromArgb(std::uint32_t word)
{
    return {(word >> 16) & 0xFFu, (word >> 8) & 0xFFu, word & 0xFFu, word >> 24};
}

inline Channels fromAbgr(std::uint32_t word)
{
    return {word & 0xFFu, (word >> 8) & 0xFFu, (word >> 16) & 0xFFu, word >> 24};
}

inline std::uint32_t toAbgr(const Channels& c)
{
    return (c.a << 24) | (c.b << 16) | (c.g << 8) | c.r;
}

// How a frame's pixel lands on the canvas. An opaque pixel is copied either
// way, as it is from a frame without see-through pixels, whose texture the
// renderer copies unblended.
enum class Landing {
    ScaledBlend,  // blended by the scaling blitter: premultiplied source over the canvas
    SizedBlend,   // blended at the frame's own size (or after the scaling into a scratch surface)
};

inline std::uint32_t land(std::uint32_t source, std::uint32_t destination, Landing landing)
{
    const Channels s = fromArgb(source);
    if (s.a == 255u)
        return toAbgr(s);
    const Channels d = fromAbgr(destination);
    if (landing == Landing::SizedBlend)
        return toAbgr(
            {lerp255(s.r, d.r, s.a), lerp255(s.g, d.g, s.a), lerp255(s.b, d.b, s.a), lerp255(255u, d.a, s.a)});
    const std::uint32_t keep = 255u - s.a;
    return toAbgr({mulDiv255(keep, d.r) + mulDiv255(s.r, s.a), mulDiv255(keep, d.g) + mulDiv255(s.g, s.a),
                   mulDiv255(keep, d.b) + mulDiv255(s.b, s.a), mulDiv255(keep, d.a) + s.a});
}

}  // namespace MapThumbnailPixelsPaint
