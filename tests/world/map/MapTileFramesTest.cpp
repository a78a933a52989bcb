// The frame a tile shows (fixed or by the map's clock) and the texture
// warm-up over the world draw's window: its window, frames made once, the
// yields between batches and the counters.
#include "MapElementSupport.h"

#include "world/map/MapWorldDrawFrames.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

namespace {

using namespace MapTest;

constexpr TileBytes kEmptyTile{};

TileBytes tileOn(std::size_t layer, std::uint8_t mpc, std::uint8_t frame)
{
    TileBytes tile{};
    tile[2 * layer] = frame;
    tile[2 * layer + 1] = mpc;
    return tile;
}

// Every frame of the sets that has a texture.
std::set<const IMPFrame*> texturedFrames(const MapMpc& sets)
{
    std::set<const IMPFrame*> textured;
    for (const IMPImagePtr& image : sets.slots)
        if (image)
            for (const IMPFrame& frame : image->frames)
                if (frame.image)
                    textured.insert(&frame);
    return textured;
}

class MapTileFrameTest : public EngineRunning {
protected:
    // Loads `description` with `sets` into the map.
    void load(const MapDescription& description, MapMpcPtr sets)
    {
        tileSets = sets;
        ASSERT_TRUE(map.commitPreparedMap(preparedWith(description, std::move(sets)), {}, {}));
    }

