// The engine's fonts and text: sources from a file and from memory, one
// font per size, retries, the fallback font, bitmap fonts scaled to size,
// measurements, the alpha applied once, and the fonts' part of teardown.
#include "engine/core/EngineBase.h"
#include "engine/text/GlyphScaling.h"

#include "EngineImageFixture.h"
#include "FontTestSupport.h"
#include "TempDir.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// These tests drive the engine's text calls against real font files and a small generated bitmap
// font. A test names a font source with setFontFile or setFontData, and getFont, measureText,
// renderText and drawText then work from that source, so setting a new one in mid-test changes
// what later calls use. Pictures are compared by their ink, the pixels left once the transparent
// border is cut away. The fixture supplies the engine, pixel reading and a temporary folder for
// fonts that are written during a test.
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The smallest part of an image holding every pixel with alpha, row by row.
std::vector<std::uint32_t> inkOf(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    // The box starts inside out, with left and top past the far edges and right and bottom at -1.
    // If no pixel has alpha it stays that way, the copying loops below do not run, and the result
    // is empty.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[std::size_t(y * width + x)] >> 24) {
                // Each inked pixel widens the box just enough to hold it. The edges are inclusive,
                // which is why the loops below run up to and including right and bottom.
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The result carries no width, so two inks are equal when their pixels match in row order; the
    // position inside the image no longer counts.
    std::vector<std::uint32_t> ink;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ink.push_back(pixels[std::size_t(y * width + x)]);
    return ink;
}

class EngineTextTest : public EngineTest::EngineImageTest {
protected:
    // Hands the Latin font over as bytes. Without a fallback path the engine gets an empty buffer
    // and size 0, so a fallback from an earlier call does not carry over into the next comparison.
    void useLatinFromMemory(const char* fallbackPath = nullptr)
    {
        int size = 0;
        FileBuffer primary = FontTest::fontBuffer(FontTest::kLatinFont, size);
        int fallbackSize = 0;
        FileBuffer fallback = fallbackPath ? FontTest::fontBuffer(fallbackPath, fallbackSize) : FileBuffer();
        engine.setFontData(std::move(primary), size, std::move(fallback), fallbackSize);
    }

    // The ink of `text` rendered opaque white at `size`.
    std::vector<std::uint32_t> inkOfText(const char* text, int size)
    {
        // An image whose size cannot be read gives an empty vector, the same as blank text. A test
        // that uses the result as its reference must first check that it is not empty.
        const Image image = engine.renderText(text, size, kOpaqueWhite);
        int width = 0;
        int height = 0;
        if (!engine.getImageSize(image, width, height))
            return {};
        return inkOf(pixelsOf(image), width, height);
    }

    TestSupport::TempDir folder;
};

TEST_F(EngineTextTest, FileAndMemorySourcesMeasureAlikeAndOpenOncePerSize)
{
    engine.setFontFile(FontTest::kLatinFont);
    int fileWidth = 0;
    int fileHeight = 0;
    ASSERT_TRUE(engine.measureText("Hello", 20, fileWidth, fileHeight));
    EXPECT_GT(fileWidth, 0);
    EXPECT_GT(fileHeight, 0);

    // The same font from the other source: the sizes measured from the file are the expected
    // values here.
    useLatinFromMemory();
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.measureText("Hello", 20, width, height));
    EXPECT_EQ(width, fileWidth);
    EXPECT_EQ(height, fileHeight);

    TTF_Font* font = engine.getFont(20);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(engine.getFont(20), font);  // kept, not opened again
    ASSERT_TRUE(engine.measureText("Another text", 20, width, height));
    EXPECT_EQ(engine.getFont(20), font);
    EXPECT_NE(engine.getFont(21), font);

    // Width and height still hold the measurements of "Another text", so the zeros below show that
    // a refused size overwrites them instead of leaving old values behind.
    for (int size : {0, -4}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(engine.getFont(size), nullptr);
        EXPECT_FALSE(engine.measureText("Hello", size, width, height));
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_FALSE(engine.renderText("Hello", size, kOpaqueWhite));
    }
}

