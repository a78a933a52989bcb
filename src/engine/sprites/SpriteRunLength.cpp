#include "engine/sprites/SpriteRunLength.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::int64_t kParkedRow = std::numeric_limits<std::int32_t>::max();

// Pixels a frame of this size holds; 0 when either side is not positive.
std::int64_t frameArea(std::int32_t width, std::int32_t height)
{
    return width >= 1 && height >= 1 ? std::int64_t{width} * height : 0;
}

// Clears `count` pixels. Kept out of line: inlined, the compiler knows a
// run holds at most 255 pixels and clears them with a string instruction
// that costs more to start than the library's vector stores take in all.
[[gnu::noinline]] void clearPixels(std::uint32_t* out, std::int64_t count)
{
    std::memset(out, 0, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
}

// The fill position of one frame as an offset into its pixels, row after
// row: the cursor's row and column in one number, so that a run costs an
// addition and one comparison instead of a row-and-column walk. Runs only
// move it forward, and once it reaches the frame's area every later run
// writes nothing (a cursor parked below the frame). Counts are at most 255
// per run byte, so it cannot overflow for any buffer that fits in memory.
class FrameFill {
public:
    FrameFill(std::int64_t area, std::uint32_t* pixels) : area_(area), pixels_(pixels) {}

    bool insideFrame() const { return position_ < area_; }
    // Whether `count` pixels from the fill position lie inside the frame.
    bool hasRoom(std::int64_t count) const { return count <= area_ - position_; }
    // How many of the next `count` pixels land inside the frame: rows are
    // contiguous, so the in-frame part of a run is one span.
    std::int64_t inside(std::int64_t count) const
    {
        return position_ < area_ ? std::min(count, area_ - position_) : 0;
    }
    std::uint32_t* at() const { return pixels_ + position_; }
    void advance(std::int64_t count) { position_ += count; }

    // Skips `count` pixels, clearing the ones inside the frame. Clearing as
    // the runs pass, instead of before decoding, keeps a frame to one pass
    // over its pixels; finish clears what no run reached.
    void skip(std::int64_t count)
    {
        const std::int64_t n = inside(count);
        if (n > 0) {
            clearPixels(at(), n);
        }
        position_ += count;
    }

    void finish() const
    {
        if (position_ < area_) {
            clearPixels(at(), area_ - position_);
        }
    }

private:
    std::int64_t area_;
    std::uint32_t* pixels_;
    std::int64_t position_ = 0;
};

// Palette expansion of one index run, four pixels a step: the look-ups are
// independent, so the loads overlap instead of waiting on each other. A run
// that is no multiple of four ends with a step over its last four pixels,
// writing some of them twice, instead of a loop over one to three pixels
// whose exit is hard to predict. Runs of fewer than four pixels go one by one.
void expandFourAtATime(const std::uint8_t* indexes, std::int64_t count, const SpritePalette& palette,
                       std::uint32_t alpha, std::uint32_t* out)
{
    if (count < 4) {
        for (std::int64_t j = 0; j < count; ++j) {
            out[j] = palette.withAlpha(indexes[j], alpha);
        }
        return;
    }
    auto step = [&](std::int64_t j) {
        const std::uint32_t a = palette.withAlpha(indexes[j], alpha);
        const std::uint32_t b = palette.withAlpha(indexes[j + 1], alpha);
        const std::uint32_t c = palette.withAlpha(indexes[j + 2], alpha);
        const std::uint32_t d = palette.withAlpha(indexes[j + 3], alpha);
        out[j] = a;
        out[j + 1] = b;
        out[j + 2] = c;
        out[j + 3] = d;
    };
    std::int64_t j = 0;
    for (; j + 4 <= count; j += 4) {
        step(j);
    }
    if (j < count) {
        step(count - 4);
    }
}

constexpr std::int64_t kShortRun = 4;

// One to four pixels by four look-ups and stores: the k-th goes to pixel
// min(k, count - 1), so a shorter run writes its last pixel more than once
// and nothing past it.
void expandShortRun(const std::uint8_t* indexes, std::int64_t count, const SpritePalette& palette,
                    std::uint32_t alpha, std::uint32_t* out)
{
    const std::int64_t last = count - 1;
    const std::int64_t second = std::min<std::int64_t>(1, last);
    const std::int64_t third = std::min<std::int64_t>(2, last);
    const std::uint32_t a = palette.withAlpha(indexes[0], alpha);
    const std::uint32_t b = palette.withAlpha(indexes[second], alpha);
    const std::uint32_t c = palette.withAlpha(indexes[third], alpha);
    const std::uint32_t d = palette.withAlpha(indexes[last], alpha);
    out[0] = a;
    out[second] = b;
    out[third] = c;
    out[last] = d;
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
{
    tables_.count = entries == nullptr ? 0 : std::clamp(count, 0, 256);
    for (std::int32_t i = 0; i < tables_.count; ++i) {
        const std::uint8_t* entry = entries + 4 * i;
        const std::uint32_t colour = std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 8 |
                                     std::uint32_t{entry[2]} << 16;
        tables_.opaque[static_cast<std::size_t>(i)] = colour | 0xFF000000u;
        for (int channel = 0; channel < 3; ++channel) {
            tables_.channel[channel][i] = entry[channel];
        }
    }
}

bool decodeAsfFrame(std::span<const std::uint8_t> runs, std::int32_t width, std::int32_t height,
                    const SpritePalette& palette, std::span<std::uint32_t> pixels)
{
    const std::int64_t area = frameArea(width, height);
    if (pixels.size() < static_cast<std::uint64_t>(area)) {
        return false;
    }
    if (area > 0 && wideExpansionAvailable()) {
        return decodeAsfRunsWide(runs.data(), runs.size(), area, palette.tables(), pixels.data());
    }
    FrameFill fill(area, pixels.data());
    const std::uint8_t* data = runs.data();
    const std::size_t length = runs.size();
    std::size_t i = 0;
    // Transparent runs in a row (a row's right edge and the next one's
    // left) are cleared as one span.
    std::int64_t skipped = 0;
    while (length >= 2 && i <= length - 2) {
        const std::uint8_t count = data[i];
        const std::uint32_t alpha = data[i + 1];
        i += 2;
        if (alpha == 0) {
            skipped += count;
            continue;
        }
        if (skipped > 0) {
            fill.skip(skipped);
            skipped = 0;
        }
        if (length - i < count) {
            return false;
        }
        if (count >= 1 && count <= kShortRun && fill.hasRoom(count)) {
            // A short run (a figure's soft edge) in one step without a loop,
            // whose exit after one to three pixels is hard to predict.
            expandShortRun(data + i, count, palette, alpha, fill.at());
            fill.advance(count);
            i += count;
            continue;
        }
        if (const std::int64_t inside = fill.inside(count); inside > 0) {
            expandFourAtATime(data + i, inside, palette, alpha, fill.at());
        }
        fill.advance(count);
        i += count;
    }
    fill.skip(skipped);
    fill.finish();
    return true;  // a final odd byte is ignored
}

bool decodeMpcFrame(std::span<const std::uint8_t> runs, std::int32_t width, std::int32_t height,
                    const SpritePalette& palette, std::span<std::uint32_t> pixels)
{
    const std::int64_t area = frameArea(width, height);
    if (pixels.size() < static_cast<std::uint64_t>(area)) {
        return false;
    }
    if (area > 0 && wideExpansionAvailable()) {
        return decodeMpcRunsWide(runs.data(), runs.size(), area, palette.tables(), pixels.data());
    }
    // Decoding stops once the last row is full. A frame without width never
    // moves on, so then only its height decides.
    const bool rowsWithoutWidth = width < 1 && height > 0;
    FrameFill fill(area, pixels.data());
    const std::uint8_t* data = runs.data();
    const std::size_t length = runs.size();
    std::size_t i = 0;
    std::int64_t pending = 0;
    while (i < length && (fill.insideFrame() || rowsWithoutWidth)) {
        if (pending > 0) {
            // The next bytes are indexes: take as many as the run, the data
            // and the frame (whose last pixel ends the decoding) allow, in one go.
            std::int64_t count = std::min(pending, static_cast<std::int64_t>(length - i));
            if (fill.insideFrame()) {
                count = fill.inside(count);
                expandFourAtATime(data + i, count, palette, 0xFF, fill.at());
            }
            i += static_cast<std::size_t>(count);
            pending -= count;
            fill.advance(count);
            continue;
        }
        const std::uint8_t code = data[i++];
        if (code > 128) {
            fill.skip(code - 128);
        } else {
            pending = code;
        }
    }
    fill.finish();
    return pending == 0;
}

void decodeShdFrame(std::span<const std::uint8_t> runs, std::int32_t width, std::int32_t height,
                    std::span<std::uint32_t> pixels)
{
    const std::int64_t area = frameArea(width, height);
    if (pixels.size() < static_cast<std::uint64_t>(area)) {
        return;
    }
    const bool rowsWithoutWidth = width < 1 && height > 0;
    FrameFill fill(area, pixels.data());
    for (std::size_t i = 0; i < runs.size() && (fill.insideFrame() || rowsWithoutWidth); ++i) {
        const std::uint8_t code = runs[i];
        if (code > 128) {
            fill.skip(code - 128);
            continue;
        }
        if (const std::int64_t inside = fill.inside(code); inside > 0) {
            std::fill_n(fill.at(), inside, kShadowPixel);
        }
        fill.advance(code);
    }
    fill.finish();
}