    MapWithoutThumbnail map;
    MapMpcPtr tileSets;
};

TEST_F(MapTileFrameTest, FixedAndAnimatedFrames)
{
    std::int32_t ox = -99;
    std::int32_t oy = -99;
    EXPECT_FALSE(map.tileFrame(0, {0, 0}, ox, oy)) << "no map";

    MapDescription description;
    description.columns = 3;
    description.rows = 2;
    description.records = {{"still.mpc", 0, 0, 0, 0},
                           {"fast.mpc", 0, 1, 0, 0},
                           {"slow.mpc", 0, 7, 0, 0},
                           {"missing.mpc", 0, 0, 0, 0}};
    description.tiles = {tileOn(0, 1, 2), tileOn(0, 1, 3), tileOn(2, 2, 200),
                         tileOn(1, 4, 0), tileOn(1, 3, 0), tileOn(0, 1, 255)};
    description.tiles[0][3] = 0;  // layer 1 of the first tile names no set, whatever its frame byte
    description.tiles[0][2] = 1;
    auto sets = std::make_shared<MapMpc>();
    (*sets)[0] = pixelImage(3, 80);
    (*sets)[1] = pixelImage(4, 0);   // interval 0: 16 ms a frame
    (*sets)[2] = pixelImage(3, 50);
    load(description, sets);

    // A fixed set shows the tile's frame, with that frame's draw offset.
    const Image still = map.tileFrame(0, {0, 0}, ox, oy);
    ASSERT_TRUE(still);
    EXPECT_EQ(still, (*sets)[0]->frames[2].image);
    EXPECT_EQ(ox, 3);
    EXPECT_EQ(oy, -2);

    struct Empty {
        const char* what;
        std::int32_t layer;
        TileCoord tile;
    };
    const Empty empties[] = {
        {"MPC index 0", 1, {0, 0}},
        {"frame byte at the frame count", 0, {1, 0}},
        {"frame byte 255", 0, {2, 1}},
        {"a record whose set did not load", 1, {0, 1}},
        {"left of the map", 0, {-1, 0}},
        {"above the map", 0, {0, -1}},
        {"right of the map", 0, {3, 0}},
        {"below the map", 0, {0, 2}},
        {"layer 3", 3, {0, 0}},
        {"layer -1", -1, {0, 0}},
    };
    for (const Empty& e : empties) {
        ox = -99;
        oy = -99;
        EXPECT_FALSE(map.tileFrame(e.layer, e.tile, ox, oy)) << e.what;
        EXPECT_EQ(ox, -99) << e.what << ": the offset is not written";
        EXPECT_EQ(oy, -99) << e.what;
    }

    // Animated sets follow the map's clock and ignore the frame byte.
    struct Timed {
        std::uint64_t time;
        TileCoord tile;
        std::int32_t layer;
        std::int32_t frame;
    };
    const Timed timed[] = {
        {0, {2, 0}, 2, 0},  {15, {2, 0}, 2, 0},  {16, {2, 0}, 2, 1}, {40, {2, 0}, 2, 2},
        {63, {2, 0}, 2, 3}, {64, {2, 0}, 2, 0},  {0, {1, 1}, 1, 0},  {120, {1, 1}, 1, 2},
        {150, {1, 1}, 1, 0}, {1000000007, {2, 0}, 2, static_cast<std::int32_t>((1000000007 / 16) % 4)},
    };
    for (const Timed& t : timed) {
        map.setTime(t.time);
        const Image frame = map.tileFrame(t.layer, t.tile, ox, oy);
        ASSERT_TRUE(frame) << t.time;
        EXPECT_EQ(ox, t.frame + 1) << "at " << t.time << " ms";
        EXPECT_EQ(oy, -t.frame) << "at " << t.time << " ms";
    }
}

// The world draw's own look-up hands out the very frame tileFrame gives,
// with the same offsets written in the same cases, whether the frame's
// texture exists already or is made by the look-up, for fixed and animated
// sets, frame bytes past the set, sets that did not load, frames that
// cannot be made (no source, a picture that does not decode), tiles off
// the map and layers out of range, at several clock times.
TEST_F(MapTileFrameTest, WorldDrawLookUpGivesTheFrameOfTileFrame)
{
    MapDescription description;
    description.columns = 4;
    description.rows = 3;
    description.records = {{"still.mpc", 0, 0, 0, 0},
                           {"fast.mpc", 0, 1, 0, 0},
                           {"missing.mpc", 0, 0, 0, 0},
                           {"broken.mpc", 0, 0, 0, 0},
                           {"broken-animated.mpc", 0, 1, 0, 0}};
    for (std::uint8_t i = 0; i < 12; ++i) {
        TileBytes tile{};
        for (std::size_t layer = 0; layer < 3; ++layer) {
            tile[2 * layer] = static_cast<std::uint8_t>((i + 2 * layer) % 5);       // frame byte, some past the set
            tile[2 * layer + 1] = static_cast<std::uint8_t>((i + layer) % 6);      // MPC 0 to 5
        }
        description.tiles.push_back(tile);
    }
    const auto makeSets = [] {
        auto sets = std::make_shared<MapMpc>();
        (*sets)[0] = pixelImage(3, 80);
        (*sets)[1] = pixelImage(4, 0);
        auto broken = pixelImage(4, 30);
        broken->frames[1].pixels.clear();  // no source at all
        broken->frames[1].width = 0;
        broken->frames[2].pixels.clear();  // a picture that does not decode
        broken->frames[2].width = 0;
        broken->frames[2].encodedBytes.assign(16, 0x5Au);
        broken->frames[2].encodedSize = 16;
        (*sets)[3] = broken;
        (*sets)[4] = pixelImage(4, 30);
        (*sets)[4]->frames[3].pixels.clear();
        (*sets)[4]->frames[3].width = 0;
        return sets;
    };
    const std::uint64_t times[] = {0, 17, 95, 1000000007};
    for (const bool lookUpFirst : {true, false}) {
        load(description, makeSets());
        for (const std::uint64_t time : times) {
            map.setTime(time);
            for (std::int32_t layer = -1; layer <= 3; ++layer)
                for (std::int32_t y = -1; y <= 3; ++y)
                    for (std::int32_t x = -1; x <= 4; ++x) {
                        SCOPED_TRACE(testing::Message() << (lookUpFirst ? "look-up first" : "tileFrame first")
                                                        << " at " << time << " ms, layer " << layer << ", tile "
                                                        << x << ", " << y);
                        std::int32_t shownX = -99;
                        std::int32_t shownY = -99;
                        std::int32_t plainX = -99;
                        std::int32_t plainY = -99;
                        const Image* shown = nullptr;
                        Image plain;
                        if (lookUpFirst) {
                            shown = shownTileFrame(map, layer, {x, y}, shownX, shownY);
                            plain = map.tileFrame(layer, {x, y}, plainX, plainY);
                        } else {
                            plain = map.tileFrame(layer, {x, y}, plainX, plainY);
                            shown = shownTileFrame(map, layer, {x, y}, shownX, shownY);
                        }
                        ASSERT_EQ(shown != nullptr, plain != nullptr);
                        if (shown) {
                            EXPECT_EQ(*shown, plain);
                        }
                        EXPECT_EQ(shownX, plainX);
                        EXPECT_EQ(shownY, plainY);
                    }
        }
    }
}

// Frames of sizes (i + 1) x (2i + 1), so that a size kept for the wrong
// frame shows.
IMPImagePtr sizedImage(std::int32_t count, std::int32_t interval, std::uint32_t colour)
{
    IMPImagePtr image = pixelImage(count, interval);
    for (std::int32_t i = 0; i < count; ++i) {
        IMPFrame& frame = image->frames[static_cast<std::size_t>(i)];
        frame.width = i + 1;
        frame.height = 2 * i + 1;
        frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), colour + static_cast<std::uint32_t>(i));
    }
    return image;
}

