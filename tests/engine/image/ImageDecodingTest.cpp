// Decoding encoded pictures into surfaces: only the probed kind's decoder
// runs, the pixel budget is enforced from the header and again on the result,
// and broken input is refused without reading outside it.
#include "engine/image/ImageBudget.h"
#include "engine/image/ImageDecoding.h"
#include "engine/image/ImageLimits.h"

#include "PictureFixtures.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using PictureFixtures::Bytes;
using PictureFixtures::makeOpaqueGradient;

struct EncodedKind {
    const char* name;
    Bytes bytes;
    bool lossless;  // the decoded pixels equal the source exactly
};

std::vector<EncodedKind> allKinds(const PictureFixtures::Picture& picture)
{
    return {
        {"png", PictureFixtures::encodePng(picture), true},
        {"bmp", PictureFixtures::encodeBmp(picture), true},
        {"gif", PictureFixtures::encodeGif(picture.width, picture.height, 0, 0, picture.width, picture.height), false},
        {"jpeg", PictureFixtures::encodeJpeg(picture), false},
        {"qoi", PictureFixtures::encodeQoi(picture), true},
        {"webp", PictureFixtures::encodeWebpLossless(picture.width, picture.height), false},
        {"tga", PictureFixtures::encodeTga(picture), true},
    };
}

std::uint32_t argbAt(SDL_Surface* surface, int x, int y)
{
    Uint8 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a))
        return 0;
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}

void putBe32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

// The PNG chunk checksum (CRC-32), so that a patched header stays well formed.
std::uint32_t crc32Of(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

TEST(ImageBudget, PixelCountIsTestedByDivision)
{
    struct Case {
        std::int64_t width;
        std::int64_t height;
        bool accepted;
    };
    const Case cases[] = {
        {1, 1, true},
        {8192, 8192, true},
        {8192, 8193, false},
        {8193, 8193, false},
        {67108864, 1, true},
        {1, 67108865, false},
        {0, 10, false},
        {10, 0, false},
        {-5, 10, false},
        {10, -5, false},
        // A product that would wrap around in 64 bits is still refused.
        {INT64_MAX, INT64_MAX, false},
        {std::int64_t(1) << 32, std::int64_t(1) << 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(isPixelCountWithinBudget(c.width, c.height), c.accepted);
    }
}

TEST(ImageDecoding, EveryKindDecodesToItsSizeAndPixels)
{
    const PictureFixtures::Picture picture = makeOpaqueGradient(37, 23);
    for (const EncodedKind& kind : allKinds(picture)) {
        SCOPED_TRACE(kind.name);
        ASSERT_FALSE(kind.bytes.empty());
        SurfaceHandle surface = decodePicture(kind.bytes.data(), kind.bytes.size());
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->w, 37);
        EXPECT_EQ(surface->h, 23);
        if (kind.lossless) {
            for (int y = 0; y < 23; y += 11)
                for (int x = 0; x < 37; x += 9)
                    EXPECT_EQ(argbAt(surface.get(), x, y), picture.pixels[std::size_t(y * 37 + x)]) << x << "," << y;
        }
    }
}

TEST(ImageDecoding, RefusesEmptyNullAndOversizeInput)
{
    const Bytes png = PictureFixtures::encodePng(makeOpaqueGradient(4, 4));
    EXPECT_FALSE(decodePicture(nullptr, png.size()));
    EXPECT_FALSE(decodePicture(png.data(), 0));
    // The length is refused before any byte is read: the buffer is small.
    EXPECT_FALSE(decodePicture(png.data(), std::size_t(kMaxImageFileBytes) + 1));
    EXPECT_TRUE(decodePicture(png.data(), png.size()));
}

TEST(ImageDecoding, RefusesAHeaderBeyondThePixelBudgetBeforeDecoding)
{
    Bytes png = PictureFixtures::encodePng(makeOpaqueGradient(4, 4));
    // The IHDR size fields; the body still describes a 4 x 4 picture, so a
    // decoder that ran would notice nothing wrong until it allocated.
    putBe32(png, 16, 8193);
    putBe32(png, 20, 8193);
    putBe32(png, 29, crc32Of(png.data() + 12, 17));  // over "IHDR" and its 13 bytes
    EXPECT_FALSE(decodePicture(png.data(), png.size()));
}

TEST(ImageDecoding, DecodesOnlyWithTheKindTheHeaderNames)
{
    const PictureFixtures::Picture picture = makeOpaqueGradient(8, 8);
    const Bytes png = PictureFixtures::encodePng(picture);
    const Bytes jpeg = PictureFixtures::encodeJpeg(picture);
    // A PNG signature and IHDR chunk (8 + 25 bytes) followed by a JPEG file.
    Bytes mixed(png.begin(), png.begin() + 33);
    mixed.insert(mixed.end(), jpeg.begin(), jpeg.end());
    EXPECT_FALSE(decodePicture(mixed.data(), mixed.size()));

    // Bytes no probe recognises are not handed to a guessing decoder.
    const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', ' ', 'a', 'g', 'a', 'i', 'n', '!'};
    EXPECT_FALSE(decodePicture(text.data(), text.size()));
}

// Truncations and byte flips of every kind, each decoded from an exact-size
// heap copy: under the sanitizers any read outside the input fails.
TEST(ImageDecoding, BrokenPicturesAreRefusedOrDecodedWithinBudget)
{
    const PictureFixtures::Picture picture = makeOpaqueGradient(9, 7);
    std::mt19937 random(77);
    for (const EncodedKind& kind : allKinds(picture)) {
        SCOPED_TRACE(kind.name);
        const Bytes& whole = kind.bytes;
        for (std::size_t length = 1; length < whole.size(); length += 1 + length / 8) {
            const Bytes prefix(whole.begin(), whole.begin() + std::ptrdiff_t(length));
            SurfaceHandle surface = decodePicture(prefix.data(), prefix.size());
            if (surface) {
                EXPECT_TRUE(isPixelCountWithinBudget(surface->w, surface->h));
            }
        }
        for (int round = 0; round < 60; ++round) {
            Bytes mutated = whole;
            for (int flips = 0; flips < 3; ++flips)
                mutated[random() % mutated.size()] = std::uint8_t(random());
            SurfaceHandle surface = decodePicture(mutated.data(), mutated.size());
            if (surface) {
                EXPECT_TRUE(isPixelCountWithinBudget(surface->w, surface->h));
            }
        }
    }
    // A PNG cut in half has lost its pixel data.
    const Bytes png = PictureFixtures::encodePng(picture);
    EXPECT_FALSE(decodePicture(png.data(), png.size() / 2));
}

}  // namespace
