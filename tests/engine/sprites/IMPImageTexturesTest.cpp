// Frame textures of IMPImages on a running engine: made on first request
// from raw pixels or encoded pictures, the source dropped afterwards, the
// time and direction lookups, texture creation at load and deep copies.
#include "engine/sprites/IMPImageLoader.h"
#include "engine/sprites/IMPImageTextures.h"

#include "IMPTextureFixture.h"
#include "SpriteFixtures.h"
#include "image/PictureFixtures.h"

#include <string>

namespace {

using namespace SpriteFixtures;
using PictureFixtures::makeOpaqueGradient;
using IMPImageTexturesTest = IMPTextureTest::EngineFacadeTest;

// Turns a PixelBuffer into the plain vector that expectDrawnPixels is given.
std::vector<std::uint32_t> wordsOf(const PixelBuffer& pixels)
{
    return {pixels.begin(), pixels.end()};
}

IMPImagePtr loaded(const Bytes& bytes, bool createTextures = false)
{
    // The buffer passed in is gone once this returns. Frames decoded later must therefore work
    // from bytes the image owns.
    const Bytes exact(bytes);
    return IMP::createIMPImageFromMemory(exact.data(), exact.size(), createTextures);
}

// An image of `count` 1 x 1 frames whose offsets are (index, -index).
IMPImagePtr numberedFrames(std::int32_t count, std::int32_t directions, std::int32_t interval)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = interval;
    for (std::int32_t i = 0; i < count; ++i) {
        IMPFrame& frame = image->frames.emplace_back();
        frame.offsetX = i;
        frame.offsetY = -i;
        frame.width = 1;
        frame.height = 1;
        // The low bits hold index + 1, so each frame is opaque and has its own colour; frame 0 is
        // 0xFF000001.
        frame.pixels.assign(1, 0xFF000000u | std::uint32_t(i + 1));
    }
    return image;
}

TEST_F(IMPImageTexturesTest, DecodedSpritesDrawWithTheirPixels)
{
    // Keeps the source frames next to the encoded file, because the loaded image drops its pixels
    // as it is drawn and could not serve as the reference afterwards.
    struct Case {
        const char* name;
        std::vector<SpriteFrame> frames;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<SpriteFrame> frames = {makeAsfFrame(9, 7, 1), makeAsfFrame(9, 7, 2)};
        AsfOptions options;
        options.left = 4;
        options.bottom = 6;
        cases.push_back({"ASF", frames, encodeAsf(9, 7, frames, options).bytes});
    }
    {
        // The two frames differ in size, which the MPC and SHD encoders take from each frame. The
        // ASF encoder takes one size for the whole file.
        std::vector<SpriteFrame> frames = {makeMpcFrame(11, 5, 3), makeMpcFrame(6, 8, 4)};
        MpcOptions options;
        options.bottom = 2;
        cases.push_back({"MPC", frames, encodeMpc(frames, options).bytes});
    }
    {
        std::vector<SpriteFrame> frames = {makeShadowFrame(7, 6, 5), makeShadowFrame(5, 9, 6)};
        cases.push_back({"SHD", frames, encodeShd(frames).bytes});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IMPImagePtr image = loaded(c.bytes);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->frames.size(), c.frames.size());
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            IMPFrame& frame = image->frames[i];
            ASSERT_FALSE(frame.image);  // nothing drawn yet, nothing made
            // The offsets are read before the first request and must come back unchanged through
            // the out-parameters.
            const std::int32_t wantX = frame.offsetX;
            const std::int32_t wantY = frame.offsetY;
            // A value no frame here has, so an out-parameter that was not written fails the
            // comparison below.
            std::int32_t offsetX = 12345;
            std::int32_t offsetY = 12345;
            const Image texture = IMP::getFrame(image, std::int32_t(i), &offsetX, &offsetY);
            EXPECT_EQ(offsetX, wantX);
            EXPECT_EQ(offsetY, wantY);
            // The source is dropped once the texture exists; the texture stays.
            EXPECT_TRUE(frame.pixels.empty());
            // The size describes the dropped pixels and goes to 0 with them, so it cannot be used
            // to learn the texture's size.
            EXPECT_EQ(frame.width, 0);
            EXPECT_EQ(frame.height, 0);
            // A second request must return the stored handle. By now there are no pixels left from
            // which to make another texture.
            EXPECT_EQ(IMP::getFrame(image, std::int32_t(i)), texture);
            const SpriteFrame& source = c.frames[i];
            expectDrawnPixels(texture, offsetX, offsetY, source.width, source.height, wordsOf(source.pixels));
        }
    }
}

