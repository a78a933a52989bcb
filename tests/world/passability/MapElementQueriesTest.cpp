// The map element's queries: they read the committed map and its index,
// and answer "outside" while no map is loaded.
#include "PassabilityFixture.h"

#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using PassTest::Layout;

// Bundles a parsed map with an occupancy index of the same columns and rows. The tile sets are an
// empty object flagged as ready, since these queries need no pictures.
PreparedMap prepared(const Layout& layout)
{
    PreparedMap out;
    out.mapData = PassTest::buildMapData(layout);
    out.occupancy.resize(layout.columns, layout.rows);
    out.tileSets = std::make_shared<MapMpc>();
    out.tileSetsReady = true;
    return out;
}

void expectNothingAnswers(const Map& map, const char* when)
{
    // Both tiles lie inside the 5 by 6 map loaded later, so a map still held after freeResource
    // would show up in isInside.
    for (const TileCoord tile : {TileCoord{0, 0}, TileCoord{2, 3}}) {
        EXPECT_FALSE(map.isInside(tile)) << when;
        EXPECT_TRUE(map.hasWalkObstacle(tile)) << when;
        EXPECT_FALSE(map.isWalkable(tile)) << when;
        EXPECT_FALSE(map.isWalkableFor(tile, nullptr)) << when;
        EXPECT_FALSE(map.isFlyable(tile)) << when;
        EXPECT_FALSE(map.isJumpable(tile)) << when;
        EXPECT_FALSE(map.isSightClear(tile)) << when;
        EXPECT_FALSE(map.isPassable(tile)) << when;
        EXPECT_FALSE(map.hasBlockingNpc(tile, nullptr)) << when;
        EXPECT_FALSE(map.canStep(tile, 7)) << when;
        EXPECT_EQ(map.trapIndexAt(tile), 0) << when;
        EXPECT_FALSE(map.hasActiveTrapAt(tile)) << when;
    }
    // The searches have no failure value: without a map, this one gives {0, 0} and findJumpLanding
    // gives its start tile.
    EXPECT_EQ(map.findNearestWalkableTile({2, 3}), (TileCoord{0, 0})) << when;
    EXPECT_FALSE(map.hasLineOfSight({1, 1}, {1, 3})) << when;
    EXPECT_EQ(map.findJumpLanding({1, 1}, {1, 5}, 2), (TileCoord{1, 1})) << when;
}

TEST(MapElementQueriesTest, ALoadedMapAnswersUntilItIsFreed)
{
    auto map = std::make_shared<Map>();
    expectNothingAnswers(*map, "before any map");

    Layout layout(5, 6);
    // 0x80 closes walking and sight. 0x60 closes walking but leaves flying and jumping open, and
    // being flyable is enough for isPassable.
    layout.set({2, 3}, 0x80).set({1, 3}, 0x60).setTrap({3, 3}, 7);
    ASSERT_TRUE(map->commitPreparedMap(prepared(layout), {}, {}));
    EXPECT_TRUE(map->isInside({4, 5}));
    EXPECT_FALSE(map->isInside({5, 5}));
    EXPECT_FALSE(map->isWalkable({2, 3}));
    EXPECT_FALSE(map->isSightClear({2, 3}));
    EXPECT_TRUE(map->isFlyable({1, 3}));
    EXPECT_TRUE(map->isJumpable({1, 3}));
    EXPECT_TRUE(map->isPassable({1, 3}));
    EXPECT_EQ(map->trapIndexAt({3, 3}), 7);
    // {2, 3} is a wall, so the first ring is read from its upper left corner, and {1, 2} is free.
    EXPECT_EQ(map->findNearestWalkableTile({2, 3}), (TileCoord{1, 2}));
    EXPECT_TRUE(map->hasLineOfSight({0, 0}, {4, 0}));
    EXPECT_EQ(map->lineStepCandidates({2, 2}, {4, 2}, 0.0f).count, 3);
    EXPECT_EQ(map->tilesAlongLine({2, 2}, {2, 1}, {1.0f, -1.0f}, {}).size(), 2u);

    // The index the queries read is the map's own.
    auto npc = std::make_shared<NPC>();
    map->occupancy().registerNpc(npc);
    map->occupancy().moveNpc(npc.get(), {{0, 1}, true, {}, false});
    EXPECT_TRUE(map->hasBlockingNpc({0, 1}, nullptr));
    EXPECT_FALSE(map->isWalkable({0, 1}));
    // Naming the character as the asker takes it out of the test, while canStep from {0, 3} has no
    // asker and is stopped by it.
    EXPECT_TRUE(map->isWalkableFor({0, 1}, npc));
    EXPECT_FALSE(map->canStep({0, 3}, 4));

    map->freeResource();
    expectNothingAnswers(*map, "after freeResource");
}

}  // namespace
