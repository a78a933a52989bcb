// The tile occupancy index: cells handed out and given back, the three lists
// of a cell, stale references of destroyed elements, clearing and the
// reservations that keep moves from allocating.
#include "world/occupancy/MapOccupancyIndex.h"

#include "StandInOwners.h"
#include "WorldPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using OccupancyTest::addressAt;
using OccupancyTest::standInAt;

// The four values are the current tile, whether it is occupied, the next tile and whether that one
// counts. Here the next tile is left out.
NpcFootprint standingOn(TileCoord tile)
{
    return {tile, true, {}, false};
}

// Both tiles count: the character still occupies the first while the second is already marked as
// its next.
NpcFootprint stepping(TileCoord from, TileCoord to)
{
    return {from, true, to, true};
}

class MapOccupancyIndexTest : public testing::Test {
protected:
    // Ten columns and eight rows: x runs from 0 to 9 and y from 0 to 7. The tests use 10, 8 and
    // negative values as tiles just outside.
    void SetUp() override { index.resize(10, 8); }

    // The caller has to keep the returned pointer, because the index does not keep the character
    // alive. The same slot gives the same address again, which the tests on destroyed characters
    // use.
    std::shared_ptr<NPC> addNpc(std::size_t slot)
    {
        auto npc = standInAt<NPC>(slot);
        index.registerNpc(npc);
        return npc;
    }

    MapOccupancyIndex index;
};

TEST(MapOccupancyIndexFreshTest, OneCellAndNothingToAnswer)
{
    MapOccupancyIndex index;
    // The one cell is number 0, which stands for a tile without a cell. It is never handed out, so
    // it is missing from the free list too, and pool sizes in these tests are one more than the
    // cells in use or free.
    EXPECT_EQ(index.cellPoolSize(), 1u);
    EXPECT_TRUE(index.freeCells().empty());
    EXPECT_EQ(index.width(), 0);
    EXPECT_EQ(index.height(), 0);
    EXPECT_EQ(index.countNpcsAt({0, 0}, false), 0);
    EXPECT_EQ(index.countNpcsAt({0, 0}, true), 0);
    EXPECT_EQ(index.countObjectsAt({0, 0}), 0);
    EXPECT_FALSE(index.isNpcNextTile(addressAt<NPC>(0), {0, 0}));
    EXPECT_EQ(index.findCell({0, 0}), nullptr);

    // Moves and removals of unknown addresses and null registrations are ignored.
    index.moveNpc(addressAt<NPC>(0), standingOn({0, 0}));
    index.moveObject(addressAt<Object>(0), {0, 0});
    index.removeNpc(addressAt<NPC>(0));
    index.registerNpc(nullptr);
    index.registerObject(nullptr);
    EXPECT_EQ(index.npcEntryCount(), 0u);
    EXPECT_EQ(index.objectEntryCount(), 0u);
    EXPECT_EQ(index.cellPoolSize(), 1u);
}

TEST(MapOccupancyIndexFreshTest, NegativeSizesBecomeZero)
{
    MapOccupancyIndex index;
    index.resize(-3, 5);
    EXPECT_EQ(index.width(), 0);
    EXPECT_EQ(index.height(), 5);
    // With no columns even {0, 0} is outside, although the height of 5 is kept.
    EXPECT_FALSE(index.isInside({0, 0}));
    EXPECT_EQ(index.findCell({0, 0}), nullptr);
}

TEST(MapOccupancyIndexFreshTest, ClampRect)
{
    MapOccupancyIndex index;
    index.resize(100, 80);
    TileRect rect{-2, -1, 500, 500};
    index.clampRect(rect);
    // The right and bottom edges are inclusive, so a width of 100 and a height of 80 clamp to 99
    // and 79.
    EXPECT_EQ(rect, (TileRect{0, 0, 99, 79}));
    TileRect inside{3, 4, 5, 6};
    index.clampRect(inside);
    EXPECT_EQ(inside, (TileRect{3, 4, 5, 6}));
}

