#include "engine/sprites/SpriteWideSteps.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VESKARA_WIDE_PALETTE 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>

namespace {
std::atomic<bool> wideExpansionAllowed{true};
}  // namespace

void allowWideExpansionForTesting(bool allowed)
{
    wideExpansionAllowed.store(allowed, std::memory_order_relaxed);
}

#if VESKARA_WIDE_PALETTE

#define VESKARA_WIDE_ISA "avx512f,avx512bw,avx512vbmi,bmi2"
#define VESKARA_WIDE_TARGET __attribute__((target(VESKARA_WIDE_ISA)))
// One attribute list: clang takes no standard attribute after a GNU one.
#define VESKARA_WIDE_INLINE __attribute__((target(VESKARA_WIDE_ISA), always_inline)) inline

namespace palette_wide_detail {

// The byte order the indexes are put in before the look-ups, so that the
// channel interleave below (which works inside 128-bit lanes) leaves the
// pixels in memory order: lane L's bytes 4q..4q+3 become pixels 16q+4L...
struct IndexOrder {
    alignas(64) std::uint8_t bytes[64];
    constexpr IndexOrder() : bytes{}
    {
        for (int lane = 0; lane < 4; ++lane) {
            for (int quarter = 0; quarter < 4; ++quarter) {
                for (int b = 0; b < 4; ++b) {
                    bytes[16 * lane + 4 * quarter + b] = static_cast<std::uint8_t>(16 * quarter + 4 * lane + b);
                }
            }
        }
    }
};
constexpr IndexOrder kIndexOrder{};

// The first n of sixteen pixels, n 0 to 16.
VESKARA_WIDE_INLINE __mmask16 firstPixels(std::int64_t n)
{
    return static_cast<__mmask16>((1u << n) - 1);
}

// The palette as the wide steps use it, loaded once per frame: the planes
// and the last index inside the palette stay in registers, where stores to
// the pixels cannot force them to be read again.
struct WidePalette {
    __m512i plane[3][4];  // blue, green, red; 64 entries a register
    __m512i lastIndex;    // past it a pixel's alpha is 0, as are its colours
    const std::uint32_t* opaque;
    bool empty;  // without entries every pixel stays transparent
};

VESKARA_WIDE_INLINE WidePalette loadPalette(const SpritePaletteTables& tables)
{
    WidePalette palette;
    for (int channel = 0; channel < 3; ++channel) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            palette.plane[channel][quarter] = _mm512_load_si512(tables.channel[channel] + 64 * quarter);
        }
    }
    palette.empty = tables.count == 0;
    palette.lastIndex = _mm512_set1_epi8(static_cast<char>(palette.empty ? 0 : tables.count - 1));
    palette.opaque = tables.opaque;
    return palette;
}

// One channel of 64 pixels: the low and high halves of the plane by the
// indexes' low seven bits, then the half their top bit picks.
VESKARA_WIDE_INLINE __m512i lookUpChannel(const __m512i (&plane)[4], __m512i indexes, __mmask64 high)
{
    const __m512i low = _mm512_permutex2var_epi8(plane[0], indexes, plane[1]);
    const __m512i upper = _mm512_permutex2var_epi8(plane[2], indexes, plane[3]);
    return _mm512_mask_blend_epi8(high, low, upper);
}

// Up to 64 pixels from as many indexes, more are neither read nor written;
// `count` 1 to 64, or more for a whole step. `alpha` holds the run's alpha
// in every byte.
VESKARA_WIDE_INLINE void expandStep(const std::uint8_t* indexes, std::int64_t count, const WidePalette& palette,
                                    __m512i alpha, std::uint32_t* out)
{
    // Bit k for index and pixel k.
    const std::uint64_t mask = _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(std::min<std::int64_t>(count, 64)));
    const __m512i raw = _mm512_maskz_loadu_epi8(mask, indexes);
    // The zero-masking form: the plain one trips GCC's uninitialised-value warning.
    const __m512i ordered = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, _mm512_load_si512(kIndexOrder.bytes), raw);
    const __mmask64 high = _mm512_movepi8_mask(ordered);
    const __m512i blue = lookUpChannel(palette.plane[0], ordered, high);
    const __m512i green = lookUpChannel(palette.plane[1], ordered, high);
    const __m512i red = lookUpChannel(palette.plane[2], ordered, high);
    const __m512i alphas = _mm512_maskz_mov_epi8(_mm512_cmple_epu8_mask(ordered, palette.lastIndex), alpha);
    const __m512i blueGreenLow = _mm512_unpacklo_epi8(blue, green);
    const __m512i blueGreenHigh = _mm512_unpackhi_epi8(blue, green);
    const __m512i redAlphaLow = _mm512_unpacklo_epi8(red, alphas);
    const __m512i redAlphaHigh = _mm512_unpackhi_epi8(red, alphas);
    _mm512_mask_storeu_epi32(out, static_cast<__mmask16>(mask), _mm512_unpacklo_epi16(blueGreenLow, redAlphaLow));
    _mm512_mask_storeu_epi32(out + 16, static_cast<__mmask16>(mask >> 16),
                             _mm512_unpackhi_epi16(blueGreenLow, redAlphaLow));
    _mm512_mask_storeu_epi32(out + 32, static_cast<__mmask16>(mask >> 32),
                             _mm512_unpacklo_epi16(blueGreenHigh, redAlphaHigh));
    _mm512_mask_storeu_epi32(out + 48, static_cast<__mmask16>(mask >> 48),
                             _mm512_unpackhi_epi16(blueGreenHigh, redAlphaHigh));
}