// The world draw's memo answers what the look-up and the engine's measure
// answer now, asked again and again while the clock moves and after the
// map's data and tile sets are replaced under it: fixed and animated sets,
// frame bytes past the set, sets that did not load, frames that cannot be
// made, and values that share a slot of the memo.
TEST_F(MapTileFrameTest, WorldDrawMemoGivesTheLookUpAndTheMeasureOfNow)
{
    MapDescription description;
    description.columns = 2;
    description.rows = 1;
    description.records = {{"still.mpc", 0, 0, 0, 0},
                           {"fast.mpc", 0, 1, 0, 0},
                           {"missing.mpc", 0, 0, 0, 0},
                           {"broken.mpc", 0, 0, 0, 0},
                           {"slow.mpc", 0, 1, 0, 0}};
    description.tiles = {kEmptyTile, kEmptyTile};
    const auto makeSets = [](std::uint32_t colour, std::int32_t count) {
        auto sets = std::make_shared<MapMpc>();
        (*sets)[0] = sizedImage(count, 80, colour);
        (*sets)[1] = sizedImage(count + 1, 7, colour);
        auto broken = sizedImage(4, 30, colour);
        broken->frames[1].pixels.clear();  // no source at all
        broken->frames[1].width = 0;
        (*sets)[3] = broken;
        (*sets)[4] = sizedImage(3, 50, colour);
        return sets;
    };
    std::vector<MapTileLayer> values;
    for (std::uint8_t mpc = 1; mpc <= 6; ++mpc)
        for (std::uint8_t frame = 0; frame < 6; ++frame)
            values.push_back({frame, mpc});
    // Two that share the memo's slots with (4, 0) and (5, 0), and a byte far
    // past its set.
    values.push_back({62, 2});
    values.push_back({93, 2});
    values.push_back({225, 1});
    const std::uint64_t times[] = {0, 3, 17, 95, 96, 1000000007};

    TileFrameMemo memo;
    for (const auto& [colour, count] : {std::pair{0xFF100000u, 3}, std::pair{0xFF200000u, 5}}) {
        // Replaced while the memo remembers the sets before.
        load(description, makeSets(colour, count));
        for (const std::uint64_t time : times) {
            map.setTime(time);
            for (int round = 0; round < 2; ++round)
                for (const MapTileLayer value : values) {
                    SCOPED_TRACE(testing::Message() << "set " << int(value.mpc) << " byte " << int(value.frame)
                                                    << " at " << time << " ms, round " << round);
                    std::int32_t offsetX = -99;
                    std::int32_t offsetY = -99;
                    const Image* plain = shownLayerFrame(map, value, offsetX, offsetY);
                    int width = 0;
                    int height = 0;
                    const bool measured = plain && engine.getImageSize(*plain, width, height);
                    const TileFrameMemo::Frame& remembered = memo.frame(map, engine, value);
                    ASSERT_EQ(remembered.image != nullptr, measured);
                    if (!measured)
                        continue;
                    EXPECT_EQ(*remembered.image, *plain);
                    EXPECT_EQ(remembered.offsetX, offsetX);
                    EXPECT_EQ(remembered.offsetY, offsetY);
                    EXPECT_EQ(remembered.width, width);
                    EXPECT_EQ(remembered.height, height);
                }
        }
    }
}

// Record r + 1 holds the frames of row r: the tile (x, y) shows frame x of
// set y on layer 0, so every tile of the window has its own frame.
class MapPrewarmTest : public MapTileFrameTest {
protected:
    static constexpr std::int32_t kColumns = 30;
    static constexpr std::int32_t kRows = 70;

    void loadGrid()
    {
        MapDescription description;
        description.columns = kColumns;
        description.rows = kRows;
        auto sets = std::make_shared<MapMpc>();
        for (std::int32_t y = 0; y < kRows; ++y) {
            description.records.push_back({"row.mpc", 0, 0, 0, 0});
            (*sets)[static_cast<std::size_t>(y)] = pixelImage(kColumns, 0);
            for (std::int32_t x = 0; x < kColumns; ++x)
                description.tiles.push_back(tileOn(0, static_cast<std::uint8_t>(y + 1), static_cast<std::uint8_t>(x)));
        }
        load(description, sets);
    }