TEST_F(EngineTextTest, AFontThatDidNotOpenIsTriedAgain)
{
    const std::filesystem::path path = folder / "late.ttf";
    // Capturing has to start before setFontFile, because the message about the absent file comes
    // out of that call and not out of getFont.
    CaptureStderr();
    engine.setFontFile(path.string());
    EXPECT_NE(GetCapturedStderr().find("]:there is no fontData\n"), std::string::npos);
    EXPECT_EQ(engine.getFont(18), nullptr);

    // The file now appears under the path already set. No second setFontFile is made, so getFont
    // itself has to go back to the source after its earlier failure.
    std::filesystem::copy_file(FontTest::kLatinFont, path);
    EXPECT_NE(engine.getFont(18), nullptr);
}

TEST_F(EngineTextTest, FontDataWithoutBytesLeavesTheFontInPlace)
{
    useLatinFromMemory();
    TTF_Font* font = engine.getFont(16);
    ASSERT_NE(font, nullptr);
    int size = 0;
    engine.setFontData(nullptr, 100, FontTest::fontBuffer(FontTest::kCjkFont, size), size);
    engine.setFontData(FontTest::fontBuffer(FontTest::kCjkFont, size), 0, nullptr, 0);
    // An unchanged pointer means neither call replaced the source: one brought a size but no
    // primary buffer, the other a buffer with size 0.
    EXPECT_EQ(engine.getFont(16), font);
}

