// The map's thumbnail: the canvas sizes and reductions, the picture and
// its faded border in read-back, the frame textures' sampling, the render
// target around the build, and the cases without a map or a renderer.
#include "MapElementSupport.h"

#include "world/map/MapThumbnailPlan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace MapTest;

constexpr std::uint32_t kGround = 0xFF2080C0u;

// A tile set of one opaque 64 x 32 frame of `colour`, centred on its anchor.
IMPImagePtr solidTileSet(std::uint32_t colour)
{
    auto image = std::make_shared<IMPImage>();
    IMPFrame& frame = image->frames.emplace_back();
    frame.offsetX = 32;
    frame.offsetY = 16;
    frame.width = 64;
    frame.height = 32;
    frame.pixels.assign(64 * 32, colour);
    return image;
}

// `columns` x `rows` tiles all showing frame 0 of set 1 on layer 0, and
// set 2 on layer 1 of the first tile when `second` is given.
PreparedMap solidMap(std::int32_t columns, std::int32_t rows, const IMPImagePtr& ground,
                     const IMPImagePtr& second = nullptr)
{
    MapDescription description;
    description.columns = columns;
    description.rows = rows;
    description.records = {{"ground.mpc", 0, 0, 0, 0}, {"second.mpc", 0, 0, 0, 0}};
    TileBytes tile{};
    tile[1] = 1;
    description.tiles.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), tile);
    if (second)
        description.tiles[0][3] = 2;
    auto sets = std::make_shared<MapMpc>();
    (*sets)[0] = ground;
    (*sets)[1] = second;
    return preparedWith(description, sets);
}

std::string capturedLog(const std::function<void()>& action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

TEST(MapThumbnailPlan, CanvasSizesAndReductions)
{
    struct Case {
        std::int32_t columns;
        std::int32_t rows;
        std::int64_t scaleX;
        std::int64_t scaleY;
        int canvasWidth;
        int canvasHeight;
    };
    const std::vector<Case> cases{
        {10, 20, 2, 1, 384, 368},   // W 640, H 304
        {1, 1, 1, 1, 192, 64},      // W 64, H 0
        {8, 1, 1, 1, 640, 64},      // W + 128 exactly 640
        {9, 1, 2, 1, 352, 64},      // one column more
        {18, 1, 2, 1, 640, 64},     // exactly twice 640
        {19, 1, 4, 1, 336, 64},     // past it
        {1, 27, 1, 1, 192, 480},    // H + 64 exactly 480
        {1, 28, 1, 2, 192, 248},    // one row more
        {1, 57, 1, 2, 192, 480},    // H + 64 exactly 960
        {1, 58, 1, 4, 192, 244},
        {512, 2048, 64, 128, 514, 257},  // the largest benchmark map
    };
    for (const Case& c : cases) {
        const MapThumbnailPlan plan = planMapThumbnail(c.columns, c.rows);
        EXPECT_EQ(plan.width, 64 * c.columns) << c.columns << "x" << c.rows;
        EXPECT_EQ(plan.height, 16 * (c.rows - 1)) << c.columns << "x" << c.rows;
        EXPECT_EQ(plan.scaleX, c.scaleX) << c.columns << "x" << c.rows;
        EXPECT_EQ(plan.scaleY, c.scaleY) << c.columns << "x" << c.rows;
        EXPECT_EQ(plan.canvasWidth, c.canvasWidth) << c.columns << "x" << c.rows;
        EXPECT_EQ(plan.canvasHeight, c.canvasHeight) << c.columns << "x" << c.rows;
    }
}

class MapThumbnailTest : public EngineRunning {
protected:
    void SetUp() override
    {
        EngineRunning::SetUp();
        ASSERT_TRUE(engine.prepareFrame());
    }

    std::vector<std::uint32_t> thumbnailPixels()
    {
        const IMPImagePtr& thumbnail = map.thumbnailImage();
        if (!thumbnail || thumbnail->frames.size() != 1)
            return {};
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(engine.saveImageToPixels(thumbnail->frames[0].image, 320, 240, bytes), 320 * 240 * 4);
        std::vector<std::uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }

    static std::uint32_t alphaAt(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<std::size_t>(y * 320 + x)] >> 24;
    }

    Map map;
};

TEST_F(MapThumbnailTest, PictureOfTheWholeMapWithAFadedBorder)
{
    ASSERT_TRUE(map.commitPreparedMap(solidMap(10, 20, solidTileSet(kGround)), {}, {}));
    EXPECT_EQ(map.thumbnailWorldRect(), (Rect{64, 32, 608, 288}));
    ASSERT_TRUE(map.thumbnailImage());
    ASSERT_EQ(map.thumbnailImage()->frames.size(), 1u);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(map.thumbnailImage()->frames[0].image, width, height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    ASSERT_TRUE(SDL_GetTextureBlendMode(map.thumbnailImage()->frames[0].image.get(), &blend));
    EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);

    const std::vector<std::uint32_t> pixels = thumbnailPixels();
    ASSERT_EQ(pixels.size(), 320u * 240u);
    for (const auto& [x, y] : {std::pair{160, 120}, std::pair{17, 17}, std::pair{302, 222}, std::pair{40, 200}})
        EXPECT_EQ(pixels[static_cast<std::size_t>(y * 320 + x)], kGround) << x << "," << y;
    // Alpha falls from opaque at 16 pixels in to nothing at every edge.
    EXPECT_LE(alphaAt(pixels, 0, 120), 16u);
    EXPECT_LE(alphaAt(pixels, 319, 120), 16u);
    EXPECT_LE(alphaAt(pixels, 160, 0), 16u);
    EXPECT_LE(alphaAt(pixels, 160, 239), 16u);
    EXPECT_LE(alphaAt(pixels, 0, 0), 16u);
    for (int x = 1; x <= 16; ++x)
        EXPECT_GE(alphaAt(pixels, x, 120), alphaAt(pixels, x - 1, 120)) << x;
    EXPECT_GE(alphaAt(pixels, 16, 120), 240u);
    EXPECT_NEAR(static_cast<double>(alphaAt(pixels, 8, 120)), 136.0, 24.0);
}

