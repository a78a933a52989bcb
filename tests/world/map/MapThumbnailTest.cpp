// The map's thumbnail: the canvas sizes and reductions, the picture and
// its faded border in read-back, the frame textures' sampling, the render
// target around the build, and the cases without a map or a renderer.
#include "MapElementSupport.h"

#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageTextures.h"
#include "world/map/MapThumbnailPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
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

    std::vector<std::uint32_t> thumbnailPixels() { return thumbnailPixelsOf(map); }

    std::vector<std::uint32_t> thumbnailPixelsOf(Map& of)
    {
        const IMPImagePtr& thumbnail = of.thumbnailImage();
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
    // Made, as the world draw makes them: the rebuild then draws through
    // the renderer.
    ASSERT_TRUE(IMP::getFrame(ground, 0));
    ASSERT_TRUE(IMP::getFrame(second, 0));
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

// A tile set of frames held as pixels, frame i of the given size and draw
// offset, a colour of its own and a transparent left column.
struct FrameShape {
    std::int32_t width;
    std::int32_t height;
    std::int32_t offsetX;
    std::int32_t offsetY;
};

IMPImagePtr shapedTileSet(const std::vector<FrameShape>& shapes, std::uint32_t seed)
{
    auto image = std::make_shared<IMPImage>();
    image->interval = 50;
    for (const FrameShape& shape : shapes) {
        IMPFrame& frame = image->frames.emplace_back();
        frame.offsetX = shape.offsetX;
        frame.offsetY = shape.offsetY;
        frame.width = shape.width;
        frame.height = shape.height;
        frame.pixels.resize(static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(shape.height));
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
            const bool edge = i % static_cast<std::size_t>(shape.width) == 0;
            frame.pixels[i] = edge ? 0u : 0xFF000000u | (seed * 0x10305u + static_cast<std::uint32_t>(i) * 0x51u);
        }
        ++seed;
    }
    return image;
}

// The canvas read back as ARGB words.
std::vector<std::uint32_t> canvasPixels(Engine& engine, const Image& canvas, const MapThumbnailPlan& plan)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(engine.saveImageToPixels(canvas, plan.canvasWidth, plan.canvasHeight, bytes),
              plan.canvasWidth * plan.canvasHeight * 4);
    std::vector<std::uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// The canvas drawn the plain way: every tile's three layers through
// Map::tileFrame, one by one, each frame switched to nearest sampling.
void paintCanvasTileByTile(Map& map, Engine& engine, const MapThumbnailPlan& plan)
{
    const auto edge = [](double position, std::int64_t scale) {
        return static_cast<int>(std::floor(position / static_cast<double>(scale) + 0.5));
    };
    for (std::int32_t y = 0; y < plan.rows; ++y) {
        for (std::int32_t x = 0; x < plan.columns; ++x) {
            for (std::int32_t layer = 0; layer < 3; ++layer) {
                std::int32_t offsetX = 0;
                std::int32_t offsetY = 0;
                const Image frame = map.tileFrame(layer, {x, y}, offsetX, offsetY);
                int width = 0;
                int height = 0;
                if (!frame || !engine.getImageSize(frame, width, height))
                    continue;
                const double left = 64.0 * x + (y % 2 == 1 ? 32 : 0) + 64 - offsetX;
                const double top = 16.0 * y + 32 - offsetY;
                const Rect placed{edge(left, plan.scaleX), edge(top, plan.scaleY), 0, 0};
                const int right = edge(left + width, plan.scaleX);
                const int bottom = edge(top + height, plan.scaleY);
                if (right <= placed.x || bottom <= placed.y)
                    continue;
                SDL_SetTextureScaleMode(frame.get(), SDL_SCALEMODE_NEAREST);
                const Rect destination{placed.x, placed.y, right - placed.x, bottom - placed.y};
                engine.renderCopyRect(frame, nullptr, &destination);
            }
        }
    }
}

