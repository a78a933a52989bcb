// The sample collection's map, loaded from the collection the build wrote:
// its tile sets are all there and it uses what a map can hold.
#include "world/map/MapPreparation.h"

#include "Headless.h"
#include "MapElementSupport.h"

#include "platform/routing/RoutingState.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace MapTest;

class SampleMapTest : public SamplePackRunning {};

TEST_F(SampleMapTest, LoadsWithEveryNamedTileSet)
{
    PreparedMap prepared;
    ASSERT_TRUE(prepareMapFile("map\\sample.map", prepared, {}, ""));
    ASSERT_TRUE(prepared.tileSetsReady);
    // This refers into prepared, so the reads of data have to stay above the line that moves
    // prepared into the map.
    const MapData& data = *prepared.mapData;
    EXPECT_EQ(data.mpcFolder, "mpc\\map\\sample");
    EXPECT_EQ(data.firstContentColumn, 2);
    EXPECT_EQ(data.emptyRightColumns, 2);

    bool animated = false;
    for (std::size_t i = 0; i < data.mpcRecords.size(); ++i) {
        // The tile sets run parallel to the records: record i and tile set i belong together, and
        // a record without a name keeps its place with a null tile set, so the positions do not
        // shift.
        const bool named = !data.mpcRecords[i].name.empty();
        EXPECT_EQ((*prepared.tileSets)[i] != nullptr, named) << i << " " << data.mpcRecords[i].name;
        if (named) {
            EXPECT_FALSE((*prepared.tileSets)[i]->frames.empty()) << data.mpcRecords[i].name;
            animated = animated || data.mpcRecords[i].animated != 0;
        }
    }
    // One animated record among the named ones is enough.
    EXPECT_TRUE(animated);

    std::set<std::size_t> layers;
    std::set<std::uint8_t> barriers;
    bool trap = false;
    for (std::int32_t y = 0; y < data.rows(); ++y) {
        for (const MapTile& tile : data.tiles[static_cast<std::size_t>(y)]) {
            for (std::size_t layer = 0; layer < 3; ++layer)
                if (tile.layers[layer].mpc != 0) {
                    layers.insert(layer);
                    // The number in a tile counts from one because zero means no picture on that
                    // layer: 1 stands for record 0, which is why one is subtracted. A tile must
                    // not point at a record without a name.
                    EXPECT_FALSE(data.mpcRecords[tile.layers[layer].mpc - 1u].name.empty());
                }
            barriers.insert(tile.barrier);
            trap = trap || tile.trapIndex != 0;
        }
    }
    EXPECT_EQ(layers, (std::set<std::size_t>{0, 1, 2}));
    // Whole values are looked up, not single bits: a tile with 0x60 does not stand in for one with
    // 0x40, so the map needs a tile of each kind.
    for (const std::uint8_t barrier : {0x80, 0x40, 0x60, 0xA0})
        EXPECT_TRUE(barriers.count(barrier)) << int{barrier};
    EXPECT_TRUE(trap);

    // Committed, its visible frames warm up and every tile of the view draws.
    MapWithoutThumbnail map;
    ASSERT_TRUE(map.commitPreparedMap(std::move(prepared), {}, {}));
    std::int32_t created = 0;
    ASSERT_TRUE(map.prewarmTileFrames(640, 480, {12, 20}, {}, Map::kPrewarmBatch, &created, nullptr));
    // More than zero shows that this call made frames itself and did not find them all ready.
    EXPECT_GT(created, 0);
    std::int32_t ox = 0;
    std::int32_t oy = 0;
    EXPECT_TRUE(map.tileFrame(0, {12, 20}, ox, oy));
    // Column 0 lies left of firstContentColumn, which is 2, so the same row that gives a frame at
    // column 12 gives none here.
    EXPECT_FALSE(map.tileFrame(0, {0, 20}, ox, oy)) << "a blank border column";
}

}  // namespace
