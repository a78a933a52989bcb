/*
 * Feeds byte buffers to the image loader and checks what ends up in the image. Input may be an IMP
 * container, a sprite or a single picture: containers and pictures keep their encoded bytes, while
 * sprites are unpacked into raw pixels. The refusal tests pin down the limits on counts and sizes
 * and the state a failed load leaves behind. A final fuzz test damages a container at random and
 * checks that what still loads is consistent.
 */
#include "engine/sprites/IMPImageLoader.h"
#include "engine/sprites/SpriteRotationCalibration.h"

#include "SpriteFixtures.h"
#include "image/PictureFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace {

using namespace SpriteFixtures;

// The 24 bytes a PNG picture needs to be measured.
Bytes spritePngHeader(std::uint32_t width, std::uint32_t height)
{
    // The PNG signature and the start of its first chunk, whose 13 bytes of content begin with
    // width and height. No image data follows, so such a picture can be measured but not decoded.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            // PNG stores numbers with the highest byte first: 8193, or 0x2001, becomes 0, 0, 0x20,
            // 0x01.
            out.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    return out;
}

bool load(const IMPImagePtr& image, const Bytes& bytes)
{
    // This copy is freed when the call returns, so whatever the image keeps must be its own copy
    // of the bytes.
    const Bytes exact(bytes);
    return IMP::loadIMPImage(image, exact.data(), exact.size());
}

// True when each field the loader fills is back at zero or empty. It tells a full reset from an
// early refusal, which leaves the header filled in.
bool isReset(const IMPImage& image)
{
    const std::array<std::uint8_t, 16> zero{};
    return image.frames.empty() && image.header == zero && image.directions == 0 && image.interval == 0 &&
           image.headerWords == std::array<std::int32_t, 5>{} && !image.rotationCalibrationComputed;
}

TEST(IMPImageLoader, LoadsTheIMPContainer)
{
    const Bytes first = PictureFixtures::encodePng(PictureFixtures::makeGradient(6, 4));
    const Bytes third = PictureFixtures::encodeQoi(PictureFixtures::makeGradient(3, 3));
    // Frames with and without a picture alternate, so a blank record must not shift the bytes of
    // the ones after it. Each frame is given as offset x, offset y, reserved word and picture.
    const Bytes file = encodeImp(2, 90, {1, -2, 3, -4, 5},
                                 {{5, 6, 77, first}, {-1, -2, 0, {}}, {7, 8, -9, third}, {0, 0, 0, {}}});
    auto image = std::make_shared<IMPImage>();
    ASSERT_TRUE(load(image, Bytes(file)));
    EXPECT_EQ(image->header, kIMPSignature);
    EXPECT_EQ(image->directions, 2);
    EXPECT_EQ(image->interval, 90);
    EXPECT_EQ(image->headerWords, (std::array<std::int32_t, 5>{1, -2, 3, -4, 5}));
    ASSERT_EQ(image->frames.size(), 4u);
    EXPECT_EQ(image->frames[0].encodedBytes, first);
    EXPECT_EQ(image->frames[0].encodedSize, static_cast<std::int32_t>(first.size()));
    EXPECT_EQ(image->frames[0].offsetX, 5);
    EXPECT_EQ(image->frames[0].offsetY, 6);
    EXPECT_EQ(image->frames[0].reserved, 77);
    EXPECT_EQ(image->frames[1].encodedSize, 0);  // blank between drawable frames
    EXPECT_TRUE(image->frames[1].encodedBytes.empty());
    EXPECT_EQ(image->frames[1].offsetX, -1);
    EXPECT_EQ(image->frames[2].encodedBytes, third);
    EXPECT_EQ(image->frames[2].reserved, -9);
    // A container frame carries only its encoded picture; loading does not decode it into pixels.
    EXPECT_TRUE(image->frames[0].pixels.empty());
}

TEST(IMPImageLoader, EmptyIMPContainerHasNoFrames)
{
    auto image = std::make_shared<IMPImage>();
    // No frames at all is valid for a container and is not treated as damage.
    ASSERT_TRUE(load(image, encodeImp(3, 0, {}, {})));
    EXPECT_TRUE(image->frames.empty());
    EXPECT_EQ(image->directions, 3);
}