    bool textured(std::int32_t x, std::int32_t y) const
    {
        return (*tileSets)[static_cast<std::size_t>(y)]->frames[static_cast<std::size_t>(x)].image != nullptr;
    }

    // A 5 x 5 map whose tile i shows frame i of one set on all three layers.
    void loadShared(IMPImagePtr image, std::int32_t animated = 0)
    {
        MapDescription description;
        description.columns = 5;
        description.rows = 5;
        description.records = {{"shared.mpc", 0, animated, 0, 0}};
        for (std::uint8_t i = 0; i < 25; ++i) {
            TileBytes tile = tileOn(0, 1, i);
            tile[2] = i;
            tile[3] = 1;
            tile[4] = i;
            tile[5] = 1;
            description.tiles.push_back(tile);
        }
        auto sets = std::make_shared<MapMpc>();
        (*sets)[0] = std::move(image);
        load(description, sets);
    }
};

TEST_F(MapPrewarmTest, NothingToDo)
{
    std::int32_t created = -1;
    std::int32_t visited = -1;
    int yields = 0;
    const auto yield = [&] { return ++yields > 0; };
    EXPECT_TRUE(map.prewarmTileFrames(640, 480, {0, 0}, yield, 8, &created, &visited)) << "no map";
    EXPECT_EQ(created, 0);
    EXPECT_EQ(visited, 0);

    loadGrid();
    for (const auto& [w, h] : {std::pair{0, 480}, std::pair{640, 0}, std::pair{-5, 480}, std::pair{640, -1}}) {
        created = -1;
        visited = -1;
        EXPECT_TRUE(map.prewarmTileFrames(w, h, {10, 10}, yield, 8, &created, &visited)) << w << " x " << h;
        EXPECT_EQ(created, 0);
        EXPECT_EQ(visited, 0);
    }
    EXPECT_EQ(yields, 0);
    EXPECT_TRUE(texturedFrames(*tileSets).empty());
    EXPECT_TRUE(map.prewarmTileFrames(640, 480, {10, 10}, {}, 8)) << "no counters asked for";
}

TEST_F(MapPrewarmTest, TheWindowOfAWorldDrawAndNothingMore)
{
    loadGrid();
    struct Case {
        TileCoord camera;
        std::int32_t firstColumn, lastColumn, firstRow, lastRow;  // inclusive, clipped
    };
    // 640 x 480: 11 columns each side (the right one exclusive), 20 rows above
    // and 34 below.
    const Case cases[] = {
        {{12, 25}, 1, 22, 5, 59},
        {{0, 0}, 0, 10, 0, 34},
        {{29, 69}, 18, 29, 49, 69},
        {{-11, -34}, 0, -1, 0, 0},  // the window just misses column 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.camera.x) + "," + std::to_string(c.camera.y));
        map.freeResource();
        loadGrid();
        std::int32_t created = -1;
        std::int32_t visited = -1;
        ASSERT_TRUE(map.prewarmTileFrames(640, 480, c.camera, {}, Map::kPrewarmBatch, &created, &visited));
        std::int32_t inside = 0;
        for (std::int32_t y = 0; y < kRows; ++y) {
            for (std::int32_t x = 0; x < kColumns; ++x) {
                const bool expected = x >= c.firstColumn && x <= c.lastColumn && y >= c.firstRow && y <= c.lastRow;
                inside += expected ? 1 : 0;
                ASSERT_EQ(textured(x, y), expected) << x << "," << y;
            }
        }
        EXPECT_EQ(created, inside);
        EXPECT_EQ(visited, inside);

        // Drawing the window afterwards makes no texture.
        const auto before = texturedFrames(*tileSets);
        std::int32_t ox = 0;
        std::int32_t oy = 0;
        for (std::int32_t y = c.camera.y - 20; y <= c.camera.y + 34; ++y)
            for (std::int32_t x = c.camera.x - 11; x < c.camera.x + 11; ++x)
                for (std::int32_t layer = 0; layer < 3; ++layer)
                    map.tileFrame(layer, {x, y}, ox, oy);
        EXPECT_EQ(texturedFrames(*tileSets), before);
    }
}