TEST_F(IMPImageTexturesTest, PicturesDecodeOnFirstRequestAndFailuresStayBlank)
{
    const PictureFixtures::Picture first = makeOpaqueGradient(6, 5);
    const PictureFixtures::Picture third = makeOpaqueGradient(4, 3);
    Bytes damaged = PictureFixtures::encodePng(makeOpaqueGradient(8, 8));
    // 40 bytes still include the 24 needed to measure the picture, so the load accepts it and the
    // failure appears only at the first request.
    damaged.resize(40);  // the header still measures; the body is gone
    const IMPImagePtr image = loaded(encodeImp(1, 0, {},
                                               {{2, 3, 0, PictureFixtures::encodePng(first)},
                                                {-5, 7, 0, {}},
                                                {0, 0, 0, PictureFixtures::encodeQoi(third)},
                                                {1, 1, 0, damaged}}));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->frames.size(), 4u);

    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    const Image texture = IMP::getFrame(image, 0, &offsetX, &offsetY);
    // Encoded bytes are dropped after decoding, just as raw pixels are after their upload.
    EXPECT_TRUE(image->frames[0].encodedBytes.empty());
    EXPECT_EQ(image->frames[0].encodedSize, 0);
    expectDrawnPixels(texture, offsetX, offsetY, first.width, first.height, first.pixels);

    // A blank frame has offsets but no texture.
    EXPECT_FALSE(IMP::getFrame(image, 1, &offsetX, &offsetY));
    // The frame exists, so its offsets are written although the handle is empty. An index out of
    // range leaves them alone.
    EXPECT_EQ(offsetX, -5);
    EXPECT_EQ(offsetY, 7);

    const Image qoi = IMP::getFrame(image, 2, &offsetX, &offsetY);
    expectDrawnPixels(qoi, offsetX, offsetY, third.width, third.height, third.pixels);

    // The damaged picture is decoded once, then the frame is blank for good.
    EXPECT_FALSE(IMP::getFrame(image, 3));
    // Dropping the bytes after a failed decode leaves later requests nothing to try again.
    EXPECT_TRUE(image->frames[3].encodedBytes.empty());
    EXPECT_EQ(image->frames[3].encodedSize, 0);
    EXPECT_FALSE(IMP::getFrame(image, 3));
}

