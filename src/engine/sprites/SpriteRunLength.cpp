#include "engine/sprites/SpriteRunLength.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kParkedRow = std::numeric_limits<std::int32_t>::max();

// Pixels a frame of this size holds; 0 when either side is not positive.
std::int64_t frameArea(std::int32_t width, std::int32_t height)
{
    return width >= 1 && height >= 1 ? std::int64_t{width} * height : 0;
}

// The cursor's offset into the pixel buffer, or `area` when it lies outside
// the frame (below the last row, or parked).
std::int64_t linearPosition(const RleCursor& cursor, std::int32_t width, std::int32_t height, std::int64_t area)
{
    if (cursor.y < 0 || cursor.y >= height || cursor.x < 0 || cursor.x >= width) {
        return area;
    }
    return std::int64_t{cursor.y} * width + cursor.x;
}

// How many of `count` pixels from `position` land inside the frame: rows are
// contiguous, so the in-frame part of a run is one span.
std::int64_t pixelsInside(std::int64_t position, std::int64_t area, std::int64_t count)
{
    return position < area ? std::min(count, area - position) : 0;
}

// Skips `count` pixels from the cursor, clearing the ones inside the frame.
// Clearing as the runs pass, instead of before decoding, keeps a frame to
// one pass over its pixels; finishFrame clears what no run reached.
void skipPixels(RleCursor& cursor, std::int32_t width, std::int32_t height, std::int64_t area, std::int64_t count,
                std::span<std::uint32_t> pixels)
{
    const std::int64_t position = linearPosition(cursor, width, height, area);
    const std::int64_t inside = pixelsInside(position, area, count);
    if (inside > 0) {
        std::fill_n(pixels.data() + position, inside, 0u);
    }
    cursor.advance(width, count);
}

void finishFrame(const RleCursor& cursor, std::int32_t width, std::int32_t height, std::int64_t area,
                 std::span<std::uint32_t> pixels)
{
    const std::int64_t position = linearPosition(cursor, width, height, area);
    std::fill(pixels.begin() + position, pixels.end(), 0u);
}

}  // namespace

void RleCursor::advance(std::int32_t width, std::int64_t k)
{
    if (width <= 0) {
        return;
    }
    // Within the row (the common case) no division is needed.
    if (k >= 0 && k < std::int64_t{width} - x) {
        x += static_cast<std::int32_t>(k);
        return;
    }
    const std::int64_t target = std::int64_t{y} * width + x + k;
    if (target > std::numeric_limits<std::int32_t>::max()) {
        y = static_cast<std::int32_t>(kParkedRow);
        x = 0;
        return;
    }
    y = static_cast<std::int32_t>(target / width);
    x = static_cast<std::int32_t>(target % width);
}

SpritePalette::SpritePalette(const std::uint8_t* entries, std::int32_t count)
    : count_(entries == nullptr ? 0 : std::clamp(count, 0, 256))
{
    for (std::int32_t i = 0; i < count_; ++i) {
        const std::uint8_t* entry = entries + 4 * i;
        const std::uint32_t colour = std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 8 |
                                     std::uint32_t{entry[2]} << 16;
        colours_[static_cast<std::size_t>(i)] = colour;
        masks_[static_cast<std::size_t>(i)] = 0xFFFFFFFFu;
        opaque_[static_cast<std::size_t>(i)] = colour | 0xFF000000u;
    }
}

bool decodeAsfFrame(std::span<const std::uint8_t> runs, std::int32_t width, std::int32_t height,
                    const SpritePalette& palette, std::span<std::uint32_t> pixels)
{
    const std::int64_t area = frameArea(width, height);
    if (pixels.size() < static_cast<std::uint64_t>(area)) {
        return false;
    }
    RleCursor cursor;
    const std::size_t length = runs.size();
    std::size_t i = 0;
    while (length >= 2 && i <= length - 2) {
        const std::uint8_t count = runs[i];
        const std::uint32_t alpha = runs[i + 1];
        i += 2;
        if (alpha == 0) {
            skipPixels(cursor, width, height, area, count, pixels);
            continue;
        }
        if (length - i < count) {
            return false;
        }
        const std::int64_t position = linearPosition(cursor, width, height, area);
        const std::int64_t inside = pixelsInside(position, area, count);
        if (inside > 0) {
            std::uint32_t* out = pixels.data() + position;
            const std::uint8_t* indexes = runs.data() + i;
            if (alpha == 255) {  // most runs: one table look-up per pixel
                for (std::int64_t j = 0; j < inside; ++j) {
                    out[j] = palette.opaque(indexes[j]);
                }
            } else {
                for (std::int64_t j = 0; j < inside; ++j) {
                    out[j] = palette.withAlpha(indexes[j], alpha);
                }
            }
        }
        cursor.advance(width, count);
        i += count;
    }
    finishFrame(cursor, width, height, area, pixels);
    return true;  // a final odd byte is ignored
}

bool decodeMpcFrame(std::span<const std::uint8_t> runs, std::int32_t width, std::int32_t height,
                    const SpritePalette& palette, std::span<std::uint32_t> pixels)
{
    const std::int64_t area = frameArea(width, height);
    if (pixels.size() < static_cast<std::uint64_t>(area)) {
        return false;
    }
    RleCursor cursor;
    const std::size_t length = runs.size();
    std::size_t i = 0;
    std::int64_t pending = 0;
    while (i < length && cursor.y < height) {
        if (pending > 0) {
            // The next bytes are indexes: take as many as the run, the data
            // and the frame (whose last pixel ends the decoding) allow, in one go.
            const std::int64_t position = linearPosition(cursor, width, height, area);
            std::int64_t count = std::min(pending, static_cast<std::int64_t>(length - i));
            if (position < area) {
                count = std::min(count, area - position);
                std::uint32_t* out = pixels.data() + position;
                const std::uint8_t* indexes = runs.data() + i;
                for (std::int64_t j = 0; j < count; ++j) {
                    out[j] = palette.opaque(indexes[j]);
                }
            }
            i += static_cast<std::size_t>(count);
            pending -= count;
            cursor.advance(width, count);
            continue;
        }
        const std::uint8_t code = runs[i++];
        if (code > 128) {
            skipPixels(cursor, width, height, area, code - 128, pixels);
        } else {
            pending = code;
        }
    }
    finishFrame(cursor, width, height, area, pixels);
    return pending == 0;
}

void decodeShdFrame(std::span<const std::uint8_t> runs, std::int32_t width, std::int32_t height,
                    std::span<std::uint32_t> pixels)
{
    const std::int64_t area = frameArea(width, height);
    if (pixels.size() < static_cast<std::uint64_t>(area)) {
        return;
    }
    RleCursor cursor;
    for (std::size_t i = 0; i < runs.size() && cursor.y < height; ++i) {
        const std::uint8_t code = runs[i];
        if (code > 128) {
            skipPixels(cursor, width, height, area, code - 128, pixels);
            continue;
        }
        const std::int64_t position = linearPosition(cursor, width, height, area);
        const std::int64_t inside = pixelsInside(position, area, code);
        if (inside > 0) {
            std::fill_n(pixels.data() + position, inside, kShadowPixel);
        }
        cursor.advance(width, code);
    }
    finishFrame(cursor, width, height, area, pixels);
}