// Registering only makes an entry. A cell is taken by the first move, so the pool still holds
// nothing but cell 0.
TEST_F(MapOccupancyIndexTest, RegisteredButNeverMovedIsOnNoTile)
{
    auto npc = addNpc(0);
    EXPECT_EQ(index.npcEntryCount(), 1u);
    EXPECT_EQ(index.countNpcsAt({0, 0}, false), 0);
    EXPECT_EQ(index.countNpcsAt({0, 0}, true), 0);
    EXPECT_FALSE(index.isNpcNextTile(npc.get(), {0, 0}));
    EXPECT_EQ(index.cellPoolSize(), 1u);
}

TEST_F(MapOccupancyIndexTest, CurrentAndNextTilesAreCountedSeparately)
{
    auto npc = addNpc(0);
    // One footprint takes two cells here, with the character in the standing list of one and the
    // stepping list of the other.
    index.moveNpc(npc.get(), stepping({2, 3}, {2, 5}));
    EXPECT_EQ(index.countNpcsAt({2, 3}, false), 1);
    EXPECT_EQ(index.countNpcsAt({2, 3}, true), 0);
    EXPECT_EQ(index.countNpcsAt({2, 5}, true), 1);
    EXPECT_EQ(index.countNpcsAt({2, 5}, false), 0);
    EXPECT_TRUE(index.isNpcNextTile(npc.get(), {2, 5}));
    EXPECT_FALSE(index.isNpcNextTile(npc.get(), {2, 3}));

    // Clearing the occupies flag leaves the tile but keeps a next tile that still counts.
    index.moveNpc(npc.get(), {{2, 3}, false, {2, 5}, true});
    EXPECT_EQ(index.countNpcsAt({2, 3}, false), 0);
    EXPECT_EQ(index.findCell({2, 3}), nullptr) << "the emptied cell went back";
    EXPECT_EQ(index.countNpcsAt({2, 5}, true), 1);
    EXPECT_TRUE(index.isNpcNextTile(npc.get(), {2, 5}));

    // A next tile outside the index does not count.
    index.moveNpc(npc.get(), stepping({2, 3}, {2, 8}));
    // Row 8 is one past the last. The two halves of a footprint are checked separately, so the old
    // next tile is given up and the current tile still counts.
    EXPECT_EQ(index.countNpcsAt({2, 5}, true), 0);
    EXPECT_FALSE(index.isNpcNextTile(npc.get(), {2, 8}));
    EXPECT_EQ(index.countNpcsAt({2, 3}, false), 1);
}

TEST_F(MapOccupancyIndexTest, CurrentEqualToNextSitsInBothListsOfOneCell)
{
    auto npc = addNpc(0);
    index.moveNpc(npc.get(), stepping({4, 4}, {4, 4}));
    // Cell 0 and one shared cell make 2. Taking a cell for each half would give 3.
    EXPECT_EQ(index.cellPoolSize(), 2u);
    const MapOccupancyIndex::Cell* cell = index.findCell({4, 4});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->standing.size(), 1u);
    EXPECT_EQ(cell->stepping.size(), 1u);
    EXPECT_EQ(index.countNpcsAt({4, 4}, false), 1);
    EXPECT_EQ(index.countNpcsAt({4, 4}, true), 1);
    index.removeNpc(npc.get());
    EXPECT_EQ(index.findCell({4, 4}), nullptr);
    // The shared cell must come back once, after both of its lists are empty. A number listed
    // twice would later be handed to two tiles.
    EXPECT_EQ(index.freeCells(), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(index.npcEntryCount(), 0u);
}

