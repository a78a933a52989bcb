// CachedText on a running engine with the sample font: a texture is made
// once per key, cleared by empty input, retried after a failed rendering,
// and drawn blended.
#include "components/TextFixture.h"

#include "ui/components/text/CachedText.h"

namespace {

using namespace ComponentTest;

// Drives CachedText's update, draw and drawWithAlpha on the fixture's engine and reads the cached
// fields directly, so that a texture is checked together with the key it was rendered for: text,
// size and colour. Each test keeps one CachedText over several calls, because only a later call
// can show whether the key was hit, missed or cleared. Textures are compared by handle; only the
// drawing test reads pixels back.
class CachedTextTest : public TextComponentTest {};

TEST_F(CachedTextTest, TheSameKeyRendersOnceAndAnyChangedPartRendersAgain)
{
    CachedText cached;
    const Image first = cached.update(&engine, "abc", 20, kWhite).texture;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cached.update(&engine, "abc", 20, kWhite).texture, first);
    EXPECT_EQ(cached.text, "abc");
    EXPECT_EQ(cached.fontSize, 20);
    EXPECT_EQ(cached.colour, kWhite);

    struct Change {
        const char* text;
        int size;
        std::uint32_t colour;
    };
    // Each entry differs from the one before it in one part: the text, then the size 20 to 21,
    // then the colour. The order matters, because every update is compared with the texture the
    // previous entry left.
    for (const Change& change : {Change{"abd", 20, kWhite}, Change{"abd", 21, kWhite}, Change{"abd", 21, kRed}}) {
        const Image before = cached.texture;
        cached.update(&engine, change.text, change.size, change.colour);
        EXPECT_NE(cached.texture, before) << change.text << " " << change.size;
        EXPECT_NE(cached.texture, nullptr);
    }
}

TEST_F(CachedTextTest, NoEngineSizeZeroOrEmptyTextClears)
{
    struct Case {
        const char* what;
        Engine* engine;
        const char* text;
        int size;
    };
    const Case cases[] = {
        {"size 0", &engine, "abc", 0},
        {"negative size", &engine, "abc", -4},
        {"empty text", &engine, "", 20},
        {"no engine", nullptr, "abc", 20},
    };
    for (const Case& c : cases) {
        CachedText cached;
        // Fills the cache first, so the null texture below comes from clearing and not from a
        // cache that never held one.
        ASSERT_NE(cached.update(&engine, "abc", 20, kRed).texture, nullptr);
        cached.update(c.engine, c.text, c.size, kRed);
        EXPECT_EQ(cached.texture, nullptr) << c.what;
        EXPECT_EQ(cached.text, "") << c.what;
        EXPECT_EQ(cached.fontSize, -1) << c.what;
        EXPECT_EQ(cached.colour, 0u) << c.what;
    }
}

TEST_F(CachedTextTest, AFailedRenderingKeepsNoTextureAndTheNextCallRendersAgain)
{
    CachedText cached;
    ASSERT_NE(cached.update(&engine, "abc", 20, kWhite).texture, nullptr);
    // Whatever the engine prints about the missing font file is caught here and stays out of the
    // test's output.
    testing::internal::CaptureStderr();
    engine.setFontFile((folder.path() / "no-font.ttf").string());
    testing::internal::GetCapturedStderr();
    // Size 24 misses the key of size 20, so a rendering is tried while there is no usable font.
    cached.update(&engine, "abc", 24, kWhite);
    EXPECT_EQ(cached.texture, nullptr);
    EXPECT_EQ(cached.fontSize, 20) << "the old key stays, unused without a texture";

    engine.setFontFile(kSampleFont);
    // The old key with no texture is no hit: it renders.
    EXPECT_NE(cached.update(&engine, "abc", 20, kWhite).texture, nullptr);
}

TEST_F(CachedTextTest, DrawingCopiesTheTextureAndDrawWithAlphaBlendsIt)
{
    CachedText cached;
    beginFrame();
    cached.draw(&engine, kZhong, 100, 100, 64, kWhite);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(cached.texture, width, height));
    // A pixel fully inside a stroke of the glyph.
    int solidX = -1;
    int solidY = -1;
    // Both loops test solidX, so the scan ends at the first fully white pixel and not just at the
    // end of its row.
    for (int y = 100; y < 100 + height && solidX < 0; ++y)
        for (int x = 100; x < 100 + width && solidX < 0; ++x)
            if (pixelAt(x, y) == 0xFFFFFFFFu) {
                solidX = x;
                solidY = y;
            }
    ASSERT_GE(solidX, 0) << "the glyph was drawn";
    const Image drawn = cached.texture;

    beginFrame();
    cached.drawWithAlpha(&engine, kZhong, 100, 100, 64, kWhite, 128);
    EXPECT_EQ(cached.texture, drawn) << "the same key is not rendered again";
    const std::uint32_t under = background();
    // Every channel, alpha included, moves half-way from the screen to the text.
    std::uint32_t expected = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t b = (under >> shift) & 0xFFu;
        // Adding 127 before dividing by 255 rounds to the nearest value. For b = 0 this is (255 *
        // 128 + 127) / 255 = 128; for b = 55 it is 55 + 100 = 155.
        expected |= (b + ((0xFFu - b) * 128u + 127u) / 255u) << shift;
    }
    EXPECT_TRUE(colourNear(pixelAt(solidX, solidY), expected, 3));
}

}  // namespace
