// Images from files, memory, surfaces and pixel buffers, render-target
// images and the generated images, on a running engine.
#include "platform/routing/RoutingState.h"

#include "EngineImageFixture.h"
#include "PictureFixtures.h"
#include "TempDir.h"

#include <SDL3/SDL.h>

#include <string>

namespace {

using EngineTest::colourNear;
using EngineTest::EngineImageTest;
using EngineTest::kClear;
using EngineTest::kRed;
using EngineTest::kWhite;
using PictureFixtures::Bytes;
using PictureFixtures::makeOpaqueGradient;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Pictures in a pack folder, read through the file layer.
class EngineImageFileTest : public EngineImageTest {
protected:
    // The pack root is set before the engine starts, so a file read during start-up already
    // resolves against the temporary folder.
    void SetUp() override
    {
        File::setActivePackRoot(pack.path().string());
        EngineImageTest::SetUp();
    }
    // The root is global to the file layer; clearing it keeps the next test from reading this
    // test's pack.
    void TearDown() override { File::setActivePackRoot(""); }

    // The length is passed along with the pointer, so zero bytes inside a picture do not cut it
    // short and an empty buffer makes an empty file.
    void addFile(std::string_view path, const Bytes& bytes)
    {
        pack.writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Google Test builds a new fixture for each test, so no pictures carry over from one test to
    // the next.
    TestSupport::TempDir pack;
};

TEST_F(EngineImageFileTest, LoadImageDecodesTheFileAndDrawsItsPixels)
{
    // The sides are odd and unequal, so swapped sides or a wrong row length show up in the size or
    // pixel checks.
    const PictureFixtures::Picture picture = makeOpaqueGradient(37, 23);
    addFile("maps/picture.png", PictureFixtures::encodePng(picture));
    const Image image = engine.loadImage("maps/picture.png");
    ASSERT_TRUE(image);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(image, width, height));
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 23);
    engine.renderCopy(image, 0, 0);
    // Three corners and the middle are compared. The pixel for x, y sits at y * 37 + x, so 18, 11
    // is word 425.
    for (const auto& [x, y] : {std::pair{0, 0}, {36, 0}, {18, 11}, {36, 22}})
        EXPECT_EQ(pixelAt(x, y), picture.pixels[std::size_t(y * 37 + x)]) << x << "," << y;
}

TEST_F(EngineImageFileTest, LoadImageFailuresLogTheirCause)
{
    Bytes oversized = PictureFixtures::encodePng(makeOpaqueGradient(4, 4));
    // The header claims 8193 x 8193, beyond the budget.
    for (std::size_t field : {16u, 20u}) {
        // A PNG stores its width at byte 16 and its height at byte 20, high byte first. The 4 x 4
        // source leaves the upper two bytes zero, so writing 0x20 and 0x01 gives 0x2001, which is
        // 8193.
        oversized[field + 2] = 0x20;
        oversized[field + 3] = 0x01;
    }
    const Bytes png = PictureFixtures::encodePng(makeOpaqueGradient(8, 8));
    const Bytes jpeg = PictureFixtures::encodeJpeg(makeOpaqueGradient(8, 8));
    // The first 33 bytes are the 8-byte signature and the 25-byte header chunk. The result
    // announces a small 8 x 8 PNG, but JPEG data follows where the PNG's next chunk should be.
    Bytes pngHeaderJpegBody(png.begin(), png.begin() + 33);
    pngHeaderJpegBody.insert(pngHeaderJpegBody.end(), jpeg.begin(), jpeg.end());
    addFile("empty.png", {});
    addFile("oversized.png", oversized);
    addFile("mixed.png", pngHeaderJpegBody);
    addFile("text.png", Bytes(40, 'x'));

    struct Case {
        const char* path;
        const char* line;
    };
    // Missing and empty files share one line. Everything refused after its bytes were read shares
    // the other, even text that has no dimensions, so the budget line alone does not prove that a
    // picture was too large.
    const Case cases[] = {
        {"missing.png", "Image File Readed Error\n"},
        {"empty.png", "Image File Readed Error\n"},
        {"oversized.png", "Image dimensions exceed runtime budget\n"},
        {"mixed.png", "Image dimensions exceed runtime budget\n"},
        {"text.png", "Image dimensions exceed runtime budget\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The capture wraps the load alone and is read before the checks, so each log belongs to
        // one path.
        CaptureStderr();
        const Image image = engine.loadImage(c.path);
        const std::string log = GetCapturedStderr();
        EXPECT_FALSE(image);
        // The line is searched for rather than compared whole, because other layers may write to
        // the same stream.
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
    // A missing file is named by the file layer too.
    CaptureStderr();
    engine.loadImage("missing.png");
    EXPECT_NE(GetCapturedStderr().find("Can not open file(rb) "), std::string::npos);
}

TEST_F(EngineImageFileTest, LogoComesFromTheEngineFolderElseTheConfigFolder)
{
    engine.loadLogoImage();
    EXPECT_FALSE(engine.getLogoImage());
    // The two logos differ in width, 3 against 5, so the width tells which file was loaded.
    addFile("config/logo.png", PictureFixtures::encodePng(makeOpaqueGradient(3, 2)));
    engine.loadLogoImage();
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(engine.getLogoImage(), width, height));
    EXPECT_EQ(width, 3);
    // Both files exist from here on. Width 5 shows that the engine folder wins, and that loading
    // again replaces the logo already held.
    addFile("engine/config/logo.png", PictureFixtures::encodePng(makeOpaqueGradient(5, 2)));
    engine.loadLogoImage();
    ASSERT_TRUE(engine.getImageSize(engine.getLogoImage(), width, height));
    EXPECT_EQ(width, 5);
}

TEST_F(EngineImageTest, LoadImageFromMemRefusesBadLengthsSilently)
{
    const Bytes png = PictureFixtures::encodePng(makeOpaqueGradient(6, 5));
    CaptureStderr();
    EXPECT_FALSE(engine.loadImageFromMem(png.data(), 0));
    EXPECT_FALSE(engine.loadImageFromMem(png.data(), -3));
    // The length is 2^27 + 1, far more than the buffer holds, so decoding with it would run past
    // the end.
    EXPECT_FALSE(engine.loadImageFromMem(png.data(), 134217729));  // refused before a byte is read
    EXPECT_FALSE(engine.loadImageFromMem(nullptr, int(png.size())));
    EXPECT_EQ(GetCapturedStderr(), "");
    // The decoder library may say why on its own; the engine adds nothing.
    EXPECT_FALSE(engine.loadImageFromMem(png.data(), int(png.size()) / 2));
    // The same bytes with their true length decode, so the refusals above come from the arguments
    // and not from the picture.
    const Image image = engine.loadImageFromMem(png.data(), int(png.size()));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(image, width, height));
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 5);
}

