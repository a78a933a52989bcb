// The slot picture read back pixel by pixel: the sample map as the frame
// shows it, scaled to 260 x 200, unzoomed or through the zoom canvas; a
// canvas that fails on the way writes no picture.
#include "../zoom/ZoomFixture.h"

#include "TempDir.h"

#include "platform/routing/UserDataRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace ZoomTest;

constexpr int kThumbWidth = 260;
constexpr int kThumbHeight = 200;

bool nearShownArea(const Rect& area, int x, int y)
{
    constexpr int margin = 8;
    return x >= area.x - margin && y >= area.y - margin && x < area.x + area.w + margin && y < area.y + area.h + margin;
}

// Whether the pixels within `radius` of (x, y) share one colour, so that
// scaling down cannot blend another one in.
bool uniformAcross(const Picture& picture, int x, int y, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (picture.rgb(x + dx, y + dy) != picture.rgb(x, y))
                return false;
    return true;
}

// Each channel within 8 of the other colour's: scaling rounds.
bool withinEight(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)) > 8)
            return false;
    return true;
}

// The weather's lighting layer of a purple evening at main luminance 20
// (179): the tint (60, 0, 80) at alpha 76 over the world. Only the picture
// draws it; the frame's weather double paints its block instead.
constexpr std::uint32_t kEveningTint = 0x3C0050;
constexpr std::uint32_t kEveningAlpha = 255 - (20 * 7 + 39);

std::uint32_t underEveningLight(std::uint32_t rgb)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t world = (rgb >> shift) & 0xFFu;
        const std::uint32_t tint = (kEveningTint >> shift) & 0xFFu;
        result |= ((world * (255 - kEveningAlpha) + tint * kEveningAlpha) / 255) << shift;
    }
    return result;
}

// How a thumbnail compares with a screen scaled down, over the points where
// the screen is one colour around. The menu block and the weather block
// (where the view shows it), which only the frame draws, are left out.
struct PictureComparison {
    int checked = 0;
    int coloured = 0;  // of those, the points that are not black
    int differing = 0;
};

PictureComparison compareWithScreen(const Picture& thumbnail, const Picture& screen, const Rect& weatherShown)
{
    PictureComparison result;
    for (int ty = 1; ty < kThumbHeight; ty += 3)
        for (int tx = 1; tx < kThumbWidth; tx += 3) {
            const int sx = static_cast<int>((tx + 0.5) * screen.width / kThumbWidth);
            const int sy = static_cast<int>((ty + 0.5) * screen.height / kThumbHeight);
            if (nearShownArea(kMenuBlock.area, sx, sy) || nearShownArea(weatherShown, sx, sy) || !uniformAcross(screen, sx, sy, 5))
                continue;
            ++result.checked;
            if (screen.rgb(sx, sy) != 0)
                ++result.coloured;
            if (!withinEight(thumbnail.rgb(tx, ty), underEveningLight(screen.rgb(sx, sy))))
                ++result.differing;
        }
    return result;
}

class SaveThumbnailPictureTest : public ZoomWorldTest {
protected:
    void SetUp() override
    {
        ZoomWorldTest::SetUp();
        // The pictures go into a temporary save tree, not beside the samples.
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot(saves.path().string(), ""));
        File::setSaveNamespace("thumbs");
        weather->setMapTime(3);
        weather->setMainLum(20);
    }
    void TearDown() override
    {
        File::setSaveNamespace("");
        forgetUserDataRootForTesting();
        ZoomWorldTest::TearDown();
    }

    std::string shot(const std::string& name) const { return saves.readFile("save/thumbs/shot/" + name); }
    void plantShot(const std::string& name, const std::string& bytes) const
    {
        saves.writeFile("save/thumbs/shot/" + name, bytes);
    }

    // The slot's picture decoded; empty when there is none.
    Picture thumbnail(const std::string& name)
    {
        Picture picture;
        const std::string bytes = shot(name);
        const Image image = engine.loadImageFromMem(bytes.data(), static_cast<int>(bytes.size()));
        if (!image || !engine.getImageSize(image, picture.width, picture.height))
            return picture;
        std::vector<std::uint8_t> pixels;
        EXPECT_EQ(engine.saveImageToPixels(image, picture.width, picture.height, pixels),
                  picture.width * picture.height * 4);
        picture.pixels.resize(pixels.size() / 4);
        std::memcpy(picture.pixels.data(), pixels.data(), picture.pixels.size() * 4);
        return picture;
    }

    TestSupport::TempDir saves;
};

