/*
 * Builds sprite files in memory as byte vectors, and makes repeatable pixel frames to feed them.
 * The ASF and MPC/SHD encoders share one path: fixed header, palette, a zeroed frame table, then
 * the frames, whose offsets are patched into the table as they are appended. They also record
 * where each part begins, so a caller can change a chosen word later with putWord. Pixels become
 * run-length data, with colours stored as palette indexes, so the palette must be settled before
 * any frame is encoded. The IMP writer has no palette or table and copies ready picture bytes.
 */
#include "SpriteFixtures.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace SpriteFixtures {

namespace {

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

// Appends the low byte first, so 0x01020304 is stored as 04 03 02 01. The unsigned copy gives
// negative values their two's complement bytes.
void appendWord(Bytes& bytes, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

void appendPalette(Bytes& bytes, const std::vector<std::uint32_t>& palette)
{
    for (std::uint32_t colour : palette) {
        bytes.push_back(static_cast<std::uint8_t>(colour));        // blue
        bytes.push_back(static_cast<std::uint8_t>(colour >> 8));   // green
        bytes.push_back(static_cast<std::uint8_t>(colour >> 16));  // red
        bytes.push_back(0);
    }
}

// Looks the colour up without its alpha; with duplicate entries the first one wins. The result
// fits one byte only for palettes of up to 256 entries. A caller's own palette must hold every
// drawn colour, or encoding throws.
std::uint8_t paletteIndex(const std::vector<std::uint32_t>& palette, std::uint32_t pixel)
{
    const auto found = std::find(palette.begin(), palette.end(), pixel & kRgbMask);
    if (found == palette.end()) {
        throw std::invalid_argument("pixel colour missing from the palette");
    }
    return static_cast<std::uint8_t>(found - palette.begin());
}

// (count, alpha) pairs; alpha 0 skips, otherwise count indexes follow.
Bytes asfRuns(const SpriteFrame& frame, const std::vector<std::uint32_t>& palette)
{
    Bytes runs;
    const Pixels& pixels = frame.pixels;
    std::size_t i = 0;
    while (i < pixels.size()) {
        const std::uint32_t alpha = pixels[i] >> 24;
        std::size_t end = i;
        // A run ends where the alpha changes, because one alpha byte covers all of it; colours may
        // differ inside it. The count is a single byte, hence the cap: 300 equal-alpha pixels
        // become runs of 255 and 45. Row ends do not break a run.
        while (end < pixels.size() && end - i < 255 && (pixels[end] >> 24) == alpha) {
            ++end;
        }
        runs.push_back(static_cast<std::uint8_t>(end - i));
        runs.push_back(static_cast<std::uint8_t>(alpha));
        // A transparent run is complete after its two bytes and keeps no colour.
        if (alpha != 0) {
            for (std::size_t j = i; j < end; ++j) {
                runs.push_back(paletteIndex(palette, pixels[j]));
            }
        }
        i = end;
    }
    return runs;
}

// A byte above 128 skips (byte - 128) pixels; up to 128 starts that many
// indexes (MPC) or shadow pixels (SHD).
Bytes mpcRuns(const SpriteFrame& frame, const std::vector<std::uint32_t>* palette)
{
    Bytes runs;
    const Pixels& pixels = frame.pixels;
    std::size_t i = 0;
    while (i < pixels.size()) {
        const bool drawn = pixels[i] != 0;
        std::size_t end = i;
        // Skips stop at 127 because 128 + 127 = 255 is the largest byte. 300 blank pixels are
        // written as 255, 255, 174, and 300 drawn ones as counts 128, 128, 44.
        const std::size_t limit = drawn ? 128 : 127;
        while (end < pixels.size() && end - i < limit && (pixels[end] != 0) == drawn) {
            ++end;
        }
        if (!drawn) {
            runs.push_back(static_cast<std::uint8_t>(128 + (end - i)));
        } else {
            runs.push_back(static_cast<std::uint8_t>(end - i));
            // Shadow runs pass no palette: the count alone says how many shadow pixels follow.
            if (palette != nullptr) {
                for (std::size_t j = i; j < end; ++j) {
                    runs.push_back(paletteIndex(*palette, pixels[j]));
                }
            }
        }
        i = end;
    }
    return runs;
}

// The text may have at most 16 characters; shorter ones are padded with zeros.
Bytes signatureBytes(const char* text)
{
    Bytes bytes(16, 0);
    std::memcpy(bytes.data(), text, std::strlen(text));
    return bytes;
}

// Writes both MPC and SHD. For a shadow file the palette stays empty, so paletteStart equals
// tableStart and the palette word comes from the options instead of a count.
EncodedSprite encodeMpcContainer(const std::vector<SpriteFrame>& frames, const MpcOptions& options, bool shadow)
{
    const std::vector<std::uint32_t> palette =
        shadow ? std::vector<std::uint32_t>{} : (options.palette.empty() ? paletteOf(frames) : options.palette);
    EncodedSprite out;
    out.bytes = signatureBytes(shadow ? "SHD File Ver2.0" : "MPC File Ver2.0");
    out.bytes.resize(76, 0);
    appendWord(out.bytes, static_cast<std::int32_t>(frames.size()));
    appendWord(out.bytes, options.directions);
    appendWord(out.bytes, shadow ? options.shdPaletteWord : static_cast<std::int32_t>(palette.size()));
    appendWord(out.bytes, options.interval);
    appendWord(out.bytes, options.bottom);
    // The fields above end at byte 96, so a header length below that would cut them off.
    out.bytes.resize(options.headerLength, 0);
    out.paletteStart = out.bytes.size();
    appendPalette(out.bytes, palette);
    out.tableStart = out.bytes.size();
    out.tableEnd = out.tableStart + 4 * frames.size();
    // Space for the table is reserved first, since each offset is known only once the frames
    // before it are written.
    out.bytes.resize(out.tableEnd, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SpriteFrame& frame = frames[i];
        const std::size_t start = out.bytes.size();
        out.frameStarts.push_back(start);
        // With a 128-byte header, two colours and one frame, the table spans 136 to 140, so the
        // first offset is 140, or 0 when relative.
        putWord(out.bytes, out.tableStart + 4 * i,
                static_cast<std::int32_t>(options.relativeOffsets ? start - out.tableEnd : start));
        const Bytes runs = frame.pixels.empty() ? Bytes{} : mpcRuns(frame, shadow ? nullptr : &palette);
        // The 20 bytes are the five words starting with this one. A blank frame therefore stores
        // 0, or 20 when the header is counted.
        appendWord(out.bytes, static_cast<std::int32_t>(runs.size() + (options.lengthCountsHeader ? 20 : 0)));
        appendWord(out.bytes, frame.pixels.empty() ? 0 : frame.width);
        appendWord(out.bytes, frame.pixels.empty() ? 0 : frame.height);
        appendWord(out.bytes, 0);
        appendWord(out.bytes, 0);
        out.bytes.insert(out.bytes.end(), runs.begin(), runs.end());
    }
    return out;
}

}  // namespace

// Overwrites four existing bytes and never grows the vector; at() throws std::out_of_range if the
// word reaches past the end.
void putWord(Bytes& bytes, std::size_t offset, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::int32_t getWord(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Widening to 32 unsigned bits before the shift keeps a high top byte from overflowing a
        // signed int.
        v |= std::uint32_t{bytes.at(offset + i)} << (8 * i);
    }
    return static_cast<std::int32_t>(v);
}

std::vector<std::uint32_t> paletteOf(const std::vector<SpriteFrame>& frames)
{
    std::vector<std::uint32_t> palette;
    for (const SpriteFrame& frame : frames) {
        for (std::uint32_t pixel : frame.pixels) {
            // Opaque black still counts as a colour, since only the alpha decides whether a pixel
            // is skipped.
            if ((pixel >> 24) != 0 && std::find(palette.begin(), palette.end(), pixel & kRgbMask) == palette.end()) {
                palette.push_back(pixel & kRgbMask);
            }
        }
    }
    if (palette.size() > 256) {
        throw std::invalid_argument("more than 256 colours");
    }
    return palette;
}

// The size is stored once in the header, and the width and height of the single frames are not
// read, so their pixel counts must match it.
EncodedSprite encodeAsf(std::int32_t width, std::int32_t height, const std::vector<SpriteFrame>& frames,
                        const AsfOptions& options)
{
    const std::vector<std::uint32_t> palette = options.palette.empty() ? paletteOf(frames) : options.palette;
    EncodedSprite out;
    out.bytes = signatureBytes(options.version101 ? "ASF 1.01" : "ASF 1.00");
    appendWord(out.bytes, width);
    appendWord(out.bytes, height);
    appendWord(out.bytes, static_cast<std::int32_t>(frames.size()));
    appendWord(out.bytes, options.directions);
    appendWord(out.bytes, static_cast<std::int32_t>(palette.size()));
    appendWord(out.bytes, options.interval);
    appendWord(out.bytes, options.left);
    appendWord(out.bytes, options.bottom);
    out.bytes.resize(options.headerLength, 0);
    out.paletteStart = out.bytes.size();
    appendPalette(out.bytes, palette);
    out.tableStart = out.bytes.size();
    out.tableEnd = out.tableStart + 8 * frames.size();
    out.bytes.resize(out.tableEnd, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Bytes runs = frames[i].pixels.empty() ? Bytes{} : asfRuns(frames[i], palette);
        out.frameStarts.push_back(out.bytes.size());
        // Each table entry is an absolute offset and a length. A blank frame adds no data, so its
        // offset equals that of the next frame.
        putWord(out.bytes, out.tableStart + 8 * i, static_cast<std::int32_t>(out.bytes.size()));
        putWord(out.bytes, out.tableStart + 8 * i + 4, static_cast<std::int32_t>(runs.size()));
        out.bytes.insert(out.bytes.end(), runs.begin(), runs.end());
    }
    return out;
}

EncodedSprite encodeMpc(const std::vector<SpriteFrame>& frames, const MpcOptions& options)
{
    return encodeMpcContainer(frames, options, false);
}

EncodedSprite encodeShd(const std::vector<SpriteFrame>& frames, const MpcOptions& options)
{
    return encodeMpcContainer(frames, options, true);
}

// Frames follow the 48-byte header directly, each with four words before its picture. Without an
// offset table, a reader finds the next frame by adding the picture size to the end of those
// words.
Bytes encodeImp(std::int32_t directions, std::int32_t interval, const std::array<std::int32_t, 5>& headerWords,
                const std::vector<ImpFrame>& frames)
{
    Bytes out = signatureBytes("IMG File Ver1.0");
    appendWord(out, static_cast<std::int32_t>(frames.size()));
    appendWord(out, directions);
    appendWord(out, interval);
    for (std::int32_t word : headerWords) {
        appendWord(out, word);
    }
    for (const ImpFrame& frame : frames) {
        appendWord(out, static_cast<std::int32_t>(frame.picture.size()));
        appendWord(out, frame.offsetX);
        appendWord(out, frame.offsetY);
        appendWord(out, frame.reserved);
        out.insert(out.end(), frame.picture.begin(), frame.picture.end());
    }
    return out;
}

namespace {

// A small deterministic hash for test pictures.
std::uint32_t mix(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Calls pick once per pixel, row by row, with a hash that depends only on seed, row and x / 5.
// Five neighbouring pixels thus share a value, which gives the encoders runs to work on.
template <typename Pick>
SpriteFrame makeFrame(std::int32_t width, std::int32_t height, int seed, Pick pick)
{
    SpriteFrame frame{width, height, {}};
    frame.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Runs of similar pixels, as drawn sprites have, with some noise.
            const std::uint32_t h = mix(static_cast<std::uint32_t>(seed * 7919 + y * 131 + x / 5));
            frame.pixels.push_back(pick(h, x, y));
        }
    }
    return frame;
}

std::uint32_t colourOf(std::uint32_t h)
{
    // With n from 0 to 47 the channels are 5n, 3n and n. The largest is 235, so none carries into
    // the next, and the colours stay well within a 256-entry palette.
    return ((h >> 8) % 48u) * 0x050301u;  // 48 colours across every frame
}

}  // namespace

SpriteFrame makeAsfFrame(std::int32_t width, std::int32_t height, int seed)
{
    return makeFrame(width, height, seed, [](std::uint32_t h, int, int) -> std::uint32_t {
        if (h % 4 == 0) {
            return 0;
        }
        // Partial alpha lies between 64 and 254, so a drawn pixel never turns transparent by
        // accident.
        const std::uint32_t alpha = h % 3 == 0 ? 255u : 64u + (h >> 24) % 191u;
        return alpha << 24 | colourOf(h);
    });
}

SpriteFrame makeMpcFrame(std::int32_t width, std::int32_t height, int seed)
{
    // The full alpha keeps even black different from 0, which mpcRuns treats as a skip.
    return makeFrame(width, height, seed,
                     [](std::uint32_t h, int, int) { return h % 4 == 0 ? 0u : 0xFF000000u | colourOf(h); });
}

SpriteFrame makeShadowFrame(std::int32_t width, std::int32_t height, int seed)
{
    return makeFrame(width, height, seed, [](std::uint32_t h, int, int) { return h % 3 == 0 ? 0u : 0x80000000u; });
}

}  // namespace SpriteFixtures