TEST(IMPImageLoader, RefusesDamagedIMPContainers)
{
    const Bytes small = spritePngHeader(4, 4);
    // The header takes 48 bytes, then each frame has a 16-byte record starting with its picture
    // size, followed by the picture. With two 24-byte pictures the file is 48 + 2 * (16 + 24) =
    // 128 bytes.
    const Bytes good = encodeImp(1, 0, {}, {{0, 0, 0, small}, {0, 0, 0, small}});
    struct Case {
        std::string name;
        Bytes bytes;
        bool onlyHeaderWritten;  // refused before anything but the header was stored
    };
    std::vector<Case> cases;
    // Copies the good file and overwrites one word, so each case differs from a loadable file in a
    // single value.
    auto with = [&](const std::string& name, std::size_t offset, std::int32_t value, bool early) {
        Bytes bytes = good;
        putWord(bytes, offset, value);
        cases.push_back({name, bytes, early});
    };
    cases.push_back({"shorter than its header", Bytes(good.begin(), good.begin() + 47), true});
    with("negative frame count", 16, -1, true);
    with("zero directions", 20, 0, true);
    // (128 - 48) / 16 = 5 records would fit at most, so a count of 6 cannot be true.
    with("more frames than records fit", 16, static_cast<std::int32_t>((good.size() - 48) / 16 + 1), true);
    with("negative picture size", 48, -1, true);
    // The second record starts at 48 + 16 + 24 = 88. Its picture claims 25 bytes where only 24 are
    // left.
    with("last picture past the end", 48 + 16 + static_cast<std::size_t>(small.size()),
         static_cast<std::int32_t>(small.size() + 1), true);
    {
        // The data for all these blank frames is present, so the refusal comes from the count
        // itself.
        Bytes bytes = encodeImp(1, 0, {}, std::vector<ImpFrame>(100001));
        cases.push_back({"100001 frames", bytes, true});
    }
    cases.push_back({"unknown picture", encodeImp(1, 0, {}, {{0, 0, 0, Bytes(30, 'x')}}), false});
    cases.push_back({"picture of 8193 x 8193", encodeImp(1, 0, {}, {{0, 0, 0, spritePngHeader(8193, 8193)}}), false});
    cases.push_back({"picture of zero width", encodeImp(1, 0, {}, {{0, 0, 0, spritePngHeader(0, 5)}}), false});
    // Each picture has sides within 8192, but together they hold 8192 * 8193 pixels, one row of
    // 8192 more than the accepted total of 8192 * 8192 checked after the loop.
    cases.push_back({"pictures over the file budget",
                     encodeImp(1, 0, {}, {{0, 0, 0, spritePngHeader(8192, 4096)}, {0, 0, 0, spritePngHeader(8192, 4097)}}),
                     false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = std::make_shared<IMPImage>();
        // Old frames are put in place first, to show that a failed load also clears what the image
        // held before.
        image->frames.resize(3);
        EXPECT_FALSE(load(image, c.bytes));
        EXPECT_TRUE(image->frames.empty());
        // Refusals on the header, the counts or the sizes come after the header has been stored
        // and leave it there. Failures found while reading the pictures reset the whole image.
        if (c.onlyHeaderWritten) {
            EXPECT_EQ(image->header, kIMPSignature);
        } else {
            EXPECT_TRUE(isReset(*image));
        }
    }
    // At the file budget exactly, the pictures are accepted.
    auto image = std::make_shared<IMPImage>();
    EXPECT_TRUE(load(image, encodeImp(1, 0, {}, {{0, 0, 0, spritePngHeader(8192, 4096)}, {0, 0, 0, spritePngHeader(8192, 4096)}})));
}

TEST(IMPImageLoader, LoadsSpritesIntoRawFrames)
{
    const SpriteFrame frame = makeAsfFrame(9, 7, 3);
    AsfOptions options;
    // Zero directions is accepted in a sprite and becomes 1, whereas the container test above
    // refuses it. The negative interval passes through unchanged.
    options.directions = 0;
    options.interval = -5;
    options.left = 4;
    const Bytes asf = encodeAsf(9, 7, {frame, {}}, options).bytes;
    auto image = std::make_shared<IMPImage>();
    ASSERT_TRUE(load(image, asf));
    EXPECT_EQ(image->header, kIMPSignature);
    EXPECT_EQ(image->directions, 1);
    EXPECT_EQ(image->interval, -5);  // stored as the file has it
    ASSERT_EQ(image->frames.size(), 2u);
    EXPECT_EQ(image->frames[0].pixels, frame.pixels);
    EXPECT_EQ(image->frames[0].width, 9);
    EXPECT_EQ(image->frames[0].offsetX, 4);
    EXPECT_EQ(image->frames[0].encodedSize, 0);
    // The second sprite frame was encoded empty and stays in the list without pixels, so frame
    // numbers still match the file.
    EXPECT_TRUE(image->frames[1].pixels.empty());

    const Bytes mpc = encodeMpc({makeMpcFrame(5, 5, 1)}).bytes;
    // Loading into an image already in use replaces its two frames; nothing is appended.
    ASSERT_TRUE(load(image, mpc));
    ASSERT_EQ(image->frames.size(), 1u);
    EXPECT_EQ(image->frames[0].pixels, makeMpcFrame(5, 5, 1).pixels);
}

TEST(IMPImageLoader, LoadsASinglePicture)
{
    const Bytes png = PictureFixtures::encodePng(PictureFixtures::makeGradient(5, 3));
    auto image = std::make_shared<IMPImage>();
    ASSERT_TRUE(load(image, png));
    EXPECT_EQ(image->header, kIMPSignature);
    // A lone picture has no animation data of its own, so it becomes one direction, interval 0 and
    // one frame at offset 0.
    EXPECT_EQ(image->directions, 1);
    EXPECT_EQ(image->interval, 0);
    ASSERT_EQ(image->frames.size(), 1u);
    EXPECT_EQ(image->frames[0].encodedBytes, png);
    EXPECT_EQ(image->frames[0].offsetX, 0);

    // A damaged sprite is not a picture either.
    Bytes badSprite = encodeMpc({makeMpcFrame(5, 5, 1)}).bytes;
    putWord(badSprite, 76, 0);
    EXPECT_FALSE(load(image, badSprite));
    // Creating from memory reports the same failure as a null pointer instead of a false result.
    EXPECT_EQ(IMP::createIMPImageFromMemory(badSprite.data(), badSprite.size()), nullptr);
    EXPECT_NE(IMP::createIMPImageFromMemory(png.data(), png.size()), nullptr);
}

TEST(IMPImageLoader, RefusesDataShorterThanSixteenBytes)
{
    Bytes qoi = {'q', 'o', 'i', 'f', 0, 0, 0, 2, 0, 0, 0, 2, 4, 0};  // a measurable 14-byte header
    auto image = std::make_shared<IMPImage>();
    // The same bytes are accepted by the picture loader at the end of this test, so only their
    // length makes this load fail.
    EXPECT_FALSE(load(image, qoi));
    EXPECT_FALSE(IMP::loadIMPImage(nullptr, qoi.data(), qoi.size()));
    EXPECT_FALSE(IMP::loadIMPImage(image, nullptr, 100));
    // The picture attempt on its own takes any size from one byte.
    EXPECT_TRUE(IMP::loadIMPImageFromPicture(image, qoi.data(), qoi.size()));
}

TEST(IMPImageLoader, ReloadClearsTheCalibrationCache)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = 2;
    EXPECT_EQ(IMP::getRotationCalibration(image), nullptr);
    // The flag records that the calibration was attempted, even when the result is null. A load
    // must clear it, or the answer for the old frames would be kept for the new ones.
    EXPECT_TRUE(image->rotationCalibrationComputed);
    ASSERT_TRUE(load(image, encodeMpc({makeMpcFrame(5, 5, 1)}).bytes));
    EXPECT_FALSE(image->rotationCalibrationComputed);
}