// One to four pixels by four look-ups and stores: the k-th goes to pixel
// min(k, count - 1), so a shorter run writes its last pixel more than once
// and nothing past it. Plain loads beat the wide step's fixed cost here.
VESKARA_WIDE_INLINE void expandTiny(const std::uint8_t* indexes, std::int64_t count, const WidePalette& palette,
                                    std::uint32_t alpha, std::uint32_t* out)
{
    const std::uint32_t keep = alpha << 24 | 0x00FFFFFFu;
    const std::int64_t last = count - 1;
    const std::int64_t second = std::min<std::int64_t>(1, last);
    const std::int64_t third = std::min<std::int64_t>(2, last);
    const std::uint32_t a = palette.opaque[indexes[0]] & keep;
    const std::uint32_t b = palette.opaque[indexes[second]] & keep;
    const std::uint32_t c = palette.opaque[indexes[third]] & keep;
    const std::uint32_t d = palette.opaque[indexes[last]] & keep;
    out[0] = a;
    out[second] = b;
    out[third] = c;
    out[last] = d;
}

// `count` pixels, at least 1, from as many indexes.
VESKARA_WIDE_INLINE void expandRun(const std::uint8_t* indexes, std::int64_t count, const WidePalette& palette,
                                   std::uint32_t alpha, std::uint32_t* out)
{
    if (count <= 4) {
        expandTiny(indexes, count, palette, alpha, out);
        return;
    }
    const __m512i alphas = _mm512_set1_epi8(static_cast<char>(palette.empty ? 0 : alpha));
    for (std::int64_t j = 0; j < count; j += 64) {
        expandStep(indexes + j, count - j, palette, alphas, out + j);
    }
}

// Clears `count` pixels, at least 1. Spans of sixteen pixels and more take
// whole stores, overlapping where the span is no multiple of sixteen, in a
// fixed number for each size class: a loop's exit after a varying number of
// stores is hard to predict, and most spans (a row's transparent right edge
// and the next row's left) are 64 to 128 pixels.
VESKARA_WIDE_INLINE void clearSpan(std::uint32_t* out, std::int64_t count)
{
    // A zero the compiler cannot see through: a loop of known zero stores
    // would become a call to memset, which costs more than the loop.
    __m512i zero;
    asm("vpxord %0, %0, %0" : "=v"(zero));
    if (count < 16) {
        _mm512_mask_storeu_epi32(out, firstPixels(count), zero);
        return;
    }
    std::uint32_t* const end = out + count;
    if (count <= 32) {
        _mm512_storeu_si512(out, zero);
        _mm512_storeu_si512(end - 16, zero);
        return;
    }
    if (count <= 64) {
        _mm512_storeu_si512(out, zero);
        _mm512_storeu_si512(out + 16, zero);
        _mm512_storeu_si512(end - 32, zero);
        _mm512_storeu_si512(end - 16, zero);
        return;
    }
    // The first 64 pixels, whatever lies between, then the last 64.
    for (int k = 0; k < 4; ++k) {
        _mm512_storeu_si512(out + 16 * k, zero);
    }
    for (std::uint32_t* middle = out + 64; middle < end - 64; middle += 16) {
        _mm512_storeu_si512(middle, zero);
    }
    for (int k = 4; k >= 1; --k) {
        _mm512_storeu_si512(end - 16 * k, zero);
    }
}

