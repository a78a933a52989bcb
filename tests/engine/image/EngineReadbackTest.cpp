// Reading images back: pixel hit tests, content bounds, PNG and BMP bytes
// and BMP files, on a running engine.
#include "engine/image/ImageDecoding.h"
#include "platform/routing/RoutingState.h"

#include "EngineImageFixture.h"
#include "TempDir.h"

#include <SDL3/SDL.h>

#include <string>

namespace {

using EngineTest::EngineImageTest;
using EngineTest::kBlue;
using EngineTest::kClear;
using EngineTest::kGreen;
using EngineTest::kRed;
using EngineTest::kWhite;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using EngineReadbackTest = EngineImageTest;

// Gives the pixels as ARGB words, row by row from the top, whatever the surface's own format,
// because SDL converts each pixel to separate channels. Opaque red becomes 0xFFFF0000, and pixel
// x, y is word y * w + x. The surface must not be null, so callers assert the decoding first.
std::vector<std::uint32_t> wordsOf(const SurfaceHandle& surface)
{
    std::vector<std::uint32_t> words;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_ReadSurfacePixel(surface.get(), x, y, &r, &g, &b, &a);
            words.push_back((std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b);
        }
    }
    return words;
}

TEST_F(EngineReadbackTest, PointInImageCountsEveryPixelWithAnyAlpha)
{
    // The words fill the rows from the top, so the second row is red and white with zero alpha.
    // Colour must not count: the white pixel is still a miss.
    const Image image = imageOf({0x01000000u, kClear, kRed, 0x00FFFFFFu}, 2, 2);
    EXPECT_TRUE(engine.pointInImage(image, 0, 0));   // alpha 1
    EXPECT_FALSE(engine.pointInImage(image, 1, 0));  // transparent black
    EXPECT_TRUE(engine.pointInImage(image, 0, 1));
    EXPECT_FALSE(engine.pointInImage(image, 1, 1));  // transparent white
    // Each point lies one step beyond a different side, where an unchecked index would read
    // another row or leave the picture.
    for (const auto& [x, y] : {std::pair{2, 0}, {-1, 0}, {0, 2}, {0, -1}})
        EXPECT_FALSE(engine.pointInImage(image, x, y)) << x << "," << y;
    EXPECT_FALSE(engine.pointInImage({}, 0, 0));
    engine.renderAllowed = false;
    // This same point was a hit above, so the miss comes from suspended drawing alone.
    EXPECT_FALSE(engine.pointInImage(image, 0, 1));
}

TEST_F(EngineReadbackTest, ContentBoundsEncloseTheVisiblePixels)
{
    std::vector<std::uint32_t> pixels(100, kClear);
    // The bounds start at nonzero values, so the check below shows that a picture without content
    // resets them.
    Rect bounds{9, 9, 9, 9};
    EXPECT_FALSE(engine.getImageContentBounds(imageOf(pixels, 10, 10), bounds, false));
    EXPECT_EQ(bounds, (Rect{0, 0, 0, 0}));

    // Index 73 is column 3 of row 7. An alpha of 0x40 is enough to count as content.
    pixels[7 * 10 + 3] = 0x40FFFFFFu;
    ASSERT_TRUE(engine.getImageContentBounds(imageOf(pixels, 10, 10), bounds, false));
    EXPECT_EQ(bounds, (Rect{3, 7, 1, 1}));

    // An opaque black frame around a coloured 2 x 3 centre.
    std::vector<std::uint32_t> framed(100, 0xFF000000u);
    for (int y = 4; y < 7; ++y)
        for (int x = 4; x < 6; ++x)
            framed[std::size_t(y * 10 + x)] = kBlue;
    const Image image = imageOf(framed, 10, 10);
    // With the flag set, opaque black counts as empty, so only the blue centre remains: columns 4
    // and 5, rows 4 to 6. Without it, the frame counts and the bounds are the whole picture.
    ASSERT_TRUE(engine.getImageContentBounds(image, bounds, true));
    EXPECT_EQ(bounds, (Rect{4, 4, 2, 3}));
    ASSERT_TRUE(engine.getImageContentBounds(image, bounds, false));
    EXPECT_EQ(bounds, (Rect{0, 0, 10, 10}));
}