TEST_F(MapOccupancyIndexTest, FreedCellsAreHandedOutAgainLastFirst)
{
    auto a = addNpc(0);
    auto b = addNpc(1);
    index.moveNpc(a.get(), standingOn({1, 1}));
    index.moveNpc(b.get(), standingOn({2, 2}));
    const std::uint32_t cellA = index.cellNumberAt({1, 1});
    const std::uint32_t cellB = index.cellNumberAt({2, 2});
    EXPECT_NE(cellA, 0u);
    EXPECT_NE(cellB, 0u);

    // Moving outside the index frees the cell.
    index.moveNpc(a.get(), standingOn({-1, 1}));
    EXPECT_EQ(index.cellNumberAt({1, 1}), 0u);
    // Column 10 is one past the last, so this leaves the grid on the right as the move above does
    // on the left.
    index.moveNpc(b.get(), standingOn({10, 2}));
    EXPECT_EQ(index.freeCells(), (std::vector<std::uint32_t>{cellA, cellB}));

    index.moveNpc(a.get(), standingOn({5, 5}));
    // The free list works as a stack: cellA went in first and cellB second, so cellB comes out
    // first.
    EXPECT_EQ(index.cellNumberAt({5, 5}), cellB);
    index.moveNpc(b.get(), standingOn({6, 6}));
    EXPECT_EQ(index.cellNumberAt({6, 6}), cellA);
    EXPECT_EQ(index.cellPoolSize(), 3u) << "no new cells while free ones exist";
}

TEST_F(MapOccupancyIndexTest, ADestroyedCharacterIsNotCountedAndLeavesAtItsNextMove)
{
    for (bool byRemoval : {false, true}) {
        SCOPED_TRACE(byRemoval ? "removal" : "move");
        auto npc = addNpc(0);
        auto other = addNpc(1);
        index.moveNpc(npc.get(), stepping({3, 3}, {3, 5}));
        index.moveNpc(other.get(), standingOn({3, 3}));
        // The bare address outlives the character and serves below only as the key of its entry;
        // nothing reads through it.
        const NPC* address = npc.get();
        npc.reset();

        // The standing list of {3, 3} still holds two references, but the count skips the one
        // whose character is gone.
        EXPECT_EQ(index.countNpcsAt({3, 3}, false), 1) << "only the living one";
        EXPECT_EQ(index.countNpcsAt({3, 5}, true), 0);
        ASSERT_NE(index.findCell({3, 5}), nullptr) << "the stale reference keeps its cell";
        EXPECT_EQ(index.findCell({3, 3})->standing.size(), 2u);

        // Both ways must clear the stale references from both tiles. They differ in the entry:
        // removal drops it, while an empty footprint takes it off the grid and keeps it.
        if (byRemoval)
            index.removeNpc(address);
        else
            index.moveNpc(address, {});
        EXPECT_EQ(index.findCell({3, 5}), nullptr);
        EXPECT_EQ(index.findCell({3, 3})->standing.size(), 1u);
        EXPECT_EQ(index.countNpcsAt({3, 3}, false), 1);
        // After a removal only the other character has an entry; after a move the destroyed one
        // still has its own.
        EXPECT_EQ(index.npcEntryCount(), byRemoval ? 1u : 2u);
        // Drops the remaining entries, so that the second pass registers at the same addresses
        // from a clean start.
        index.resize(10, 8);
    }
}