TEST_F(IMPImageTexturesTest, LookupsReturnTheTextureOfTheirFrame)
{
    // 10 frames in 4 directions: 2 per direction, frames 8 and 9 left over.
    const IMPImagePtr image = numberedFrames(10, 4, 0);
    // Textures are kept in their frames, so asking for an index again returns the same handle.
    // Comparing handles therefore tells which frame a lookup chose.
    const auto frame = [&image](std::int32_t index) { return IMP::getFrame(image, index); };

    struct Case {
        const char* what;
        Image actual;
        std::int32_t frame;
    };
    std::int32_t offsetX = -1;
    std::int32_t offsetY = -1;
    // Interval 0 counts as 16 ms, so 16 * 13 is step 13: 13 % 10 = 3 when looping, 9 when held on
    // the last frame, 0 when reversed. Direction 5 wraps to 1, which owns frames 2 and 3, and step
    // 1 gives 3. Direction 2 owns 4 and 5 and starts on 5 when reversed.
    const Case cases[] = {
        {"time wraps", IMP::getFrameAtTime(image, 16 * 13, nullptr, nullptr, false, false), 3},
        {"once stops on the last", IMP::getFrameAtTime(image, 16 * 13, nullptr, nullptr, true, false), 9},
        {"reversed once stops on the first", IMP::getFrameAtTime(image, 16 * 13, nullptr, nullptr, true, true), 0},
        {"direction 5 is direction 1", IMP::getDirectionFrameAtTime(image, 5, 16, nullptr, nullptr, false, false), 3},
        {"direction reversed", IMP::getDirectionFrameAtTime(image, 2, 0, nullptr, nullptr, false, true), 5},
        {"negative direction", IMP::getDirectionEdgeFrame(image, -1, nullptr, nullptr, false), 1},
        {"last of direction 3", IMP::getDirectionEdgeFrame(image, 3, &offsetX, &offsetY, false), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two empty handles would compare equal, so the handle has to be checked before the
        // comparison means anything.
        ASSERT_TRUE(c.actual);
        EXPECT_EQ(c.actual, frame(c.frame));
    }
    // Written by the last table entry, which chose frame 7 with its offset (7, -7).
    EXPECT_EQ(offsetX, 7);
    EXPECT_EQ(offsetY, -7);

    // Out of range and missing images give empty handles and leave the
    // out-parameters alone.
    offsetX = 99;
    offsetY = 99;
    EXPECT_FALSE(IMP::getFrame(image, -1, &offsetX, &offsetY));
    EXPECT_FALSE(IMP::getFrame(image, 10, &offsetX, &offsetY));
    EXPECT_FALSE(IMP::getFrame(nullptr, 0, &offsetX, &offsetY));
    const IMPImagePtr empty = numberedFrames(0, 4, 0);
    EXPECT_FALSE(IMP::getFrameAtTime(empty, 100, &offsetX, &offsetY, false, false));
    EXPECT_FALSE(IMP::getDirectionFrameAtTime(empty, 1, 100, &offsetX, &offsetY, true, false));
    EXPECT_FALSE(IMP::getDirectionEdgeFrame(empty, 0, &offsetX, &offsetY, true));
    EXPECT_EQ(offsetX, 99);
    EXPECT_EQ(offsetY, 99);
}

TEST_F(IMPImageTexturesTest, PixelsThatDoNotBackTheirSizeAreNeverUploaded)
{
    const IMPImagePtr image = numberedFrames(1, 1, 0);
    // An upload would need 64 words where the buffer holds one, and would read past its end.
    image->frames[0].width = 64;  // one word stands for 64 x 1
    EXPECT_FALSE(IMP::getFrame(image, 0));
    // The pixels stay in the frame, unlike a picture that fails to decode, whose bytes are
    // dropped.
    EXPECT_EQ(image->frames[0].pixels.size(), 1u);
}

TEST_F(IMPImageTexturesTest, CreatingTexturesAtLoadDropsEverySource)
{
    const PictureFixtures::Picture picture = makeOpaqueGradient(5, 4);
    const Bytes png = PictureFixtures::encodePng(picture);
    const std::vector<SpriteFrame> mpcFrames = {makeMpcFrame(4, 4, 1), makeMpcFrame(4, 4, 2)};
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t frames;
    };
    // The IMP file has a blank frame in the middle, which must not count as a failed texture.
    const Case cases[] = {
        {"IMP", encodeImp(1, 0, {}, {{0, 0, 0, png}, {0, 0, 0, {}}, {0, 0, 0, png}}), 3},
        {"MPC", encodeMpc(mpcFrames).bytes, 2},
        {"picture", png, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IMPImagePtr image = loaded(c.bytes, true);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->frames.size(), c.frames);
        for (const IMPFrame& frame : image->frames) {
            // Holds for the blank frame as well, which had no source to begin with.
            EXPECT_TRUE(frame.encodedBytes.empty());
            EXPECT_EQ(frame.encodedSize, 0);
            EXPECT_TRUE(frame.pixels.empty());
            EXPECT_EQ(frame.width, 0);
        }
        // Only the first frame is checked for a texture, since the blank one in the IMP case has
        // none.
        EXPECT_TRUE(image->frames.front().image);
    }
    const IMPImagePtr drawn = loaded(png, true);
    // The sources are gone after the load, so this has to be the texture made there, with its
    // pixels intact.
    expectDrawnPixels(IMP::getFrame(drawn, 0), 0, 0, picture.width, picture.height, picture.pixels);

    // A picture that does not decode fails an IMP load as a whole.
    Bytes damaged = png;
    damaged.resize(40);
    auto image = std::make_shared<IMPImage>();
    const Bytes file = encodeImp(1, 0, {}, {{0, 0, 0, png}, {0, 0, 0, damaged}});
    // The first picture is good and the second is not. One failure discards both frames and resets
    // the directions to 0, so the caller does not get a half-built image.
    EXPECT_FALSE(IMP::loadIMPImage(image, file.data(), file.size(), true));
    EXPECT_TRUE(image->frames.empty());
    EXPECT_EQ(image->directions, 0);
    // Without textures the same file loads; the bad frame fails only when drawn.
    EXPECT_TRUE(IMP::loadIMPImage(image, file.data(), file.size(), false));
}