// The canvas visits only the rows and columns a frame can reach at the
// reduction, and still draws what the plain tile-by-tile build draws and
// makes every frame the map shows.
TEST_F(MapThumbnailTest, CanvasMatchesTheTileByTileDrawing)
{
    // Reductions of 8 across and 16 down, with frames narrower and lower
    // than that, so that whole rows and columns stay off the canvas.
    constexpr std::int32_t kColumns = 40;
    constexpr std::int32_t kRows = 260;
    const IMPImagePtr ground = shapedTileSet({{6, 8, 3, 4}, {2, 12, -3, 20}, {7, 5, 1, 1}}, 1);
    const IMPImagePtr objects = shapedTileSet({{3, 10, 1, 9}, {5, 3, 2, 1}}, 9);
    const IMPImagePtr animated = shapedTileSet({{4, 4, 2, 2}, {2, 6, 1, 5}, {3, 3, 0, 0}}, 20);
    const IMPImagePtr hiddenOnly = shapedTileSet({{1, 1, 0, 0}}, 30);
    MapDescription description;
    description.columns = kColumns;
    description.rows = kRows;
    description.records = {{"ground.mpc", 0, 0, 0, 0},
                           {"objects.mpc", 0, 0, 0, 0},
                           {"animated.mpc", 0, 1, 0, 0},
                           {"hidden.mpc", 0, 0, 0, 0},
                           {"missing.mpc", 0, 0, 0, 0}};
    for (std::int32_t y = 0; y < kRows; ++y) {
        for (std::int32_t x = 0; x < kColumns; ++x) {
            const auto cell = static_cast<std::uint32_t>(y * 17 + x * 5);
            TileBytes tile{};
            tile[0] = static_cast<std::uint8_t>(cell % 4);  // frame 3 lies past the set's end
            tile[1] = 1;
            if (cell % 3 == 0) {
                tile[2] = static_cast<std::uint8_t>(cell % 2);
                tile[3] = cell % 5 == 0 ? 3 : 2;
            }
            if (cell % 11 == 0) {
                tile[4] = static_cast<std::uint8_t>(cell);
                tile[5] = cell % 2 == 0 ? 5 : 3;
            }
            description.tiles.push_back(tile);
        }
    }
    // A 1 x 1 frame that no line reaches at this reduction, on one tile only.
    description.tiles[static_cast<std::size_t>(3 * kColumns + 7)][5] = 4;
    auto sets = std::make_shared<MapMpc>();
    (*sets)[0] = ground;
    (*sets)[1] = objects;
    (*sets)[2] = animated;
    (*sets)[3] = hiddenOnly;
    MapWithoutThumbnail plain;
    ASSERT_TRUE(plain.commitPreparedMap(preparedWith(description, sets), {}, {}));
    const MapThumbnailPlan plan = planMapThumbnail(kColumns, kRows);
    ASSERT_EQ(plan.scaleX, 8);
    ASSERT_EQ(plan.scaleY, 16);

    SDL_Texture* const screen = engine.getRenderTarget();
    const Image sampled = engine.createRenderTargetImage(plan.canvasWidth, plan.canvasHeight);
    const Image tileByTile = engine.createRenderTargetImage(plan.canvasWidth, plan.canvasHeight);
    ASSERT_TRUE(sampled && tileByTile);
    ASSERT_TRUE(engine.setRenderTarget(sampled));
    engine.renderClear(0, 0, 0, 0);
    paintThumbnailCanvas(plain, engine, plan);
    EXPECT_TRUE(hiddenOnly->frames[0].image) << "frames off the canvas are made all the same";
    ASSERT_TRUE(engine.setRenderTarget(tileByTile));
    engine.renderClear(0, 0, 0, 0);
    paintCanvasTileByTile(plain, engine, plan);
    engine.restoreRenderTarget(screen, tileByTile);

    const std::vector<std::uint32_t> expected = canvasPixels(engine, tileByTile, plan);
    ASSERT_EQ(expected.size(),
              static_cast<std::size_t>(plan.canvasWidth) * static_cast<std::size_t>(plan.canvasHeight));
    std::size_t drawn = 0;
    for (const std::uint32_t pixel : expected)
        drawn += pixel != 0 ? 1 : 0;
    EXPECT_GT(drawn, 1000u);
    EXPECT_EQ(canvasPixels(engine, sampled, plan), expected);
}