TEST_F(MapPrewarmTest, EachFrameOnceAndOnlyTheFramesShownNow)
{
    // Three layers of 25 tiles name frames 0 to 24 of one set of 20 frames.
    loadShared(pixelImage(20, 0));
    std::int32_t created = 0;
    std::int32_t visited = 0;
    ASSERT_TRUE(map.prewarmTileFrames(640, 480, {1, 1}, {}, 8, &created, &visited));
    EXPECT_EQ(created, 20);
    EXPECT_EQ(visited, 20);
    EXPECT_EQ(texturedFrames(*tileSets).size(), 20u);
    ASSERT_TRUE(map.prewarmTileFrames(640, 480, {1, 1}, {}, 8, &created, &visited));
    EXPECT_EQ(created, 0) << "frames with a texture are passed over";
    EXPECT_EQ(visited, 0);

    // An animated set: only the frame of the map's clock, whatever the bytes.
    map.freeResource();
    loadShared(pixelImage(20, 10), 1);
    map.setTime(45);
    ASSERT_TRUE(map.prewarmTileFrames(640, 480, {1, 1}, {}, 8, &created, &visited));
    EXPECT_EQ(created, 1);
    EXPECT_TRUE((*tileSets)[0]->frames[4].image);

    // Frames past the set's end, blank frames and a picture that does not
    // decode: the last is visited but not created.
    map.freeResource();
    IMPImagePtr mixed = pixelImage(3, 0);
    mixed->frames[1].pixels.clear();
    mixed->frames[1].width = 0;
    mixed->frames[2].pixels.clear();
    mixed->frames[2].encodedBytes.assign(12, 0x33);
    mixed->frames[2].encodedSize = 12;
    loadShared(mixed);
    ASSERT_TRUE(map.prewarmTileFrames(640, 480, {1, 1}, {}, 8, &created, &visited));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(visited, 2);
}

TEST_F(MapPrewarmTest, YieldsAfterEachBatchAndAtTheEnd)
{
    struct Case {
        std::int32_t frames;
        unsigned batch;
        int yields;
    };
    const Case cases[] = {
        {16, 8, 2}, {15, 8, 2}, {17, 8, 3}, {5, 1, 5}, {5, 0, 5}, {4, 100, 1}, {1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, batch " + std::to_string(c.batch));
        map.freeResource();
        loadShared(pixelImage(c.frames, 0));
        std::vector<std::size_t> texturedAtYield;
        const auto yield = [&] {
            texturedAtYield.push_back(texturedFrames(*tileSets).size());
            return true;
        };
        std::int32_t created = 0;
        ASSERT_TRUE(map.prewarmTileFrames(640, 480, {1, 1}, yield, c.batch, &created, nullptr));
        EXPECT_EQ(created, c.frames);
        ASSERT_EQ(static_cast<int>(texturedAtYield.size()), c.yields);
        const std::size_t perBatch = std::max(c.batch, 1u);
        for (std::size_t i = 0; i + 1 < texturedAtYield.size(); ++i)
            EXPECT_EQ(texturedAtYield[i], (i + 1) * perBatch) << "yield " << i;
        EXPECT_EQ(texturedAtYield.back(), static_cast<std::size_t>(c.frames));
    }
}

TEST_F(MapPrewarmTest, ARefusedOrThrowingYieldStopsTheWarmUp)
{
    struct Case {
        const char* what;
        int stopAt;  // the yield call that refuses
        bool throws;
        std::int32_t created;
    };
    // 20 frames in batches of 8: yields before frames 9 and 17, and at the end.
    const Case cases[] = {
        {"first refused", 1, false, 8}, {"second refused", 2, false, 16}, {"the last refused", 3, false, 20},
        {"first throws", 1, true, 8},   {"the last throws", 3, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.freeResource();
        loadShared(pixelImage(20, 0));
        int calls = 0;
        const auto yield = [&] {
            if (++calls < c.stopAt)
                return true;
            if (c.throws)
                throw std::runtime_error("loading screen gone");
            return false;
        };
        std::int32_t created = -1;
        std::int32_t visited = -1;
        EXPECT_FALSE(map.prewarmTileFrames(640, 480, {1, 1}, yield, 8, &created, &visited));
        EXPECT_EQ(calls, c.stopAt);
        EXPECT_EQ(created, c.created);
        EXPECT_EQ(visited, c.created);
    }
}

}  // namespace