TEST(IMPImageLoader, RecognisesTheSignature)
{
    Bytes bytes(kIMPSignature.begin(), kIMPSignature.end());
    EXPECT_TRUE(isIMPData(bytes.data(), bytes.size()));
    EXPECT_FALSE(isIMPData(bytes.data(), 15));
    // Only the sixteenth byte differs, so the comparison has to cover the whole signature.
    bytes[15] = ' ';
    EXPECT_FALSE(isIMPData(bytes.data(), bytes.size()));
    EXPECT_FALSE(isIMPData(nullptr, 16));
}

// Truncated and mutated IMP files either fail, leaving no frames, or load
// frames whose pictures lie wholly inside the file and pass the budget.
TEST(IMPImageLoader, FuzzedContainersFailOrLoadCleanly)
{
    const Bytes seed = encodeImp(2, 40, {9, 9, 9, 9, 9},
                                 {{1, 2, 3, spritePngHeader(10, 10)}, {0, 0, 0, {}}, {4, 5, 6, spritePngHeader(3, 7)}});
    // The fixed seed gives the same sequence of damage on each run, so a failing round can be
    // repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 4000; ++round) {
        Bytes mutated = seed;
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = random() % mutated.size();
            if (random() % 2 == 0 && at >= 16 && at + 4 <= mutated.size()) {
                // Zero, negative, extreme and just-too-large values aim at the counts and sizes.
                // The offset is rounded down to a whole word: 18 becomes 16.
                const std::int32_t values[] = {0, -1, 1, 16, 24, INT_MAX, INT_MIN, 100001};
                putWord(mutated, at & ~std::size_t{3}, values[random() % 8]);
            } else if (at >= 16) {
                mutated[at] = static_cast<std::uint8_t>(random());
            } else {
                // Positions below 16 change the length instead, which leaves the signature intact
                // and the buffer at 16 to 31 bytes, too short for the 48-byte header. On a buffer
                // already cut, this can also lengthen it again with zeros.
                mutated.resize(16 + at);
            }
        }
        auto image = std::make_shared<IMPImage>();
        const bool loaded = load(image, mutated);
        if (!loaded) {
            EXPECT_TRUE(image->frames.empty());
            continue;
        }
        std::size_t pictureBytes = 0;
        for (const IMPFrame& frame : image->frames) {
            EXPECT_EQ(static_cast<std::size_t>(frame.encodedSize), frame.encodedBytes.size());
            pictureBytes += frame.encodedBytes.size();
        }
        // Each picture has its own stretch of the file, so together they cannot hold more bytes
        // than the file does.
        EXPECT_LE(pictureBytes, mutated.size());
        EXPECT_GE(image->directions, 1);
    }
}

}  // namespace