// Tile sets for the processor-painted canvas: an opaque ground, frames of
// see-through pixels of every alpha (some far larger than a tile and placed
// to stick out past the canvas's edges), and an animated set. Made afresh
// for each map, so that two maps hold equal frames of their own.
MapMpcPtr mixedTileSets()
{
    auto sets = std::make_shared<MapMpc>();
    (*sets)[0] = shapedTileSet({{64, 32, 32, 16}, {40, 20, 10, 10}, {3, 9, 1, 2}}, 1);
    for (IMPFrame& frame : (*sets)[0]->frames)
        for (std::uint32_t& pixel : frame.pixels)
            pixel |= 0xFF000000u;
    (*sets)[1] = shapedTileSet({{6, 8, 3, 4}, {90, 70, -100, 200}, {7, 5, 1, 1}, {130, 90, 0, 0}}, 9);
    (*sets)[2] = shapedTileSet({{4, 4, 2, 2}, {30, 50, 15, 60}}, 20);
    for (const std::size_t set : {1u, 2u}) {
        for (IMPFrame& frame : (*sets)[set]->frames) {
            for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
                const auto alpha = static_cast<std::uint32_t>((i * 37u + set * 11u) & 0xFFu);
                frame.pixels[i] = (frame.pixels[i] & 0x00FFFFFFu) | (alpha << 24);
            }
        }
    }
    return sets;
}

// Frames the plan's reduction turns into one canvas pixel each (one of
// them into one or two), some placed to land off the canvas's edges, with
// see-through pixels of every alpha over an opaque ground.
MapMpcPtr singlePixelTileSets(const MapThumbnailPlan& plan)
{
    const auto across = static_cast<int>(plan.scaleX);
    const auto down = static_cast<int>(plan.scaleY);
    auto sets = std::make_shared<MapMpc>();
    (*sets)[0] = shapedTileSet({{across, down, across / 2, down / 2}, {across, down, 200, 100}}, 1);
    for (IMPFrame& frame : (*sets)[0]->frames)
        for (std::uint32_t& pixel : frame.pixels)
            pixel |= 0xFF000000u;
    (*sets)[1] = shapedTileSet({{across, down, 1, 1}, {across, down, -150, -90}, {across, down, 0, 0}}, 9);
    (*sets)[2] = shapedTileSet({{across, down, 0, down}, {across + 1, down + 1, 2, 2}}, 20);
    for (const std::size_t set : {1u, 2u}) {
        for (IMPFrame& frame : (*sets)[set]->frames) {
            for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
                const auto alpha = static_cast<std::uint32_t>((i * 37u + set * 11u) & 0xFFu);
                frame.pixels[i] = (frame.pixels[i] & 0x00FFFFFFu) | (alpha << 24);
            }
        }
    }
    return sets;
}

PreparedMap mixedMap(std::int32_t columns, std::int32_t rows, MapMpcPtr sets = mixedTileSets())
{
    MapDescription description;
    description.columns = columns;
    description.rows = rows;
    description.records = {{"ground.mpc", 0, 0, 0, 0},
                           {"objects.mpc", 0, 0, 0, 0},
                           {"animated.mpc", 0, 1, 0, 0},
                           {"missing.mpc", 0, 0, 0, 0}};
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < columns; ++x) {
            const auto cell = static_cast<std::uint32_t>(y * 17 + x * 5);
            TileBytes tile{};
            tile[0] = static_cast<std::uint8_t>(cell % 4);  // frame 3 lies past the set's end
            tile[1] = 1;
            if (cell % 3 == 0) {
                tile[2] = static_cast<std::uint8_t>(cell % 4);
                tile[3] = cell % 5 == 0 ? 3 : 2;
            }
            if (cell % 7 == 0) {
                tile[4] = static_cast<std::uint8_t>(cell / 7);
                tile[5] = cell % 2 == 0 ? 4 : 2;
            }
            description.tiles.push_back(tile);
        }
    }
    return preparedWith(description, std::move(sets));
}