TEST_F(EngineReadbackTest, PngBytesDecodeBackToTheScaledImage)
{
    const Image quad = imageOf({kRed, kGreen, kBlue, 0x80FFFFFFu}, 2, 2);
    // Nearest scaling repeats whole columns, so at width 4 the first row is red, red, green,
    // green. Linear scaling would mix the two in the middle and the exact comparisons below would
    // fail.
    SDL_SetTextureScaleMode(quad.get(), SDL_SCALEMODE_NEAREST);
    std::vector<std::uint8_t> png;
    const int length = engine.saveImageToPng(quad, 2, 2, png);
    ASSERT_GT(length, 0);
    ASSERT_EQ(png.size(), std::size_t(length));
    SurfaceHandle decoded = decodePicture(png.data(), png.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(wordsOf(decoded), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, 0x80FFFFFFu}));

    // Asked for another size, the image is scaled into it first.
    ASSERT_GT(engine.saveImageToPng(quad, 4, 2, png), 0);
    decoded = decodePicture(png.data(), png.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->w, 4);
    EXPECT_EQ(wordsOf(decoded)[1], kRed);
    EXPECT_EQ(wordsOf(decoded)[2], kGreen);
}

TEST_F(EngineReadbackTest, APngRequestBeyondTheBudgetLeavesAnEmptyBuffer)
{
    const Image image = solidImage(2, 2, kRed);
    // The old bytes must be gone after a failure, so that a caller who looks only at the buffer
    // does not take them for a PNG.
    std::vector<std::uint8_t> buffer = {1, 2, 3};
    EXPECT_EQ(engine.saveImageToPng(image, 8193, 8193, buffer), -1);
    EXPECT_TRUE(buffer.empty());
    buffer = {1, 2, 3};
    EXPECT_EQ(engine.saveImageToPng({}, 2, 2, buffer), -1);
    EXPECT_TRUE(buffer.empty());

    // A read-back that fails (drawing suspended) is named in the log.
    engine.renderAllowed = false;
    CaptureStderr();
    EXPECT_EQ(engine.saveImageToPng(image, 2, 2, buffer), -1);
    EXPECT_NE(GetCapturedStderr().find("save PNG pixel read failed: "), std::string::npos);
}

TEST_F(EngineReadbackTest, BmpBytesAreTheWholePictureAndNothingMore)
{
    const Image quad = imageOf({kRed, kGreen, kBlue, kWhite}, 2, 2);
    std::vector<std::uint8_t> bmp;
    const int length = engine.saveImageToMem(quad, bmp);
    ASSERT_GT(length, 0);
    ASSERT_EQ(bmp.size(), std::size_t(length));
    // Bytes 2 to 5 are read next, so a shorter buffer has to stop the test here.
    ASSERT_GE(bmp.size(), 6u);
    // The BMP's own file size field agrees with the length handed back.
    const std::uint32_t declared = bmp[2] | (bmp[3] << 8) | (bmp[4] << 16) | (std::uint32_t(bmp[5]) << 24);
    EXPECT_EQ(declared, std::uint32_t(length));
    SurfaceHandle decoded = decodePicture(bmp.data(), bmp.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(wordsOf(decoded), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite}));

    // Unlike the PNG call, a refused BMP request leaves the caller's buffer as it was.
    std::vector<std::uint8_t> untouched = {7};
    EXPECT_EQ(engine.saveImageToMem(quad, 0, 2, untouched), -1);
    EXPECT_EQ(engine.saveImageToMem({}, untouched), -1);
    EXPECT_EQ(untouched, std::vector<std::uint8_t>{7});
}

class EngineImageFileSaveTest : public EngineReadbackTest {
protected:
    // The root is in place before the engine starts, and saved paths are relative to it, which
    // lets the test read the files back through the same folder.
    void SetUp() override
    {
        File::setActivePackRoot(pack.path().string());
        EngineReadbackTest::SetUp();
    }
    void TearDown() override { File::setActivePackRoot(""); }

    TestSupport::TempDir pack;
};

TEST_F(EngineImageFileSaveTest, SavedFilesHoldTheBmpAndFailedWritesAreReported)
{
    const Image image = solidImage(3, 2, kGreen);
    const int length = engine.saveImageToFile(image, "shots/picture.bmp");
    ASSERT_GT(length, 0);
    const std::string written = pack.readFile("shots/picture.bmp");
    // The returned length must match the bytes on disk, so a partial write cannot pass as a full
    // one.
    EXPECT_EQ(written.size(), std::size_t(length));
    SurfaceHandle decoded = decodePicture(written.data(), written.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->w, 3);

    // A path the file layer refuses to write is a failed save, not a success.
    EXPECT_EQ(engine.saveImageToFile(image, "shots/../escape.bmp"), -1);
    EXPECT_EQ(engine.saveImageToFile(image, 6, 4, "shots/a|b.bmp"), -1);
    // With no pack root set, even a plain relative path has nowhere to go.
    File::setActivePackRoot("");
    EXPECT_EQ(engine.saveImageToFile(image, "shots/nowhere.bmp"), -1);
}

}  // namespace
