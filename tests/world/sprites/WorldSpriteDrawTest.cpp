// World sprite drawing read back from a render target: the plain, tinted and
// grey looks of the colour word, alpha on both paths, rotation about a given
// centre, and nothing drawn without an image.
#include "world/sprites/WorldSpriteDraw.h"

#include "engine/Engine.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Width and height of the render target, and the row length used to index the pixels read back.
constexpr int kSide = 16;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kClear = 0x00000000u;

// Compares the four 8-bit channels one by one, since a rounding step in each channel makes the
// words far apart as numbers: 0xFF7F7F7F and 0xFF808080 differ by 1 per channel but by 65793 as
// integers. The first channel out of tolerance ends the check, and the message shows both whole
// words.
testing::AssertionResult spriteColourNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFFu);
        const int e = int((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", unsigned(actual), unsigned(expected));
            return testing::AssertionFailure() << text;
        }
    }
    return testing::AssertionSuccess();
}

TEST(WorldSpriteLookTest, ColourWordsChooseTheLook)
{
    struct Case {
        std::uint32_t colour;
        bool hasGrey;
        bool grey;
        bool tinted;
        std::uint8_t r, g, b;
    };
    // The tint is the low 24 bits, so white is plain whatever the top byte holds. The grey word
    // 0x1000000 must match as a whole: 0x01000001 has the same top byte but is an ordinary tint of
    // 0, 0, 1. Without a grey copy the grey word falls back to a tint of 160 per channel.
    const Case cases[] = {
        {0x00FFFFFFu, true, false, false, 255, 255, 255},
        {0xFFFFFFFFu, true, false, false, 255, 255, 255},
        {0x01000001u, true, false, true, 0, 0, 1},
        {0x00808080u, true, false, true, 128, 128, 128},
        {0x1000000u, true, true, false, 255, 255, 255},
        {0x1000000u, false, false, true, 160, 160, 160},
        {0x2000000u, true, false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour << " grey copy " << c.hasGrey);
        const WorldSpriteLook look = worldSpriteLook(c.colour, c.hasGrey);
        EXPECT_EQ(look.grey, c.grey);
        EXPECT_EQ(look.tinted, c.tinted);
        EXPECT_EQ(look.red, c.r);
        EXPECT_EQ(look.green, c.g);
        EXPECT_EQ(look.blue, c.b);
    }
}

class WorldSpriteDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("world sprite test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        ASSERT_TRUE(engine.prepareFrame());
        target = engine.createRenderTargetImage(kSide, kSide);
        ASSERT_TRUE(target);
    }
    void TearDown() override
    {
        // Released while the engine that made it is still running; left to the fixture's
        // destructor, it would go only after shutdown.
        target.reset();
        engine.shutdown();
    }

    Image solid(int width, int height, std::uint32_t argb)
    {
        std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), argb);
        Image image = engine.createImageFromPixels(pixels.data(), width, height);
        // Nearest sampling keeps the sprite's edges hard, so pixels just outside it can be
        // compared exactly with the clear colour.
        if (image)
            SDL_SetTextureScaleMode(image.get(), SDL_SCALEMODE_NEAREST);
        return image;
    }

    // Draws onto the target cleared to `background` and reads it back.
    template <typename Draw>
    std::vector<std::uint32_t> render(std::uint32_t background, Draw draw)
    {
        SDL_Texture* previous = engine.getRenderTarget();
        EXPECT_TRUE(engine.setRenderTarget(target));
        engine.renderClear(std::uint8_t(background >> 16), std::uint8_t(background >> 8), std::uint8_t(background),
                           std::uint8_t(background >> 24));
        draw();
        engine.restoreRenderTarget(previous, target);
        std::vector<std::uint8_t> bytes;
        // EXPECT is used because the ASSERT macros need a function returning void. The count is in
        // bytes: 16 * 16 * 4 = 1024.
        EXPECT_EQ(engine.saveImageToPixels(target, kSide, kSide, bytes), kSide * kSide * 4);
        std::vector<std::uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }

    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        // Rows follow one another, so (3, 4) is index 4 * 16 + 3 = 67; x and y must stay below
        // kSide, as nothing checks them. An empty readback gives a word that no test expects, so
        // the comparison fails instead of reading out of range.
        return pixels.empty() ? 0xDEADBEEFu : pixels[std::size_t(y * kSide + x)];
    }

    static std::uint8_t alphaModOf(const Image& image)
    {
        // Starts at 0 so that a failed query cannot pass for the expected 255.
        Uint8 alpha = 0;
        SDL_GetTextureAlphaMod(image.get(), &alpha);
        return alpha;
    }

    Engine& engine = Engine::getInstance();
    Image target;
};