// A plain test rather than one on the fixture, because it has to begin before the engine has been
// started.
TEST(IMPImageTexturesWithoutEngine, PixelsStayUntilATextureCanBeMade)
{
    const IMPImagePtr image = numberedFrames(1, 1, 0);
    Engine& engine = Engine::getInstance();
    // No renderer yet: the texture fails and the pixels wait for a retry.
    EXPECT_FALSE(IMP::getFrame(image, 0));
    EXPECT_EQ(image->frames[0].pixels.size(), 1u);
    EXPECT_EQ(image->frames[0].width, 1);
    // Raw pixels that cannot be uploaded yet do not count as a failure: the call returns true and
    // the frame simply stays without a texture.
    EXPECT_TRUE(IMP::createFrameTextures(image));
    EXPECT_FALSE(image->frames[0].image);

    // init returns 0 on success.
    ASSERT_EQ(engine.init("sprite texture retry", 640, 480, FullScreenMode::Windowed,
                          FullScreenSolutionMode::FixedResolution, 0),
              0);
    // The same request as before now succeeds from the pixels that were kept, and only then are
    // they dropped.
    EXPECT_TRUE(IMP::getFrame(image, 0));
    EXPECT_TRUE(image->frames[0].pixels.empty());
    image->frames.clear();  // textures go before their renderer
    engine.shutdown();
}

