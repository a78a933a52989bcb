// The water-ripple distortion drawn into the logical screen and read back:
// neutral settings copy the picture unchanged, still margins are dimmed
// mirrored strips, waving margins leave the picture alone, ripples bend the
// inside of the picture but not its outline, and the image is always left
// at BLEND with alpha 255.
#include "EngineImageFixture.h"

#include <SDL3/SDL.h>

namespace {

using EngineTest::colourNear;
using EngineTest::EngineImageTest;
using EngineTest::kBlue;
using EngineTest::kClear;
using EngineTest::kGreen;
using EngineTest::kRed;

class RippleRendererTest : public EngineImageTest {
protected:
    // 64 x 48 pixels, each a different colour, with a green first column and
    // a blue last column so that the mirrored margins can be told apart.
    Image patternImage()
    {
        std::vector<std::uint32_t> pixels(64 * 48);
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                std::uint32_t argb = 0xFF000000u | std::uint32_t(x * 4) << 16 | std::uint32_t(y * 5) << 8 | 0x40u;
                if (x == 0)
                    argb = kGreen;
                if (x == 63)
                    argb = kBlue;
                pattern[std::size_t(y * 64 + x)] = argb;
                pixels[std::size_t(y * 64 + x)] = argb;
            }
        }
        return imageOf(pixels, 64, 48);
    }

    // Vertical stripes 4 pixels wide, red and blue, 128 x 128.
    Image stripedImage()
    {
        std::vector<std::uint32_t> pixels(128 * 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                pixels[std::size_t(y * 128 + x)] = (x / 4) % 2 ? kBlue : kRed;
        return imageOf(pixels, 128, 128);
    }

    // The screen's pixels inside `area`, row by row.
    static std::vector<std::uint32_t> screenPixels(const Rect& area)
    {
        return EngineTest::readArea({area.x, area.y, area.w, area.h});
    }

    void clearScreen() { engine.renderClear(0, 0, 0, 0); }

    static void expectLeftAtBlendAndFullAlpha(const Image& image)
    {
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        Uint8 alpha = 0;
        ASSERT_TRUE(SDL_GetTextureBlendMode(image.get(), &mode));
        ASSERT_TRUE(SDL_GetTextureAlphaMod(image.get(), &alpha));
        EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
        EXPECT_EQ(alpha, 255);
    }

    std::vector<std::uint32_t> pattern = std::vector<std::uint32_t>(64 * 48);
};

TEST_F(RippleRendererTest, NeutralSettingsDrawThePictureUnchanged)
{
    const Image image = patternImage();
    const Rect source{0, 0, 64, 48};
    const Rect area{100, 50, 64, 48};
    const struct {
        const char* name;
        bool margins;
        std::uint64_t time;
        const std::vector<RippleRecord>* ripples;
    } cases[] = {
        {"still", false, 0, nullptr},
        {"still, margins wanted but none left", true, 0, nullptr},
        {"waving, no margins", false, 4000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        engine.renderRippleDistortion(image, source, area, c.margins, 255, c.time, c.ripples);
        const std::vector<std::uint32_t> drawn = screenPixels(area);
        ASSERT_EQ(drawn.size(), pattern.size());
        int off = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            off += EngineTest::nearColour(drawn[i], pattern[i]) ? 0 : 1;
        EXPECT_EQ(off, 0);
        EXPECT_EQ(pixelAt(99, 60), kClear);  // nothing around the picture
        EXPECT_EQ(pixelAt(164, 60), kClear);
        expectLeftAtBlendAndFullAlpha(image);
    }
}

// Ripples that are over or not yet begun send the picture through the mesh,
// which then maps every pixel to itself. The software renderer samples a
// triangle's texture up to one texel off, so a neighbour's colour passes too.
TEST_F(RippleRendererTest, InertRipplesDrawThePictureUnchangedThroughTheMesh)
{
    const Image image = patternImage();
    const Rect area{100, 50, 64, 48};
    const std::vector<RippleRecord> inert = {{0.5f, 0.5f, 5000, 1000}, {0.5f, 0.5f, 0, 0}};
    engine.renderRippleDistortion(image, {0, 0, 64, 48}, area, false, 255, 4000, &inert);
    const std::vector<std::uint32_t> meshed = screenPixels(area);
    ASSERT_EQ(meshed.size(), pattern.size());
    int off = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = x + dx >= 0 && x + dx < 64 && y + dy >= 0 && y + dy < 48 &&
                            EngineTest::nearColour(meshed[std::size_t(y * 64 + x)],
                                                   pattern[std::size_t((y + dy) * 64 + x + dx)]);
            off += found ? 0 : 1;
        }
    }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(pixelAt(99, 60), kClear);
    EXPECT_EQ(pixelAt(164, 60), kClear);
    expectLeftAtBlendAndFullAlpha(image);
}

TEST_F(RippleRendererTest, ThePictureIsFittedIntoItsAreaWithItsAlpha)
{
    // 2 x 1 red into 100 x 100: a 100 x 50 band in the middle.
    const Image image = solidImage(2, 1, kRed);
    engine.renderRippleDistortion(image, {0, 0, 2, 1}, {10, 10, 100, 100}, false, 128, 0, nullptr);
    EXPECT_TRUE(colourNear(pixelAt(60, 36), 0x80800000u));  // half-covered red over transparent
    EXPECT_TRUE(colourNear(pixelAt(10, 84), 0x80800000u));
    EXPECT_EQ(pixelAt(60, 34), kClear);
    EXPECT_EQ(pixelAt(60, 85), kClear);
    expectLeftAtBlendAndFullAlpha(image);
}

