#include "engine/sprites/SpriteWideSteps.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VESKARA_WIDE_PALETTE 1
#include <immintrin.h>
#endif

#include <algorithm>

#if VESKARA_WIDE_PALETTE

#define VESKARA_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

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

// One channel of 64 pixels: the low and high halves of the plane by the
// indexes' low seven bits, then the half their top bit picks.
VESKARA_WIDE_TARGET [[gnu::always_inline]] inline __m512i lookUpChannel(const std::uint8_t* plane, __m512i indexes, __mmask64 high)
{
    const __m512i low = _mm512_permutex2var_epi8(_mm512_load_si512(plane), indexes, _mm512_load_si512(plane + 64));
    const __m512i upper =
        _mm512_permutex2var_epi8(_mm512_load_si512(plane + 128), indexes, _mm512_load_si512(plane + 192));
    return _mm512_mask_blend_epi8(high, low, upper);
}

// Up to 64 pixels; `count` 1 to 64.
VESKARA_WIDE_TARGET [[gnu::always_inline]] inline void expandStep(const std::uint8_t* indexes, std::int64_t count,
                                           const SpritePalettePlanes& planes, __m512i alpha, std::uint32_t* out)
{
    const __mmask64 loadMask = count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
    const __m512i raw = _mm512_maskz_loadu_epi8(loadMask, indexes);
    const __m512i ordered = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, _mm512_load_si512(kIndexOrder.bytes), raw);
    const __mmask64 high = _mm512_movepi8_mask(ordered);
    const __m512i blue = lookUpChannel(planes.channel[0], ordered, high);
    const __m512i green = lookUpChannel(planes.channel[1], ordered, high);
    const __m512i red = lookUpChannel(planes.channel[2], ordered, high);
    const __m512i alphas = _mm512_and_si512(lookUpChannel(planes.channel[3], ordered, high), alpha);
    const __m512i blueGreenLow = _mm512_unpacklo_epi8(blue, green);
    const __m512i blueGreenHigh = _mm512_unpackhi_epi8(blue, green);
    const __m512i redAlphaLow = _mm512_unpacklo_epi8(red, alphas);
    const __m512i redAlphaHigh = _mm512_unpackhi_epi8(red, alphas);
    const __m512i words[4] = {
        _mm512_unpacklo_epi16(blueGreenLow, redAlphaLow), _mm512_unpackhi_epi16(blueGreenLow, redAlphaLow),
        _mm512_unpacklo_epi16(blueGreenHigh, redAlphaHigh), _mm512_unpackhi_epi16(blueGreenHigh, redAlphaHigh)};
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Pixels of this quarter still in the run, 0 to 16: a store mask
        // instead of a loop over the last pixels.
        const auto left = static_cast<unsigned>(std::clamp<std::int64_t>(count - 16 * quarter, 0, 16));
        _mm512_mask_storeu_epi32(out + 16 * quarter, static_cast<__mmask16>((1u << left) - 1), words[quarter]);
    }
}

VESKARA_WIDE_TARGET void expandAll(const std::uint8_t* indexes, std::int64_t count, const SpritePalettePlanes& planes,
                                   std::uint8_t alpha, std::uint32_t* out)
{
    const __m512i alphaBytes = _mm512_set1_epi8(static_cast<char>(alpha));
    for (std::int64_t j = 0; j < count; j += 64) {
        expandStep(indexes + j, count - j, planes, alphaBytes, out + j);
    }
}

}  // namespace palette_wide_detail

bool wideExpansionAvailable()
{
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
    }();
    return available;
}

void expandIndexesWide(const std::uint8_t* indexes, std::int64_t count, const SpritePalettePlanes& planes,
                       std::uint8_t alpha, std::uint32_t* out)
{
    palette_wide_detail::expandAll(indexes, count, planes, alpha, out);
}

#else

bool wideExpansionAvailable()
{
    return false;
}

void expandIndexesWide(const std::uint8_t*, std::int64_t, const SpritePalettePlanes&, std::uint8_t, std::uint32_t*)
{
}

#endif