// The canvas painted from frame pixels is the canvas the renderer draws,
// pixel for pixel: opaque and see-through frames, scaled and at their own
// size, inside the canvas and clipped by its edges.
TEST_F(MapThumbnailTest, CanvasFromFramePixelsMatchesTheRendererCanvas)
{
    struct Case {
        std::int32_t columns;
        std::int32_t rows;
        bool singlePixels;  // frames reduced to one pixel instead of the mixed ones
    };
    for (const Case c : {Case{6, 10, false}, Case{12, 3, false}, Case{40, 260, false}, Case{3, 40, false},
                         Case{40, 260, true}, Case{100, 1000, true}}) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << (c.singlePixels ? " single pixels" : ""));
        const MapThumbnailPlan plan = planMapThumbnail(c.columns, c.rows);
        const auto tileSets = [&] { return c.singlePixels ? singlePixelTileSets(plan) : mixedTileSets(); };
        MapWithoutThumbnail fromPixels;
        MapWithoutThumbnail drawn;
        ASSERT_TRUE(fromPixels.commitPreparedMap(mixedMap(c.columns, c.rows, tileSets()), {}, {}));
        ASSERT_TRUE(drawn.commitPreparedMap(mixedMap(c.columns, c.rows, tileSets()), {}, {}));

        std::vector<std::uint32_t> painted;
        ASSERT_TRUE(paintThumbnailPixels(fromPixels, plan, painted));
        ASSERT_EQ(painted.size(), static_cast<std::size_t>(plan.canvasWidth) * plan.canvasHeight);
        // Painting makes no texture, so the frames keep their pixels.
        std::vector<std::uint32_t> again;
        EXPECT_TRUE(paintThumbnailPixels(fromPixels, plan, again));
        EXPECT_TRUE(again == painted);

        SDL_Texture* const screen = engine.getRenderTarget();
        const Image uploaded = engine.createRenderTargetImage(plan.canvasWidth, plan.canvasHeight);
        const Image rendered = engine.createRenderTargetImage(plan.canvasWidth, plan.canvasHeight);
        ASSERT_TRUE(uploaded && rendered);
        ASSERT_TRUE(SDL_UpdateTexture(uploaded.get(), nullptr, painted.data(), plan.canvasWidth * 4));
        ASSERT_TRUE(engine.setRenderTarget(rendered));
        engine.renderClear(0, 0, 0, 0);
        paintThumbnailCanvas(drawn, engine, plan);
        engine.restoreRenderTarget(screen, rendered);
        // The renderer made the frames it drew; the painter made none.
        std::size_t made = 0;
        for (std::size_t set = 0; set < 3; ++set) {
            const auto& ours = (*fromPixels.tileSets())[set]->frames;
            const auto& theirs = (*drawn.tileSets())[set]->frames;
            for (std::size_t f = 0; f < ours.size(); ++f) {
                EXPECT_FALSE(ours[f].image) << set << "/" << f;
                made += theirs[f].image ? 1 : 0;
            }
        }
        EXPECT_GE(made, 6u);

        const std::vector<std::uint32_t> expected = canvasPixels(engine, rendered, plan);
        std::size_t translucent = 0;
        for (const std::uint32_t pixel : expected)
            translucent += (pixel >> 24) != 0 && (pixel >> 24) != 255 ? 1 : 0;
        EXPECT_GT(translucent, 10u);
        const std::vector<std::uint32_t> actual = canvasPixels(engine, uploaded, plan);
        ASSERT_EQ(actual.size(), expected.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            if (actual[i] != expected[i] && ++differing <= 5)
                ADD_FAILURE() << "pixel " << i % plan.canvasWidth << "," << i / plan.canvasWidth << ": "
                              << std::hex << actual[i] << " instead of " << expected[i];
        }
        EXPECT_EQ(differing, 0u);
    }
}