TEST_F(EngineTextTest, EmptyTextMeasuresZeroWideAndOneLineHigh)
{
    engine.setFontFile(FontTest::kLatinFont);
    // Both start at -1, so a width of 0 can only come from the call.
    int width = -1;
    int height = -1;
    ASSERT_TRUE(engine.measureText("", 24, width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, TTF_GetFontHeight(engine.getFont(24)));

    engine.setFontFile(FontTest::writeBitmapFont(folder.path()));
    ASSERT_TRUE(engine.measureText("", 24, width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 24);  // the size asked for, not the strike's 12
}

TEST_F(EngineTextTest, ABitmapFontOfHeight12AtSize24DoublesWithNearestNeighbour)
{
    engine.setFontFile(FontTest::writeBitmapFont(folder.path()));
    TTF_Font* font = engine.getFont(24);
    ASSERT_NE(font, nullptr);
    // The opened bitmap font keeps its height of 12 although 24 was asked for. Scaling therefore
    // belongs to measuring and drawing, and the font's own metrics must not be taken as the final
    // size.
    ASSERT_FALSE(TTF_FontIsScalable(font));
    ASSERT_EQ(TTF_GetFontHeight(font), FontTest::kBitmapFontHeight);

    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.measureText("abc", 12, width, height));
    int doubledWidth = 0;
    int doubledHeight = 0;
    ASSERT_TRUE(engine.measureText("abc", 24, doubledWidth, doubledHeight));
    EXPECT_EQ(height, 12);
    EXPECT_EQ(doubledWidth, 2 * width);
    EXPECT_EQ(doubledHeight, 2 * height);
    int oddWidth = 0;
    int oddHeight = 0;
    ASSERT_TRUE(engine.measureText("abc", 17, oddWidth, oddHeight));
    EXPECT_EQ(oddHeight, 17);
    // Adding 6, half of 12, before the integer division rounds to the nearest pixel. A width of 24
    // gives (408 + 6) / 12 = 34.
    EXPECT_EQ(oddWidth, (17 * width + 6) / 12);  // rounded

    const Image small = engine.renderText("abc", 12, kOpaqueWhite);
    const Image large = engine.renderText("abc", 24, kOpaqueWhite);
    int smallWidth = 0, smallHeight = 0, largeWidth = 0, largeHeight = 0;
    ASSERT_TRUE(engine.getImageSize(small, smallWidth, smallHeight));
    ASSERT_TRUE(engine.getImageSize(large, largeWidth, largeHeight));
    EXPECT_EQ(smallHeight, 12);
    ASSERT_EQ(largeWidth, 2 * smallWidth);
    ASSERT_EQ(largeHeight, 2 * smallHeight);
    // Starts at the mode that is not expected, so the nearest mode has to be read from the
    // texture.
    SDL_ScaleMode mode = SDL_SCALEMODE_LINEAR;
    ASSERT_TRUE(SDL_GetTextureScaleMode(large.get(), &mode));
    EXPECT_EQ(mode, SDL_SCALEMODE_NEAREST);

    // Every pixel of the large text is the small text's pixel it came from.
    const std::vector<std::uint32_t> smallPixels = pixelsOf(small);
    const std::vector<std::uint32_t> largePixels = pixelsOf(large);
    // Two blank images would also match pixel for pixel, so the small text must have ink before
    // the comparison means anything.
    ASSERT_FALSE(inkOf(smallPixels, smallWidth, smallHeight).empty());
    int mismatches = 0;
    // Halving the coordinates finds the source pixel: (5, 3) in the large text comes from (2, 1)
    // in the small one. Smoothing would show up as mismatches along the glyph edges.
    for (int y = 0; y < largeHeight; ++y)
        for (int x = 0; x < largeWidth; ++x)
            mismatches += largePixels[std::size_t(y * largeWidth + x)] !=
                          smallPixels[std::size_t((y / 2) * smallWidth + x / 2)];
    EXPECT_EQ(mismatches, 0);
}

TEST_F(EngineTextTest, TheFallbackFontDrawsTheGlyphsThePrimaryLacks)
{
    engine.setFontFile(FontTest::kCjkFont);
    // The reference: the glyph drawn with the CJK font as primary. The Latin font alone must
    // differ from it, and the Latin font with the CJK fallback must equal it.
    const std::vector<std::uint32_t> cjkGlyph = inkOfText(FontTest::kCjkText, 32);
    ASSERT_FALSE(cjkGlyph.empty());

    useLatinFromMemory();
    const std::vector<std::uint32_t> missingGlyph = inkOfText(FontTest::kCjkText, 32);
    EXPECT_NE(missingGlyph, cjkGlyph);

    useLatinFromMemory(FontTest::kCjkFont);
    EXPECT_EQ(inkOfText(FontTest::kCjkText, 32), cjkGlyph);
    // The primary's own glyphs stay its own.
    const std::vector<std::uint32_t> latinWithFallback = inkOfText("A", 32);
    useLatinFromMemory();
    EXPECT_EQ(inkOfText("A", 32), latinWithFallback);
}

// A fault once squared the alpha: the renderer got it in the colour and the
// image as its alpha modulation, so alpha 128 drew at a quarter.
TEST_F(EngineTextTest, TextAlphaIsAppliedOnce)
{
    engine.setFontFile(FontTest::kLatinFont);
    const char* block = "\xE2\x96\x88";  // a full block: solid ink inside
    // The colour is ARGB: alpha 0x80, or 128, with full red.
    const Image image = engine.renderText(block, 48, 0x80FF0000u);
    ASSERT_TRUE(image);
    Uint8 alpha = 0;
    ASSERT_TRUE(SDL_GetTextureAlphaMod(image.get(), &alpha));
    EXPECT_EQ(alpha, 128);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    ASSERT_TRUE(SDL_GetTextureBlendMode(image.get(), &blend));
    EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);

    // Drawn over the transparent logical screen: red at half opacity.
    engine.drawText(block, 100, 100, 48, 0x80FF0000u);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(image, width, height));
    // Blending over transparent black scales red by the alpha once, 255 * 128 / 255 = 128, and
    // leaves alpha at 128. Applied twice, the alpha would bring red down to about 64.
    EXPECT_TRUE(EngineTest::colourNear(pixelAt(100 + width / 2, 100 + height / 2), 0x80800000u));
}

TEST_F(EngineTextTest, TeardownClosesTheFontsAndTheFontLibrary)
{
    useLatinFromMemory(FontTest::kCjkFont);
    ASSERT_NE(engine.getFont(20), nullptr);
    // The library must be running beforehand, or the zero checked after teardown would prove
    // nothing.
    ASSERT_GT(TTF_WasInit(), 0);
    // The second run tears down an engine that is already down, which must be just as quiet and
    // must not upset the library's count.
    for (int run = 0; run < 2; ++run) {
        CaptureStderr();
        engine.teardown();
        EXPECT_EQ(GetCapturedStderr().find("cached fonts are being destroyed"), std::string::npos);
        // TTF_WasInit gives the number of initialisations still open, so 0 means each one was
        // matched by a quit.
        EXPECT_EQ(TTF_WasInit(), 0);
    }
}

}  // namespace