TEST_F(WorldSpriteDrawTest, ColourWordsDrawPlainTintedOrGrey)
{
    const std::uint32_t colour = 0xFF3060C0u;
    const Image image = solid(4, 4, colour);
    const Image grey = engine.getGreyCopy(image);
    ASSERT_TRUE(grey);
    // The expected grey is measured by drawing the engine's own grey copy, not written as a
    // constant. It must differ from the source colour, or a plain draw would pass the grey case.
    const std::uint32_t greyPixel = at(render(kClear, [&] { engine.renderCopy(grey, 0, 0); }), 1, 1);
    ASSERT_NE(greyPixel, colour);

    struct Case {
        std::uint32_t word;
        std::uint32_t expected;
    };
    // Each channel is multiplied by the tint over 255: 0x00FF0000 keeps red 0x30 and takes green
    // and blue to 0. The opaque results for words with a zero top byte show that opacity comes
    // from the separate alpha argument.
    const Case cases[] = {
        {0x00FFFFFFu, colour},
        {0xFFFFFFFFu, colour},
        {0x01000001u, 0xFF000001u},  // blue 0xC0 scaled by 1/255 rounds to 1 or 0
        {0x00FF0000u, 0xFF300000u},
        {kWorldSpriteGrey, greyPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        const auto pixels = render(kClear, [&] { drawWorldSprite(&engine, image, 2, 3, c.word, 255); });
        // The sprite covers x 2 to 5 and y 3 to 6, so (3, 4) lies inside while x = 1 and x = 6 are
        // the first columns outside.
        EXPECT_TRUE(spriteColourNear(at(pixels, 3, 4), c.expected, 1));
        EXPECT_EQ(at(pixels, 1, 3), kClear) << "left of the sprite";
        EXPECT_EQ(at(pixels, 6, 3), kClear) << "right of the sprite";
    }
}

TEST_F(WorldSpriteDrawTest, AlphaOnBothPathsAndTheImageOpaqueAgain)
{
    const Image image = solid(4, 4, 0xFFFFFFFFu);
    // White at alpha 128 over opaque black gives 255 * 128 / 255 = 128, or 0x80, in each colour
    // channel.
    const auto plain = render(kOpaqueBlack, [&] { drawWorldSprite(&engine, image, 0, 0, 0xFFFFFF, 128); });
    EXPECT_TRUE(spriteColourNear(at(plain, 1, 1), 0xFF808080u));
    // SDL keeps the alpha value on the texture, so a draw that left 128 there would make later
    // draws of the same image half transparent.
    EXPECT_EQ(alphaModOf(image), 255);

    const auto tinted = render(kOpaqueBlack, [&] { drawWorldSprite(&engine, image, 0, 0, 0xFF0000, 128); });
    EXPECT_TRUE(spriteColourNear(at(tinted, 1, 1), 0xFF800000u));
    EXPECT_EQ(alphaModOf(image), 255);
    const auto opaque = render(kOpaqueBlack, [&] { drawWorldSprite(&engine, image, 0, 0, 0xFFFFFF, 255); });
    EXPECT_EQ(at(opaque, 1, 1), 0xFFFFFFFFu) << "the next opaque draw is opaque";
}

TEST_F(WorldSpriteDrawTest, RotationTurnsAboutTheGivenCentre)
{
    const Image image = solid(4, 2, 0xFF00FF00u);
    // The angle is in radians, unlike the degrees SDL's own rotated draw takes.
    const float halfTurn = 3.14159265f;
    // The sprite covers x 8 to 11 and y 8 to 9, and a half turn about its own centre maps it onto
    // itself.
    const auto aboutOwnCentre = render(kClear, [&] { drawWorldSprite(&engine, image, 8, 8, 0xFFFFFF, 255, halfTurn); });
    EXPECT_TRUE(spriteColourNear(at(aboutOwnCentre, 9, 9), 0xFF00FF00u));
    EXPECT_EQ(at(aboutOwnCentre, 5, 7), kClear);

    // The centre is relative to the sprite's position, so {0, 0} means the point (8, 8) on the
    // target. The half turn then moves the sprite to x 4 to 7 and y 6 to 7, which lights (5, 7)
    // and leaves (9, 9) clear.
    const SDL_FPoint corner{0.0f, 0.0f};
    const auto aboutCorner =
        render(kClear, [&] { drawWorldSprite(&engine, image, 8, 8, 0xFFFFFF, 255, halfTurn, &corner); });
    EXPECT_TRUE(spriteColourNear(at(aboutCorner, 5, 7), 0xFF00FF00u)) << "turned up and left of (8, 8)";
    EXPECT_EQ(at(aboutCorner, 9, 9), kClear);
}

TEST_F(WorldSpriteDrawTest, NothingWithoutEngineOrImage)
{
    const Image image = solid(4, 4, 0xFFFFFFFFu);
    const auto pixels = render(kClear, [&] {
        drawWorldSprite(&engine, nullptr, 0, 0, 0xFFFFFF, 255);
        drawWorldSprite(nullptr, image, 0, 0, 0xFFFFFF, 255);
    });
    // An empty readback would skip this loop, but render has already recorded that as a failure
    // through its byte count.
    for (const std::uint32_t pixel : pixels)
        ASSERT_EQ(pixel, kClear);
}

}  // namespace