// The layer pairs the parse notes and a pass over the tiles find the same
// frames: seeded maps paint the same canvas and make the same frames
// either way.
TEST_F(MapThumbnailTest, NotedLayerPairsPaintAsAPassOverTheTiles)
{
    for (const std::uint32_t seed : {1u, 7u, 42u}) {
        std::mt19937 random(seed);
        MapDescription description;
        description.columns = 20 + static_cast<std::int32_t>(random() % 40);
        description.rows = 100 + static_cast<std::int32_t>(random() % 300);
        description.records = {{"ground.mpc", 0, 0, 0, 0},
                               {"objects.mpc", 0, 0, 0, 0},
                               {"animated.mpc", 0, 1, 0, 0},
                               {"missing.mpc", 0, 0, 0, 0}};
        const std::size_t count = static_cast<std::size_t>(description.columns) * description.rows;
        for (std::size_t i = 0; i < count; ++i) {
            TileBytes tile{};
            for (std::size_t layer = 0; layer < 3; ++layer) {
                tile[2 * layer] = static_cast<std::uint8_t>(random() % 5);      // past some sets' ends
                tile[2 * layer + 1] = static_cast<std::uint8_t>(random() % 6);  // none, the four, a missing record
            }
            description.tiles.push_back(tile);
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        PreparedMap noted = preparedWith(description, mixedTileSets());
        PreparedMap passed = preparedWith(description, mixedTileSets());
        ASSERT_TRUE(noted.mapData->tiles.layerPairs());
        passed.mapData->tiles[0];  // a row taken for writing: the noted pairs no longer count
        ASSERT_FALSE(passed.mapData->tiles.layerPairs());
        MapWithoutThumbnail fromNoted;
        MapWithoutThumbnail fromPass;
        ASSERT_TRUE(fromNoted.commitPreparedMap(std::move(noted), {}, {}));
        ASSERT_TRUE(fromPass.commitPreparedMap(std::move(passed), {}, {}));
        const MapThumbnailPlan plan = planMapThumbnail(description.columns, description.rows);
        std::vector<std::uint32_t> expected;
        std::vector<std::uint32_t> actual;
        ASSERT_TRUE(paintThumbnailPixels(fromPass, plan, expected));
        ASSERT_TRUE(paintThumbnailPixels(fromNoted, plan, actual));
        EXPECT_TRUE(actual == expected);
        for (std::size_t set = 0; set < 3; ++set) {
            const auto& ours = (*fromNoted.tileSets())[set]->frames;
            const auto& theirs = (*fromPass.tileSets())[set]->frames;
            for (std::size_t f = 0; f < ours.size(); ++f)
                EXPECT_EQ(static_cast<bool>(ours[f].image), static_cast<bool>(theirs[f].image)) << set << "/" << f;
        }
    }
}

// A commit paints the thumbnail from the frames' pixels and makes no frame
// texture; a rebuild once the frames are made draws it through the
// renderer; both give the same picture.
TEST_F(MapThumbnailTest, ThumbnailFromPixelsEqualsTheRebuiltOne)
{
    ASSERT_TRUE(map.commitPreparedMap(mixedMap(40, 260), {}, {}));
    const std::vector<std::uint32_t> committed = thumbnailPixels();
    ASSERT_EQ(committed.size(), 320u * 240u);
    std::vector<std::uint32_t> ignored;
    ASSERT_TRUE(paintThumbnailPixels(map, planMapThumbnail(40, 260), ignored)) << "no frame was made";
    for (std::size_t set = 0; set < 3; ++set)
        ASSERT_TRUE(IMP::createFrameTextures((*map.tileSets())[set]));
    ASSERT_FALSE(paintThumbnailPixels(map, planMapThumbnail(40, 260), ignored)) << "made frames hold no pixels";
    map.refreshThumbnail();
    EXPECT_EQ(thumbnailPixels(), committed);
}

// A commit only owes the picture; built at the first ask, it is the one the
// commit would have built: at the commit's clock (animated sets run by it),
// also from the pixels of frames the world draw has made textures of since,
// and painted without making a texture of any other frame.
TEST_F(MapThumbnailTest, OwedPictureIsTheOneOfItsCommit)
{
    Map built;
    ASSERT_TRUE(built.commitPreparedMap(mixedMap(40, 260), {}, {}));
    const std::vector<std::uint32_t> atCommit = thumbnailPixelsOf(built);
    ASSERT_EQ(atCommit.size(), 320u * 240u);

    ASSERT_TRUE(map.commitPreparedMap(mixedMap(40, 260), {}, {}));
    const MapMpcPtr sets = map.tileSets();
    const IMPImagePtr& animated = (*sets)[2];
    ASSERT_TRUE(map.owesThumbnail());
    const std::uint64_t committedAt = map.time();
    const std::uint64_t later = committedAt + 50;  // the animated set's next frame
    ASSERT_NE(IMP::frameIndexAtTime(animated, later, false, false),
              IMP::frameIndexAtTime(animated, committedAt, false, false));
    map.setTime(later);
    // The world draw shows the first rows: their frames get textures.
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    for (std::int32_t layer = 0; layer < 3; ++layer)
        for (std::int32_t y = 0; y < 8; ++y)
            for (std::int32_t x = 0; x < 40; ++x)
                map.tileFrame(layer, {x, y}, offsetX, offsetY);
    const IMPFrame& drawn = (*sets)[0]->frames[0];
    ASSERT_TRUE(drawn.image);
    ASSERT_TRUE(drawn.pixels.empty());
    ASSERT_TRUE(map.thumbnailKeptPixels(drawn));
    ASSERT_TRUE(map.owesThumbnail()) << "drawing does not build the picture";

    EXPECT_EQ(thumbnailPixels(), atCommit);
    EXPECT_FALSE(map.owesThumbnail());
    EXPECT_EQ(map.time(), later) << "the clock goes on where it was";
    EXPECT_FALSE(map.thumbnailKeptPixels(drawn)) << "let go once built";
    // Painted from pixels: the frame the commit's clock shows was not made.
    const auto shownAtCommit = static_cast<std::size_t>(IMP::frameIndexAtTime(animated, committedAt, false, false));
    EXPECT_FALSE(animated->frames[shownAtCommit].image);
    EXPECT_FALSE(animated->frames[shownAtCommit].pixels.empty());
    EXPECT_EQ(map.thumbnailWorldRect(), built.thumbnailWorldRect());
}

TEST(MapThumbnailWithoutRenderer, LogsTheCanvasAndKeepsTheMapGeometry)
{
    Map map;
    map.refreshThumbnail();
    EXPECT_FALSE(map.thumbnailImage());
    EXPECT_EQ(map.thumbnailWorldRect(), Rect{});

    const std::string log = capturedLog([&] {
        ASSERT_TRUE(map.commitPreparedMap(solidMap(10, 20, solidTileSet(kGround)), {}, {}));
        EXPECT_FALSE(map.thumbnailImage());
    });
    EXPECT_NE(log.find("Map thumbnail canvas 384x368 for 10x20 tiles failed: "), std::string::npos) << log;
    EXPECT_FALSE(map.thumbnailImage());
    EXPECT_EQ(map.thumbnailWorldRect(), (Rect{64, 32, 640, 320}));
}

}  // namespace