TEST_F(EngineImageTest, ImageFromSurfaceConvertsOnlyWhatIsNotAlready32Bit)
{
    EXPECT_FALSE(engine.createImageFromSurface(nullptr));
    // A 24-bit surface is converted on the way; the caller keeps it.
    SDL_Surface* rgb = SDL_CreateSurface(2, 1, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(rgb, nullptr);
    SDL_WriteSurfacePixel(rgb, 0, 0, 255, 0, 0, 255);
    SDL_WriteSurfacePixel(rgb, 1, 0, 255, 255, 255, 255);
    const Image image = engine.createImageFromSurface(rgb);
    ASSERT_TRUE(image);
    EXPECT_EQ(rgb->w, 2);  // still the caller's, still alive
    // The surface is destroyed before the image is drawn, so the image must hold pixels of its
    // own.
    SDL_DestroySurface(rgb);
    engine.renderCopy(image, 0, 0);
    // RGB24 stores no alpha, so the converted pixels must come out fully opaque to equal these
    // words.
    EXPECT_EQ(pixelAt(0, 0), kRed);
    EXPECT_EQ(pixelAt(1, 0), kWhite);
}

TEST_F(EngineImageTest, RenderTargetImagesTakeTheLogicalSizeForNegativeSides)
{
    struct Case {
        int width;
        int height;
        int expectedWidth;
        int expectedHeight;
    };
    // Each side is replaced on its own: -1 x 300 becomes 640 x 300, 200 x -7 becomes 200 x 480,
    // and sides above zero stay as given.
    const Case cases[] = {{-1, 300, 640, 300}, {200, -7, 200, 480}, {-1, -1, 640, 480}, {16, 8, 16, 8}};
    for (const Case& c : cases) {
        const Image target = engine.createRenderTargetImage(c.width, c.height);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(engine.getImageSize(target, width, height));
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
        SDL_PixelFormat format = SDL_PIXELFORMAT_UNKNOWN;
        // The default of 0 is the unknown format, so a texture without this property fails the
        // comparison instead of passing by chance.
        format = SDL_PixelFormat(SDL_GetNumberProperty(SDL_GetTextureProperties(target.get()),
                                                       SDL_PROP_TEXTURE_FORMAT_NUMBER, 0));
        EXPECT_EQ(format, SDL_PIXELFORMAT_ABGR8888);
    }
    // Zero is not negative, so it is refused instead of being replaced by the logical size.
    EXPECT_FALSE(engine.createRenderTargetImage(0, 10));
    engine.renderAllowed = false;
    EXPECT_FALSE(engine.createRenderTargetImage(10, 10));
}

TEST_F(EngineImageTest, ImagesFromPixelsAreExactAndBlended)
{
    // The words cover opaque, half, and zero alpha, and 0x123456 has three different channels, so
    // a swapped channel order would show. The pixels below full alpha also matter for the blend
    // mode: a picture of opaque pixels alone is made unblended.
    const std::vector<std::uint32_t> pixels = {kRed, 0x80FFFFFFu, kClear, 0xFF123456u};
    const Image image = imageOf(pixels, 2, 2);
    ASSERT_TRUE(image);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(image.get(), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(pixelsOf(image), pixels);

    CaptureStderr();
    EXPECT_FALSE(engine.createImageFromPixels(nullptr, 2, 2));
    EXPECT_FALSE(engine.createImageFromPixels(pixels.data(), 0, 2));
    EXPECT_FALSE(engine.createImageFromPixels(pixels.data(), 2, -1));
    EXPECT_FALSE(engine.createImageFromPixels(pixels.data(), 8193, 8193));  // refused before a read
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(EngineImageTest, PixelBuffersAreCheckedAgainstTheirByteCount)
{
    const std::vector<std::uint32_t> words = {kRed, kWhite, kWhite, kRed};
    struct Case {
        int width;
        int height;
        const void* pixels;
        int byteCount;
        bool accepted;
    };
    // Four pixels of 4 bytes need 16, so 15 is one short. The last two rows claim far more than
    // the 16 bytes given; 65536 x 65536 is 2^32, which wraps to 0 in 32-bit arithmetic and would
    // slip past a check done in that width.
    const Case cases[] = {
        {2, 2, words.data(), 16, true},
        {2, 2, words.data(), 15, false},
        {2, 2, nullptr, 16, false},
        {2, 2, words.data(), -1, false},
        {0, 2, words.data(), 16, false},
        {2, -2, words.data(), 16, false},
        {8192, 8193, words.data(), 16, false},
        {65536, 65536, words.data(), 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.byteCount << " bytes");
        CaptureStderr();
        const Image image = engine.createImageFromPixelBuffer(c.width, c.height, c.pixels, c.byteCount);
        const std::string log = GetCapturedStderr();
        EXPECT_EQ(bool(image), c.accepted);
        // This holds both ways: a refusal must log the line, and an accepted buffer must not.
        EXPECT_EQ(log.find("save shot null\n") != std::string::npos, !c.accepted) << log;
    }
    EXPECT_EQ(pixelsOf(engine.createImageFromPixelBuffer(2, 2, words.data(), 16)), words);
}

TEST_F(EngineImageTest, ImageSizeOfAnEmptyImageLeavesTheOutputs)
{
    // The outputs start at values of their own, so a failing call that zeroed them would be
    // noticed.
    int width = 12;
    int height = 34;
    EXPECT_FALSE(engine.getImageSize({}, width, height));
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 34);
}

TEST_F(EngineImageTest, AMaskIsATranslucentColourOverlay)
{
    engine.fillRect(0, 0, 20, 20, 255, 255, 255, 255);
    const Image mask = engine.createMask(255, 0, 0, 128);
    ASSERT_TRUE(mask);
    const Rect area{0, 0, 10, 10};
    // The mask is stretched over the top-left 10 x 10 only, which leaves 15, 15 as untouched white
    // to compare with.
    engine.renderCopyStretched(mask, &area);
    // At alpha 128 of 255 red stays at 255, while green and blue keep 127/255 of the white, which
    // is 127 or 0x7F. Rounding may differ slightly, hence the near match.
    EXPECT_TRUE(colourNear(pixelAt(5, 5), 0xFFFF7F7Fu));
    EXPECT_EQ(pixelAt(15, 15), kWhite);
    engine.renderAllowed = false;
    EXPECT_FALSE(engine.createMask(1, 2, 3, 4));
}

TEST_F(EngineImageTest, GeneratedImagesCarryTheirBlending)
{
    struct Case {
        const char* name;
        Image image;
        int width;
        int height;
        SDL_BlendMode mode;
        Uint8 alpha;
    };
    // The images are held by the table until the test ends, because the light spot is drawn again
    // after the loop.
    const Case cases[] = {
        {"light spot", engine.createLightSpotImage(), 200, 100, SDL_BLENDMODE_ADD, 255},
        {"streak", engine.createStreakImage(), 2, 115, SDL_BLENDMODE_BLEND, 255},
        {"flake", engine.createFlakeImage(), 3, 3, SDL_BLENDMODE_BLEND, 176},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(engine.getImageSize(c.image, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // No case expects mode NONE or alpha 0, so a query that writes nothing fails instead of
        // passing on its starting value.
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        Uint8 alpha = 0;
        SDL_GetTextureBlendMode(c.image.get(), &mode);
        SDL_GetTextureAlphaMod(c.image.get(), &alpha);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(alpha, c.alpha);
    }
    // The light spot adds light: its centre brightens black by 150.
    engine.renderClear(0, 0, 0, 255);
    engine.renderCopy(cases[0].image, 0, 0);
    EXPECT_TRUE(colourNear(pixelAt(100, 50), 0xFF969696u));
    // At the left edge the spot adds nothing, so the opaque black there must be exact, with no
    // tolerance.
    EXPECT_EQ(pixelAt(0, 50), 0xFF000000u);
}

}  // namespace