// Resizing to the size the index has leaves no tile with a cell, whether
// the cells are held by living characters and an object, all given back,
// or kept by the stale reference of a destroyed one; the tiles then hand
// cells out again.
TEST_F(MapOccupancyIndexTest, ResizingToTheSameSizeLeavesNoTileWithACell)
{
    enum class Before { Held, GivenBack, HeldByTheDestroyed };
    for (const Before before : {Before::Held, Before::GivenBack, Before::HeldByTheDestroyed}) {
        SCOPED_TRACE(static_cast<int>(before));
        // The previous pass ends with the walker registered on a tile, so the index is emptied
        // before the same slots are used again.
        index.resize(10, 8);
        auto walker = addNpc(1);
        auto other = addNpc(2);
        // Together the three elements take four cells: two for the walker and one each for the
        // other two. Tiles {9, 7} and {0, 7} are the two ends of the last row, where an incomplete
        // sweep would show.
        index.moveNpc(walker.get(), stepping({2, 2}, {3, 2}));
        index.moveNpc(other.get(), standingOn({9, 7}));
        auto chest = standInAt<Object>(0);
        index.registerObject(chest);
        index.moveObject(chest.get(), {0, 7});
        if (before == Before::GivenBack) {
            index.moveNpc(walker.get(), {});
            index.removeNpc(other.get());
            index.removeObject(chest.get());
        } else if (before == Before::HeldByTheDestroyed) {
            // The entry is left in place, so {9, 7} keeps its cell through a reference to nothing
            // living.
            other.reset();
        }

        index.resize(10, 8);
        for (std::int32_t y = 0; y < 8; ++y)
            for (std::int32_t x = 0; x < 10; ++x)
                ASSERT_EQ(index.cellNumberAt({x, y}), 0u) << x << ',' << y;
        // All cells but number 0 are free, each counted once. A cell lost in the resize would make
        // the list shorter, one given back twice would make it longer.
        EXPECT_EQ(index.freeCells().size(), index.cellPoolSize() - 1);
        EXPECT_EQ(index.npcEntryCount(), 0u);
        EXPECT_EQ(index.objectEntryCount(), 0u);

        // The resize dropped the entry, and a move of an unknown address is ignored, so the walker
        // has to be registered again first.
        index.registerNpc(walker);
        index.moveNpc(walker.get(), standingOn({9, 7}));
        EXPECT_EQ(index.countNpcsAt({9, 7}, false), 1);
        EXPECT_EQ(index.countNpcsAt({2, 2}, false), 0);
        EXPECT_EQ(index.countNpcsAt({3, 2}, true), 0);
    }

    // As many tiles in other rows: the old numbers lie elsewhere.
    auto walker = addNpc(1);
    // Both sizes have 80 tiles, so a check of the tile count alone would see no change. Counted
    // row by row, {9, 0} is position 9, which is {1, 1} in the grid of eight columns.
    index.moveNpc(walker.get(), standingOn({9, 0}));
    index.resize(8, 10);
    for (std::int32_t y = 0; y < 10; ++y)
        for (std::int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(index.cellNumberAt({x, y}), 0u) << x << ',' << y;
}

TEST_F(MapOccupancyIndexTest, RegisteringAtADestroyedCharactersAddressDropsItsRegistrations)
{
    auto old = addNpc(3);
    index.moveNpc(old.get(), stepping({1, 2}, {2, 2}));
    old.reset();

    // The newcomer has the address of the destroyed character. Its registration has to replace the
    // old entry, or it would inherit tiles it never stood on.
    auto newcomer = addNpc(3);
    // One entry and not two: the address is the key.
    EXPECT_EQ(index.npcEntryCount(), 1u);
    EXPECT_EQ(index.findCell({1, 2}), nullptr);
    EXPECT_EQ(index.findCell({2, 2}), nullptr);
    EXPECT_FALSE(index.isNpcNextTile(newcomer.get(), {2, 2})) << "the new entry is on no tile";

    index.moveNpc(newcomer.get(), standingOn({1, 2}));
    EXPECT_EQ(index.countNpcsAt({1, 2}, false), 1);

    // Registering a living character again keeps its entry as it is.
    index.registerNpc(newcomer);
    EXPECT_EQ(index.countNpcsAt({1, 2}, false), 1);
    // A second reference in the list would count the character twice and leave one behind when it
    // moves away.
    EXPECT_EQ(index.findCell({1, 2})->standing.size(), 1u);
}

TEST_F(MapOccupancyIndexTest, ObjectsMoveAndLeaveTheGrid)
{
    auto chest = standInAt<Object>(0);
    auto barrel = standInAt<Object>(1);
    index.registerObject(chest);
    index.registerObject(barrel);
    index.moveObject(chest.get(), {4, 2});
    // Objects share a tile and its cell. They are kept apart from characters, so the character
    // count of the same tile stays 0.
    index.moveObject(barrel.get(), {4, 2});
    EXPECT_EQ(index.countObjectsAt({4, 2}), 2);
    EXPECT_EQ(index.countNpcsAt({4, 2}, false), 0);

    index.moveObject(chest.get(), {4, 3});
    EXPECT_EQ(index.countObjectsAt({4, 2}), 1);
    EXPECT_EQ(index.countObjectsAt({4, 3}), 1);

    index.moveObject(chest.get(), {-4, 3});
    EXPECT_EQ(index.findCell({4, 3}), nullptr) << "off the grid";
    // Leaving the grid keeps the entry, so a move alone brings the chest back without registering
    // it again.
    index.moveObject(chest.get(), {4, 3});
    EXPECT_EQ(index.countObjectsAt({4, 3}), 1);

    barrel.reset();
    EXPECT_EQ(index.countObjectsAt({4, 2}), 0);
    // The crate takes the barrel's address, and registering it clears the barrel's stale
    // reference. That was the last one on {4, 2}, so the cell goes back as well.
    auto crate = standInAt<Object>(1);
    index.registerObject(crate);
    EXPECT_EQ(index.findCell({4, 2}), nullptr) << "the destroyed barrel's reference went";

    index.removeObject(chest.get());
    EXPECT_EQ(index.findCell({4, 3}), nullptr);
    // The crate's entry is the one left, although it was never put on a tile.
    EXPECT_EQ(index.objectEntryCount(), 1u);
}

TEST_F(MapOccupancyIndexTest, ClearCellsRefillsTheFreeListAndKeepsEntriesOffTheGrid)
{
    auto a = addNpc(0);
    auto b = addNpc(1);
    auto chest = standInAt<Object>(0);
    index.registerObject(chest);
    index.moveNpc(a.get(), stepping({1, 1}, {1, 3}));
    index.moveNpc(b.get(), standingOn({5, 5}));
    index.moveObject(chest.get(), {7, 7});
    // Two cells for a, one for b, one for the chest, and cell 0.
    ASSERT_EQ(index.cellPoolSize(), 5u);

    index.clearCells();
    // The numbers are listed in rising order whatever order they were taken in. As the last one is
    // handed out first, the next move gets 4.
    EXPECT_EQ(index.freeCells(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    for (TileCoord tile : {TileCoord{1, 1}, TileCoord{1, 3}, TileCoord{5, 5}, TileCoord{7, 7}})
        EXPECT_EQ(index.findCell(tile), nullptr);
    // The entries must forget their tiles along with the cells. An entry that still knew an old
    // cell number would later take itself out of a cell that belongs to another tile.
    EXPECT_FALSE(index.isNpcNextTile(a.get(), {1, 3}));
    EXPECT_EQ(index.npcEntryCount(), 2u);
    EXPECT_EQ(index.objectEntryCount(), 1u);

    // The entries start again from no tile; the highest number comes out first.
    index.moveNpc(a.get(), stepping({1, 1}, {1, 3}));
    // The current tile takes its cell before the next tile does, so they get 4 and then 3.
    EXPECT_EQ(index.cellNumberAt({1, 1}), 4u);
    EXPECT_EQ(index.cellNumberAt({1, 3}), 3u);
    EXPECT_TRUE(index.isNpcNextTile(a.get(), {1, 3}));
    index.moveObject(chest.get(), {7, 7});
    EXPECT_EQ(index.countObjectsAt({7, 7}), 1);

    // Unlike clearing the cells, a resize also drops the entries, while the four cells stay in the
    // pool as free ones.
    index.resize(4, 4);
    EXPECT_EQ(index.npcEntryCount(), 0u);
    EXPECT_EQ(index.objectEntryCount(), 0u);
    EXPECT_EQ(index.freeCells().size(), 4u);
    index.reset();
    // A reset goes back to the state of a fresh index, with cell 0 alone and no size.
    EXPECT_EQ(index.cellPoolSize(), 1u);
    EXPECT_EQ(index.width(), 0);
}

// Reserving both kinds before registering either, as the map's rebuild
// does, covers every character on two tiles and every object on one, and
// the cells a move takes before it gives its old ones back.
TEST(MapOccupancyIndexReserveTest, ReservedMovesDoNotGrowThePoolOrTheFreeList)
{
    constexpr std::size_t kNpcs = 40;
    constexpr std::size_t kObjects = 25;
    // Both orders are tried because the second reservation has to add to the first and not replace
    // it.
    for (bool npcsFirst : {true, false}) {
        SCOPED_TRACE(npcsFirst ? "characters reserved first" : "objects reserved first");
        MapOccupancyIndex index;
        index.resize(64, 64);
        if (npcsFirst) {
            index.reserveNpcs(kNpcs);
            index.reserveObjects(kObjects);
        } else {
            index.reserveObjects(kObjects);
            index.reserveNpcs(kNpcs);
        }
        // Read after reserving and before the first registration, so that growth at any later
        // point shows as a changed capacity.
        const std::size_t poolCapacity = index.cellPoolCapacity();
        const std::size_t freeCapacity = index.freeListCapacity();
        // For 40 characters and 25 objects this is 2 * 40 + 25 + 1 = 106, the 1 being cell 0.
        EXPECT_GE(poolCapacity, 2 * kNpcs + kObjects + 1);
        // The free list needs room for the whole pool, since all cells in use can be given back.
        EXPECT_GE(freeCapacity, poolCapacity);

        std::vector<std::shared_ptr<NPC>> npcs;
        std::vector<std::shared_ptr<Object>> objects;
        for (std::size_t i = 0; i < kNpcs; ++i) {
            npcs.push_back(standInAt<NPC>(i));
            index.registerNpc(npcs.back());
        }
        for (std::size_t i = 0; i < kObjects; ++i) {
            objects.push_back(standInAt<Object>(i));
            index.registerObject(objects.back());
        }
        // Every tile distinct, then every element moved on to fresh tiles.
        for (std::int32_t round = 0; round < 3; ++round) {
            // Characters use rows 0 and 1, then 2 and 3, then 4 and 5, and objects rows 40 to 42,
            // each element in its own column. No two share a cell, which is the case that needs
            // the most.
            for (std::size_t i = 0; i < kNpcs; ++i) {
                const auto column = static_cast<std::int32_t>(i);
                index.moveNpc(npcs[i].get(), stepping({column, 2 * round}, {column, 2 * round + 1}));
            }
            for (std::size_t i = 0; i < kObjects; ++i)
                index.moveObject(objects[i].get(), {static_cast<std::int32_t>(i), 40 + round});
            // The exact size holds for the first round, where no element has an old cell to give
            // back. Later moves may take new cells before they free the old ones, so from then on
            // only the capacities are compared.
            if (round == 0) {
                EXPECT_EQ(index.cellPoolSize(), 2 * kNpcs + kObjects + 1);
            }
            EXPECT_EQ(index.cellPoolCapacity(), poolCapacity) << "round " << round;
            EXPECT_EQ(index.freeListCapacity(), freeCapacity) << "round " << round;
        }
        // The last round is 2, which puts the next tiles in row 2 * 2 + 1 = 5. One character in
        // each column shows that the moves took effect and were not ignored.
        for (std::size_t i = 0; i < kNpcs; ++i)
            EXPECT_EQ(index.countNpcsAt({static_cast<std::int32_t>(i), 5}, true), 1);
    }
}

}  // namespace