// The fill position of a frame, as in SpriteRunLength.cpp: an offset that
// only moves forward, writing nothing once at or past the frame's area.
struct WideFill {
    std::int64_t area;
    std::uint32_t* pixels;
    std::int64_t position = 0;

    // Pixels of the next `count` inside the frame.
    VESKARA_WIDE_INLINE std::int64_t inside(std::int64_t count) const
    {
        return position < area ? std::min(count, area - position) : 0;
    }
    VESKARA_WIDE_INLINE void skip(std::int64_t count)
    {
        if (const std::int64_t n = inside(count); n > 0) {
            clearSpan(pixels + position, n);
        }
        position += count;
    }
    // Clears what no run reached.
    VESKARA_WIDE_INLINE void finish()
    {
        if (position < area) {
            clearSpan(pixels + position, area - position);
        }
    }
};

VESKARA_WIDE_TARGET bool decodeAsf(const std::uint8_t* data, std::size_t length, std::int64_t area,
                                   const SpritePaletteTables& tables, std::uint32_t* pixels)
{
    const WidePalette palette = loadPalette(tables);
    WideFill fill{area, pixels};
    std::size_t i = 0;
    // A row's transparent runs (its right edge and the next row's left)
    // are cleared as one span.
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
            if (fill.position + skipped <= area) {
                clearSpan(pixels + fill.position, skipped);
                fill.position += skipped;
            } else {
                fill.skip(skipped);
            }
            skipped = 0;
        }
        if (length - i < count) {
            return false;
        }
        if (fill.position + count <= area) {
            if (count > 0) {
                expandRun(data + i, count, palette, alpha, pixels + fill.position);
            }
        } else if (const std::int64_t n = fill.inside(count); n > 0) {
            expandRun(data + i, n, palette, alpha, pixels + fill.position);
        }
        fill.position += count;
        i += count;
    }
    fill.finish();  // the skipped pixels too
    return true;  // a final odd byte is ignored
}

VESKARA_WIDE_TARGET bool decodeMpc(const std::uint8_t* data, std::size_t length, std::int64_t area,
                                   const SpritePaletteTables& tables, std::uint32_t* pixels)
{
    const WidePalette palette = loadPalette(tables);
    WideFill fill{area, pixels};
    std::size_t i = 0;
    // Transparent runs in a row are cleared as one span; decoding stops once
    // the fill, the skipped pixels included, reaches the frame's end.
    std::int64_t skipped = 0;
    std::int64_t pending = 0;
    while (i < length && fill.position + skipped < area) {
        const std::uint8_t code = data[i++];
        if (code > 128) {
            skipped += code - 128;
            continue;
        }
        if (skipped > 0) {
            fill.skip(skipped);
            skipped = 0;
        }
        // The indexes the data and the frame (whose last pixel ends the
        // decoding) leave of the run; one cut short fails the frame.
        const std::int64_t n =
            std::min({std::int64_t{code}, static_cast<std::int64_t>(length - i), area - fill.position});
        if (n > 0) {
            expandRun(data + i, n, palette, 0xFF, pixels + fill.position);
        }
        i += static_cast<std::size_t>(n);
        fill.position += n;
        pending = code - n;
    }
    fill.finish();  // the skipped pixels too
    return pending == 0;
}

}  // namespace palette_wide_detail

bool wideExpansionAvailable()
{
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
    }();
    return available && wideExpansionAllowed.load(std::memory_order_relaxed);
}

bool decodeAsfRunsWide(const std::uint8_t* runs, std::size_t length, std::int64_t area,
                       const SpritePaletteTables& palette, std::uint32_t* pixels)
{
    return palette_wide_detail::decodeAsf(runs, length, area, palette, pixels);
}

bool decodeMpcRunsWide(const std::uint8_t* runs, std::size_t length, std::int64_t area,
                       const SpritePaletteTables& palette, std::uint32_t* pixels)
{
    return palette_wide_detail::decodeMpc(runs, length, area, palette, pixels);
}

#else

bool wideExpansionAvailable()
{
    return false;
}

bool decodeAsfRunsWide(const std::uint8_t*, std::size_t, std::int64_t, const SpritePaletteTables&, std::uint32_t*)
{
    return false;
}

bool decodeMpcRunsWide(const std::uint8_t*, std::size_t, std::int64_t, const SpritePaletteTables&, std::uint32_t*)
{
    return false;
}

#endif