TEST_F(MapThumbnailTest, OneTileMapKeepsItsGeometry)
{
    const std::string log =
        capturedLog([&] { ASSERT_TRUE(map.commitPreparedMap(solidMap(1, 1, solidTileSet(kGround)), {}, {})); });
    EXPECT_EQ(log.find("Map thumbnail"), std::string::npos) << log;
    ASSERT_TRUE(map.thumbnailImage());
    EXPECT_EQ(map.thumbnailWorldRect(), (Rect{64, 32, 32, -16}));
}

TEST_F(MapThumbnailTest, FrameTexturesGetTheirSamplingBack)
{
    const IMPImagePtr ground = solidTileSet(kGround);
    const IMPImagePtr second = solidTileSet(0xFFFF0000u);
    ASSERT_TRUE(map.commitPreparedMap(solidMap(3, 3, ground, second), {}, {}));
    ASSERT_TRUE(ground->frames[0].image);
    ASSERT_TRUE(second->frames[0].image) << "the second set is drawn on the first tile";
    ASSERT_TRUE(SDL_SetTextureScaleMode(ground->frames[0].image.get(), SDL_SCALEMODE_LINEAR));
    ASSERT_TRUE(SDL_SetTextureScaleMode(second->frames[0].image.get(), SDL_SCALEMODE_NEAREST));

    map.refreshThumbnail();
    ASSERT_TRUE(map.thumbnailImage());
    SDL_ScaleMode mode = SDL_SCALEMODE_NEAREST;
    ASSERT_TRUE(SDL_GetTextureScaleMode(ground->frames[0].image.get(), &mode));
    EXPECT_EQ(mode, SDL_SCALEMODE_LINEAR);
    ASSERT_TRUE(SDL_GetTextureScaleMode(second->frames[0].image.get(), &mode));
    EXPECT_EQ(mode, SDL_SCALEMODE_NEAREST);
}

TEST_F(MapThumbnailTest, RenderTargetBeforeTheBuildIsCurrentAfterwards)
{
    const Image own = engine.createRenderTargetImage(32, 32);
    ASSERT_TRUE(own);
    SDL_Texture* const screen = engine.getRenderTarget();
    ASSERT_TRUE(engine.setRenderTarget(own));

    map.refreshThumbnail();  // no map yet
    EXPECT_EQ(engine.getRenderTarget(), own.get());
    EXPECT_FALSE(map.thumbnailImage());
    EXPECT_EQ(map.thumbnailWorldRect(), Rect{});

    ASSERT_TRUE(map.commitPreparedMap(solidMap(4, 6, solidTileSet(kGround)), {}, {}));
    EXPECT_EQ(engine.getRenderTarget(), own.get());
    EXPECT_TRUE(map.thumbnailImage());
    engine.restoreRenderTarget(screen, own);
}

TEST_F(MapThumbnailTest, EveryCommitRebuildsIt)
{
    ASSERT_TRUE(map.commitPreparedMap(solidMap(10, 20, solidTileSet(kGround)), {}, {}));
    const IMPImagePtr first = map.thumbnailImage();
    ASSERT_TRUE(first);
    ASSERT_TRUE(map.commitPreparedMap(solidMap(3, 5, solidTileSet(kGround)), {}, {}));
    ASSERT_TRUE(map.thumbnailImage());
    EXPECT_NE(map.thumbnailImage(), first);
    EXPECT_EQ(map.thumbnailWorldRect(), (Rect{64, 32, 160, 48}));
}

TEST(MapThumbnailWithoutRenderer, LogsTheCanvasAndKeepsTheMapGeometry)
{
    Map map;
    map.refreshThumbnail();
    EXPECT_FALSE(map.thumbnailImage());
    EXPECT_EQ(map.thumbnailWorldRect(), Rect{});

    const std::string log = capturedLog(
        [&] { ASSERT_TRUE(map.commitPreparedMap(solidMap(10, 20, solidTileSet(kGround)), {}, {})); });
    EXPECT_NE(log.find("Map thumbnail canvas 384x368 for 10x20 tiles failed: "), std::string::npos) << log;
    EXPECT_FALSE(map.thumbnailImage());
    EXPECT_EQ(map.thumbnailWorldRect(), (Rect{64, 32, 640, 320}));
}

}  // namespace
