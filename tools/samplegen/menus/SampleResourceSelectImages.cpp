/*
 * Paints the selection scene's pictures pixel by pixel and hands them to encodeSamplePng. Each
 * painter fills a row-by-row buffer of opaque pixels, and sampleResourceSelectImageFiles pairs the
 * results with their paths.
 */
#include "SampleResourceSelectImages.h"

#include "SampleControllerHelp.h"

#include <cstddef>

namespace SampleGen {

namespace {

// Expects the top byte of `rgb` to be free, as it is OR-ed over.
std::uint32_t opaque(std::uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

// One channel of a top-to-bottom fade, row `row` of `rows`.
std::uint32_t fadeChannel(std::uint32_t top, std::uint32_t bottom, int shift, int row, int rows)
{
    // Signed values are needed because a fade may go down. Multiplying before dividing keeps the
    // small steps: red goes from 42 to 18, so row 7 of 36 gives 42 + (-24 * 7) / 35 = 38. The
    // first and last rows hit both colours exactly; `rows` must be at least 2, or the division is
    // by zero.
    const int from = static_cast<int>((top >> shift) & 0xFFu);
    const int to = static_cast<int>((bottom >> shift) & 0xFFu);
    return static_cast<std::uint32_t>(from + (to - from) * row / (rows - 1)) << shift;
}

std::vector<std::uint8_t> backgroundPng()
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 36;
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
    for (int row = 0; row < kHeight; ++row) {
        std::uint32_t rgb = 0;
        // The three channels occupy separate bytes, so OR-ing them together builds the colour.
        for (const int shift : {0, 8, 16})
            rgb |= fadeChannel(kSampleSelectBackgroundTop, kSampleSelectBackgroundBottom, shift, row, kHeight);
        for (int column = 0; column < kWidth; ++column)
            pixels[std::size_t(row) * kWidth + std::size_t(column)] = opaque(rgb);
    }
    return encodeSamplePng(kWidth, kHeight, pixels);
}

// A card body with a one-pixel border of `border`.
std::vector<std::uint8_t> cardPng(std::uint32_t body, std::uint32_t border)
{
    constexpr int kWidth = 48;
    constexpr int kHeight = 16;
    // The body fills everything first, then the loop paints over the outermost pixels.
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight, opaque(body));
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth; ++column)
            if (row == 0 || column == 0 || row == kHeight - 1 || column == kWidth - 1)
                pixels[std::size_t(row) * kWidth + std::size_t(column)] = opaque(border);
    return encodeSamplePng(kWidth, kHeight, pixels);
}

}  // namespace

std::vector<SampleFile> sampleResourceSelectImageFiles()
{
    return {
        {kSampleSelectBackgroundPath, backgroundPng()},
        {kSampleSelectCardPath, cardPng(kSampleSelectCard, 0x705E42u)},
        {kSampleSelectCardSelectedPath, cardPng(kSampleSelectCardSelected, 0xE5C680u)},
    };
}

}  // namespace SampleGen
