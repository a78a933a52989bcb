#pragma once

// A complete QOI encoder (runs, the colour index, small and luma differences,
// full colours), so that the benchmarks decode QOI pictures shaped like the
// ones a pack author's tools would write rather than a naive file of full
// colours only.

#include <cstdint>
#include <vector>

namespace QoiEncoder {

using Bytes = std::vector<std::uint8_t>;

namespace detail {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

inline int hashOf(const Rgba& p)
{
    return (p.r * 3 + p.g * 5 + p.b * 7 + p.a * 11) % 64;
}

inline void putBigEndian(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The difference of two channels as the format stores it: wrapped to a byte.
inline int wrappedDifference(std::uint8_t now, std::uint8_t before)
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(now - before));
}

inline void putChange(Bytes& out, const Rgba& px, const Rgba& prev)
{
    if (px.a != prev.a) {
        out.insert(out.end(), {0xFF, px.r, px.g, px.b, px.a});
        return;
    }
    const int dr = wrappedDifference(px.r, prev.r);
    const int dg = wrappedDifference(px.g, prev.g);
    const int db = wrappedDifference(px.b, prev.b);
    const int drg = dr - dg;
    const int dbg = db - dg;
    if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
        out.push_back(static_cast<std::uint8_t>(0x40 | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
    } else if (drg >= -8 && drg <= 7 && dg >= -32 && dg <= 31 && dbg >= -8 && dbg <= 7) {
        out.push_back(static_cast<std::uint8_t>(0x80 | (dg + 32)));
        out.push_back(static_cast<std::uint8_t>((drg + 8) << 4 | (dbg + 8)));
    } else {
        out.insert(out.end(), {0xFE, px.r, px.g, px.b});
    }
}

}  // namespace detail

// `pixels` holds width x height ARGB8888 words (alpha in the top byte).
inline Bytes encode(const std::uint32_t* pixels, int width, int height)
{
    using detail::Rgba;
    Bytes out = {'q', 'o', 'i', 'f'};
    detail::putBigEndian(out, static_cast<std::uint32_t>(width));
    detail::putBigEndian(out, static_cast<std::uint32_t>(height));
    out.push_back(4);  // RGBA
    out.push_back(0);  // sRGB with linear alpha
    Rgba index[64] = {};
    for (Rgba& entry : index)
        entry.a = 0;
    Rgba prev;
    int run = 0;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t word = pixels[i];
        const Rgba px{static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                      static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 24)};
        if (px == prev) {
            ++run;
            if (run == 62 || i + 1 == count) {
                out.push_back(static_cast<std::uint8_t>(0xC0 | (run - 1)));
                run = 0;
            }
            continue;
        }
        if (run > 0) {
            out.push_back(static_cast<std::uint8_t>(0xC0 | (run - 1)));
            run = 0;
        }
        const int slot = detail::hashOf(px);
        if (index[slot] == px) {
            out.push_back(static_cast<std::uint8_t>(slot));
        } else {
            index[slot] = px;
            detail::putChange(out, px, prev);
        }
        prev = px;
    }
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    return out;
}

}  // namespace QoiEncoder
