// Rebuilding the map's occupancy index after a load: the reset and sizing
// paths, the reservation, the order and owner of the characters, the tiles
// they step into, and the objects.
#include "MapElementSupport.h"
#include "WorldDrawDoubles.h"

#include "world/occupancy/MapOccupancyIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace WorldDrawTest;

// The characters standing on the tile, in the index's list order.
std::vector<const NPC*> standingOn(const Map& map, TileCoord tile)
{
    std::vector<const NPC*> found;
    if (const MapOccupancyIndex::Cell* cell = map.occupancy().findCell(tile))
        for (const std::weak_ptr<NPC>& held : cell->standing)
            if (const std::shared_ptr<NPC> character = held.lock())
                found.push_back(character.get());
    return found;
}

// The cell pool an index sized like `map` gets for that many characters.
std::size_t poolCapacityFor(const Map& map, std::size_t characters)
{
    MapOccupancyIndex reference;
    reference.resize(map.occupancy().width(), map.occupancy().height());
    reference.reserveNpcs(characters);
    reference.reserveObjects(0);
    return reference.cellPoolCapacity();
}

// The world's doubles include a weather, which makes its images.
class MapOccupancyRebuildTest : public MapTest::EngineRunning {};

TEST_F(MapOccupancyRebuildTest, ResetsWithoutMapDataOrWithAnEmptySide)
{
    DrawWorld world(6, 5);
    world.map->freeResource();
    world.map->occupancy().resize(3, 4);
    world.map->rebuildOccupancy();
    EXPECT_EQ(world.map->occupancy().width(), 0);
    EXPECT_EQ(world.map->occupancy().height(), 0);

    for (const auto& [columns, rows] : {std::pair{0, 5}, std::pair{6, 0}}) {
        DrawWorld other(6, 5);
        other.map->mapData()->tiles.resize(columns, rows);
        other.map->rebuildOccupancy();
        EXPECT_EQ(other.map->occupancy().width(), 0) << columns << " x " << rows;
        EXPECT_EQ(other.map->occupancy().npcEntryCount(), 0u);
    }
}

TEST_F(MapOccupancyRebuildTest, PlayerFirstThenTheListWithTheManagerAsOwner)
{
    DrawWorld world(6, 5);
    std::shared_ptr<NPC> second = world.addNamedNpc("second", {2, 2});
    std::shared_ptr<NPC> first = world.addNamedNpc("first", {2, 2});
    world.placePlayer({2, 2});
    // A character listed without an owner gets one; the player never does.
    second->ownerManager.reset();
    // Emptied first, so that only the rebuild's own order shows.
    world.map->occupancy().resize(6, 5);

    world.map->rebuildOccupancy();

    EXPECT_EQ(world.map->occupancy().npcEntryCount(), 3u);
    EXPECT_EQ(standingOn(*world.map, {2, 2}),
              (std::vector<const NPC*>{world.player.get(), second.get(), first.get()}));
    EXPECT_EQ(second->ownerManager.lock(), world.characters);
    EXPECT_TRUE(world.player->ownerManager.expired());
    // Room for the player and the two listed characters.
    EXPECT_EQ(world.map->occupancy().cellPoolCapacity(), poolCapacityFor(*world.map, 3));
    EXPECT_NE(poolCapacityFor(*world.map, 3), poolCapacityFor(*world.map, 2));
}

TEST_F(MapOccupancyRebuildTest, SteppingTilesComeFromTheCharactersOwnRefresh)
{
    DrawWorld world(6, 5);
    std::shared_ptr<NPC> walker = world.addNamedNpc("walker", {1, 1});
    walker->interruptedMoveActive = true;
    walker->interruptedReservedTile = {2, 1};
    walker->interruptedHasReservedTile = true;
    world.map->occupancy().resize(6, 5);

    world.map->rebuildOccupancy();
    EXPECT_EQ(world.standing({1, 1}), 1);
    EXPECT_EQ(world.stepping({2, 1}), 1);

    // A map that is not the live one gets the current tiles only, since
    // the characters' refresh goes to the live map.
    Map other;
    ASSERT_TRUE(other.commitPreparedMap(TestSupport::GameWorld::openGround(6, 5), {}, {}));
    other.rebuildOccupancy();
    EXPECT_EQ(other.occupancy().countNpcsAt({1, 1}, false), 1);
    EXPECT_EQ(other.occupancy().countNpcsAt({2, 1}, true), 0);
}

TEST_F(MapOccupancyRebuildTest, ObjectsAreMovedToTheirTiles)
{
    DrawWorld world(6, 5);
    world.objects->add("box", {3, 4}, false);
    world.objects->add("barrel", {3, 4}, false);
    world.objects->add("far", {30, 4}, false);
    world.map->rebuildOccupancy();
    EXPECT_EQ(world.map->occupancy().countObjectsAt({3, 4}), 2);
    EXPECT_EQ(world.map->occupancy().objectEntryCount(), 3u);
}

TEST_F(MapOccupancyRebuildTest, StopsAfterSizingWithoutTheWorldsManagers)
{
    DrawWorld world(6, 5, [](GameManager::ChildFactories& factories) { factories.objectManager = nullptr; });
    world.placePlayer({1, 1});
    world.addNamedNpc("guard", {2, 2});
    world.map->rebuildOccupancy();
    EXPECT_EQ(world.map->occupancy().width(), 6);
    EXPECT_EQ(world.map->occupancy().height(), 5);
    EXPECT_EQ(world.map->occupancy().npcEntryCount(), 0u);

    Map alone;
    ASSERT_TRUE(alone.commitPreparedMap(TestSupport::GameWorld::openGround(7, 3), {}, {}));
    alone.occupancy().resize(1, 1);
    world.manager.reset();
    world.map.reset();
    alone.rebuildOccupancy();
    EXPECT_EQ(alone.occupancy().width(), 7);
    EXPECT_EQ(alone.occupancy().height(), 3);
}

}  // namespace