TEST_F(IMPImageTexturesTest, CopyIsDeepAndDuplicatesTextures)
{
    const PictureFixtures::Picture picture = makeOpaqueGradient(3, 2);
    const Bytes png = PictureFixtures::encodePng(picture);
    const IMPImagePtr source = loaded(encodeImp(3, 40, {1, 2, 3, 4, 5}, {{1, 2, 9, png}, {3, 4, 8, png}}));
    ASSERT_TRUE(source);
    // Adds a raw frame, so that together with the changes below the source has one frame of each
    // kind: a texture, an encoded picture and raw pixels.
    source->frames.emplace_back();
    source->frames[2].width = 1;
    source->frames[2].height = 1;
    source->frames[2].pixels.assign(1, 0xFF123456u);
    source->rotationCalibrationComputed = true;
    // The engine copies what it can read back: a render target, here a red one.
    const Image sourceTexture = engine.createRenderTargetImage(3, 2);
    ASSERT_TRUE(sourceTexture);
    // The current target is remembered and put back once the new texture has been filled, so that
    // later drawing does not end up in it.
    SDL_Texture* screen = engine.getRenderTarget();
    ASSERT_TRUE(engine.setRenderTarget(sourceTexture));
    engine.renderClear(255, 0, 0, 255);
    ASSERT_TRUE(engine.restoreRenderTarget(screen, sourceTexture));
    source->frames[0].image = sourceTexture;  // frame 0 holds a texture, frame 1 its picture
    // A loaded frame that has its texture no longer has a source, and frame 0 is brought into that
    // same state. The copy then has only the texture to work from.
    source->frames[0].encodedBytes.clear();
    source->frames[0].encodedSize = 0;

    auto copy = std::make_shared<IMPImage>();
    // The target starts with more frames than the source, so the count of 3 below shows that they
    // are replaced, not added to.
    copy->frames.resize(7);
    IMP::copyIMPImage(copy, source);
    EXPECT_EQ(copy->header, source->header);
    EXPECT_EQ(copy->directions, 3);
    EXPECT_EQ(copy->interval, 40);
    EXPECT_EQ(copy->headerWords, source->headerWords);
    EXPECT_TRUE(copy->rotationCalibrationComputed);
    ASSERT_EQ(copy->frames.size(), 3u);
    EXPECT_EQ(copy->frames[1].offsetX, 3);
    EXPECT_EQ(copy->frames[1].reserved, 8);
    EXPECT_EQ(copy->frames[1].encodedBytes, png);
    EXPECT_EQ(copy->frames[1].encodedSize, source->frames[1].encodedSize);
    EXPECT_EQ(copy->frames[2].pixels, source->frames[2].pixels);
    // Equal content at a different address: changing the pixels of one image does not change the
    // other.
    EXPECT_NE(copy->frames[2].pixels.data(), source->frames[2].pixels.data());

    const Image copiedTexture = copy->frames[0].image;
    ASSERT_TRUE(copiedTexture);
    // The copy gets a texture of its own rather than a second handle to the source's.
    EXPECT_NE(copiedTexture, sourceTexture);
    expectDrawnPixels(copiedTexture, 0, 0, 3, 2, std::vector<std::uint32_t>(6, 0xFFFF0000u));

    // Missing images: nothing happens.
    IMP::copyIMPImage(copy, nullptr);
    IMP::copyIMPImage(nullptr, source);
    // A missing source leaves the target as it was instead of emptying it.
    EXPECT_EQ(copy->frames.size(), 3u);
}

TEST_F(IMPImageTexturesTest, CopyOfAStaticFrameTextureKeepsItsPixels)
{
    // Decoded sprite frames become static textures, which the engine cannot
    // read back directly; the copy must still show the same pixels,
    // translucent ones included, and not a blank frame.
    const std::vector<std::uint32_t> pixels{0xFF102030u, 0x80FF0000u, 0x00000000u, 0xFF00FF00u};
    auto source = std::make_shared<IMPImage>();
    source->frames.resize(1);
    source->frames[0].width = 2;
    source->frames[0].height = 2;
    source->frames[0].pixels.assign(pixels.begin(), pixels.end());
    // This request turns the pixels into a texture and drops them, so the copy below cannot fall
    // back on raw data.
    const Image original = IMP::getFrame(source, 0);
    ASSERT_TRUE(original);

    auto copy = std::make_shared<IMPImage>();
    IMP::copyIMPImage(copy, source);
    ASSERT_EQ(copy->frames.size(), 1u);
    ASSERT_TRUE(copy->frames[0].image);
    // Sharing the handle would also show the right pixels, so the copy has to be shown to be a
    // separate texture before they are compared.
    EXPECT_NE(copy->frames[0].image, original);
    expectDrawnPixels(copy->frames[0].image, 0, 0, 2, 2, pixels);
}

TEST_F(IMPImageTexturesTest, CreateImageFromPixelsMakesABlendedTexture)
{
    // Opaque, half transparent and fully transparent pixels together, so a texture that ignored
    // alpha when drawn would differ.
    const std::vector<std::uint32_t> pixels = {0xFFFF0000u, 0x80FFFFFFu, 0x00000000u, 0xFF0000FFu};
    const Image texture = IMP::createImageFromPixels(pixels.data(), 2, 2);
    expectDrawnPixels(texture, 0, 0, 2, 2, pixels);
    // Without pixels there is nothing to upload, and the result is an empty handle.
    EXPECT_FALSE(IMP::createImageFromPixels(nullptr, 2, 2));
}

}  // namespace
