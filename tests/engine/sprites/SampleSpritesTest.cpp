/*
 * Decodes the sample pack's sprite files and compares each result with values written here:
 * format, frame count, directions and whether partly transparent pixels occur. Files are read
 * whole into memory and passed to decodeSprite, while the IMP file goes through the IMP loader.
 * Its frames keep their encoded picture bytes, so SDL_image has to decode those before their size
 * can be checked.
 */
#include "engine/sprites/IMPImage.h"
#include "engine/sprites/IMPImageLoader.h"
#include "engine/sprites/SpriteDecoders.h"
#include "Headless.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_surface.h>
#include <SDL3_image/SDL_image.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::uint8_t> readSampleFile(const char* relativePath)
{
    // A file that can't be opened gives an empty vector and no error, because the stream iterator
    // then starts at its end. The ASF, MPC and SHD cases check for that before decoding.
    std::ifstream in(TestSupport::sampleAssetsRoot() / "sample" / relativePath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample pack's sprites are what the README's run shows: each must
// decode with the format, frame layout and alpha its writer meant.
TEST(SampleSprites, EachFormatDecodes)
{
    const struct {
        const char* path;
        std::int32_t format;
        std::int32_t frames;
        std::int32_t directions;
    } cases[] = {
        {"asf/character/walker.asf", SpriteFormatAsf100, 32, 8},
        {"asf/ui/common/mouse.asf", SpriteFormatAsf100, 4, 1},
        {"mpc/character/jump.mpc", SpriteFormatMpc, 6, 1},
        {"mpc/character/jump.shd", SpriteFormatShd, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<std::uint8_t> bytes = readSampleFile(c.path);
        ASSERT_FALSE(bytes.empty());
        DecodedSprite sprite;
        ASSERT_TRUE(decodeSprite(bytes.data(), bytes.size(), sprite));
        EXPECT_EQ(sprite.format, c.format);
        EXPECT_EQ(sprite.frameCount, c.frames);
        EXPECT_EQ(sprite.directions, c.directions);
        bool translucent = false;
        // One pixel with an alpha from 1 to 254, in whichever frame, is enough to set the flag.
        for (const DecodedSpriteFrame& frame : sprite.frames) {
            ASSERT_FALSE(frame.pixels.empty());
            for (std::uint32_t pixel : frame.pixels) {
                const std::uint32_t alpha = pixel >> 24;
                translucent = translucent || (alpha != 0 && alpha != 255);
            }
        }
        // Only ASF keeps soft edges; SHD is all half-black shadow.
        EXPECT_EQ(translucent, c.format != SpriteFormatMpc) << "format " << c.format;
    }

    const std::vector<std::uint8_t> imp = readSampleFile("asf/effect/spark.imp");
    ASSERT_TRUE(isIMPData(imp.data(), imp.size()));
    const IMPImagePtr spark = IMP::createIMPImageFromMemory(imp.data(), imp.size());
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->frames.size(), 4u);
    EXPECT_EQ(spark->interval, 60);
    for (const IMPFrame& frame : spark->frames) {
        // The pictures decode lazily when drawn; here SDL_image reads one now.
        SDL_Surface* picture =
            IMG_Load_IO(SDL_IOFromConstMem(frame.encodedBytes.data(), frame.encodedBytes.size()), true);
        ASSERT_NE(picture, nullptr) << SDL_GetError();
        EXPECT_EQ(picture->w, 16);
        EXPECT_EQ(picture->h, 16);
        // IMG_Load_IO has closed the stream itself because of its true argument, so the surface is
        // what is left to free.
        SDL_DestroySurface(picture);
    }
}

}  // namespace