TEST_F(SaveThumbnailPictureTest, TheUnzoomedViewIsTheFrameScaledDown)
{
    const Picture screen = frame();
    capturedLog([&] { manager->saveThumbnail(3); });
    const Picture picture = thumbnail("rpg3.png");
    ASSERT_EQ(picture.width, kThumbWidth);
    ASSERT_EQ(picture.height, kThumbHeight);
    const PictureComparison same = compareWithScreen(picture, screen, kWeatherBlock.area);
    EXPECT_GT(same.coloured, 100) << "the map must show";
    EXPECT_EQ(same.differing, 0) << same.checked << " points checked";
}

TEST_F(SaveThumbnailPictureTest, TheZoomedViewIsTheZoomedFrameScaledDown)
{
    const Picture unzoomed = frame();
    setZoom(150);
    const Picture zoomed = frame();
    capturedLog([&] { manager->saveThumbnail(10); });
    const Picture picture = thumbnail("rpg_auto.png");
    ASSERT_EQ(picture.width, kThumbWidth);
    // The weather's block as the zoom shows it.
    const ZoomRects rects = storedRects();
    ASSERT_TRUE(rects.isZoomed());
    const auto onScreen = [&](int x, int length, int shownStart, int shownLength, int canvasLength) {
        return std::pair<int, int>{(x - shownStart) * canvasLength / shownLength, length * canvasLength / shownLength};
    };
    const auto [blockX, blockW] = onScreen(kWeatherBlock.area.x, kWeatherBlock.area.w, rects.shown.x, rects.shown.w,
                                           rects.canvas.w);
    const auto [blockY, blockH] = onScreen(kWeatherBlock.area.y, kWeatherBlock.area.h, rects.shown.y, rects.shown.h,
                                           rects.canvas.h);
    const Rect weatherShown{blockX, blockY, blockW, blockH};
    const PictureComparison same = compareWithScreen(picture, zoomed, weatherShown);
    EXPECT_GT(same.coloured, 100);
    EXPECT_EQ(same.differing, 0) << same.checked << " points checked";
    const PictureComparison other = compareWithScreen(picture, unzoomed, kWeatherBlock.area);
    EXPECT_GT(other.differing, other.checked / 4) << "the picture shows the zoomed view";
}

TEST_F(SaveThumbnailPictureTest, AZoomCanvasThatFailsWritesNoPicture)
{
    setZoom(150);
    frame();
    struct Case {
        const char* name;
        bool ScriptedZoomRenderer::*failure;
    };
    const Case cases[] = {
        {"the canvas cannot become the target", &ScriptedZoomRenderer::failTarget},
        {"the canvas cannot be copied out", &ScriptedZoomRenderer::failCopy},
    };
    for (const Case& c : cases) {
        plantShot("rpg2.png", "old picture");
        (*renderer).*c.failure = true;
        capturedLog([&] { manager->saveThumbnail(2); });
        (*renderer).*c.failure = false;
        EXPECT_EQ(shot("rpg2.png"), "old picture") << c.name;
        EXPECT_TRUE(engine.beginScreenCapture()) << c.name << ": the capture was given back";
        engine.endScreenCapture();
    }
    capturedLog([&] { manager->saveThumbnail(2); });
    EXPECT_EQ(thumbnail("rpg2.png").width, kThumbWidth);
}

}  // namespace