TEST_F(RippleRendererTest, StillMarginsAreDimmedMirrorsFadingOutwards)
{
    const Image image = patternImage();
    // 64 x 48 into 128 x 48: the picture at x 232, margins of 32 each side.
    engine.renderRippleDistortion(image, {0, 0, 64, 48}, {200, 100, 128, 48}, true, 255, 0, nullptr);
    // Next to the picture: its own edge column, shaded 210 at alpha 220.
    const std::uint32_t greenStrip = 0xDC000000u | std::uint32_t(210 * 220 / 255) << 8;
    const std::uint32_t blueStrip = 0xDC000000u | std::uint32_t(210 * 220 / 255);
    EXPECT_TRUE(colourNear(pixelAt(231, 120), greenStrip));
    EXPECT_TRUE(colourNear(pixelAt(296, 120), blueStrip));
    // At the area's edge the reflection has almost faded away.
    EXPECT_LT(pixelAt(200, 120) >> 24, 20u);
    EXPECT_LT(pixelAt(327, 120) >> 24, 20u);
    EXPECT_EQ(pixelAt(199, 120), kClear);
    EXPECT_EQ(pixelAt(328, 120), kClear);
    // The picture itself is untouched.
    EXPECT_EQ(pixelAt(232, 100), pattern[0]);
    EXPECT_EQ(pixelAt(295, 147), pattern[64 * 48 - 1]);
    expectLeftAtBlendAndFullAlpha(image);
}

TEST_F(RippleRendererTest, WavingMarginsMoveWhileThePictureStaysPut)
{
    const Image image = patternImage();
    const Rect area{200, 100, 160, 48};
    const Rect picture{248, 100, 64, 48};
    engine.renderRippleDistortion(image, {0, 0, 64, 48}, area, true, 255, 2500, nullptr);
    const std::vector<std::uint32_t> first = screenPixels(area);
    EXPECT_EQ(screenPixels(picture), pattern);

    clearScreen();
    engine.renderRippleDistortion(image, {0, 0, 64, 48}, area, true, 255, 3300, nullptr);
    const std::vector<std::uint32_t> later = screenPixels(area);
    EXPECT_EQ(screenPixels(picture), pattern);
    EXPECT_NE(first, later);  // the margins moved
    // Close to the picture the margin shows its mirrored edge.
    EXPECT_GT(pixelAt(246, 124) >> 24, 150u);
    expectLeftAtBlendAndFullAlpha(image);
}

TEST_F(RippleRendererTest, ARippleBendsTheInsideButNotTheOutline)
{
    const Image image = stripedImage();
    const Rect area{50, 50, 256, 256};
    // The same mesh with a ripple that has not begun: the unbent reference.
    const std::vector<RippleRecord> notYet = {{0.5f, 0.5f, 5000, 1800}};
    engine.renderRippleDistortion(image, {0, 0, 128, 128}, area, false, 255, 1400, &notYet);
    const std::vector<std::uint32_t> still = screenPixels(area);

    clearScreen();
    const std::vector<RippleRecord> ripples = {{0.5f, 0.5f, 1000, 1800}};
    engine.renderRippleDistortion(image, {0, 0, 128, 128}, area, false, 255, 1400, &ripples);
    const std::vector<std::uint32_t> rippled = screenPixels(area);
    ASSERT_EQ(rippled.size(), still.size());
    int changed = 0;
    for (std::size_t i = 0; i < still.size(); ++i)
        changed += EngineTest::nearColour(rippled[i], still[i], 24) ? 0 : 1;
    EXPECT_GT(changed, 500);
    // Every pixel of the picture is still covered, and nothing outside it.
    for (int i = 0; i < 256; i += 5) {
        EXPECT_EQ(rippled[std::size_t(i)] >> 24, 0xFFu);
        EXPECT_EQ(rippled[std::size_t(255 * 256 + i)] >> 24, 0xFFu);
        EXPECT_EQ(pixelAt(50 + i, 49), kClear);
        EXPECT_EQ(pixelAt(49, 50 + i), kClear);
        EXPECT_EQ(pixelAt(50 + i, 306), kClear);
    }
    expectLeftAtBlendAndFullAlpha(image);
}

TEST_F(RippleRendererTest, DegenerateInputDrawsNothing)
{
    const Image image = solidImage(8, 8, kRed);
    const Rect area{0, 0, 100, 100};
    engine.renderRippleDistortion(Image(), {0, 0, 8, 8}, area, true, 255, 0, nullptr);
    engine.renderRippleDistortion(image, {0, 0, 0, 8}, area, true, 255, 0, nullptr);
    engine.renderRippleDistortion(image, {0, 0, 8, -1}, area, true, 255, 0, nullptr);
    engine.renderRippleDistortion(image, {0, 0, 8, 8}, {0, 0, 0, 100}, true, 255, 0, nullptr);
    engine.renderRippleDistortion(image, {0, 0, 8, 8}, {0, 0, 100, 0}, true, 255, 0, nullptr);
    for (int i = 0; i < 100; i += 9)
        EXPECT_EQ(pixelAt(i, i), kClear);
}

}  // namespace
