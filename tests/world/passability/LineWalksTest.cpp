// Line of sight and jump landing on written maps.
#include "PassabilityFixture.h"

#include "game/GameManager.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/state/Traps.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace {

using PassTest::Layout;
using PassTest::TestMap;

TEST(LineWalksTest, LineOfSight)
{
    {
        const TestMap map(Layout(8, 12));
        const MapPassability view = map.view();
        EXPECT_TRUE(view.hasLineOfSight({-3, -3}, {-3, -3})) << "a == b, even outside";
        EXPECT_FALSE(view.hasLineOfSight({1, 1}, {-1, 1})) << "the target outside";
        EXPECT_FALSE(view.hasLineOfSight({-1, 1}, {1, 1})) << "the start outside";
        EXPECT_TRUE(view.hasLineOfSight({1, 1}, {6, 10}));
    }
    // One column, two rows apart: the line passes between the two side tiles.
    struct Case {
        const char* name;
        std::uint8_t upLeft;
        std::uint8_t upRight;
        bool seen;
    };
    const Case cases[] = {
        {"both sides walls", 0x80, 0x80, false},
        {"left side clear", 0x00, 0x80, true},
        {"right side clear", 0x80, 0x00, true},
        {"sides that only stop walking", 0x40, 0x40, true},
    };
    for (const TileCoord from : {TileCoord{3, 6}, TileCoord{3, 7}}) {
        const TileCoord to{3, from.y - 2};
        for (const Case& c : cases) {
            Layout layout(8, 12);
            layout.set(neighborTile(from, 3), c.upLeft).set(neighborTile(from, 5), c.upRight);
            const TestMap map(layout);
            EXPECT_EQ(map.view().hasLineOfSight(from, to), c.seen) << c.name << " from row " << from.y;
            EXPECT_EQ(map.view().hasLineOfSight(to, from), c.seen) << c.name << ", downward between the same tiles";
        }
    }
    {
        // A door on one side tile and a wall on the other.
        TestMap map(Layout(8, 12).set(neighborTile({3, 6}, 5), 0x80));
        map.addObject(neighborTile({3, 6}, 3), 5);
        EXPECT_FALSE(map.view().hasLineOfSight({3, 6}, {3, 4}));
    }
    {
        const TestMap map(Layout(8, 12).set({3, 3}, 0x80).set({3, 6}, 0x80));
        EXPECT_TRUE(map.view().hasLineOfSight({3, 4}, {3, 3})) << "a wall target is still seen";
        EXPECT_TRUE(map.view().hasLineOfSight({3, 10}, {3, 6}));
        EXPECT_FALSE(map.view().hasLineOfSight({3, 10}, {3, 2})) << "a wall on the way";
    }
}

// The walk asks each tile's sight in place; it must answer as the walk
// over the map's own sight test does, on ground of every barrier kind
// with objects of every kind, some on tiles that also block.
TEST(LineWalksTest, LineOfSightAsTheTilesSightTestSays)
{
    const auto walk = [](const MapPassability& view, TileCoord from, TileCoord to) {
        if (from == to)
            return true;
        if (!view.isInside(from) || !view.isInside(to))
            return false;
        const LineHeading heading = lineHeadingBetweenTiles(from, to);
        for (TileCoord current = from;;) {
            const LineCandidates step = lineStepCandidates(current, to, heading);
            bool sideClear = step.count == 1;
            for (int i = 0; i + 1 < step.count; ++i)
                sideClear = sideClear || view.isSightClear(step.tiles[static_cast<std::size_t>(i)]);
            if (!sideClear)
                return false;
            if (step.last() == to)
                return true;
            if (!view.isSightClear(step.last()))
                return false;
            current = step.last();
        }
    };
    std::mt19937 random(3135);
    const std::uint8_t barriers[] = {0x00, 0x00, 0x00, 0x00, 0x40, 0x80, 0xC0, 0x20, 0x08};
    std::uniform_int_distribution<std::size_t> barrier(0, std::size(barriers) - 1);
    std::uniform_int_distribution<std::int32_t> column(-1, 10);
    std::uniform_int_distribution<std::int32_t> row(-1, 20);
    std::uniform_int_distribution<std::int32_t> kind(0, 8);
    for (int trial = 0; trial < 40; ++trial) {
        Layout layout(10, 20);
        for (std::int32_t y = 0; y < 20; ++y)
            for (std::int32_t x = 0; x < 10; ++x)
                layout.set({x, y}, barriers[barrier(random)]);
        TestMap map(layout);
        std::uniform_int_distribution<std::int32_t> insideColumn(0, 9);
        std::uniform_int_distribution<std::int32_t> insideRow(0, 19);
        for (int i = 0; i < 30; ++i)
            map.addObject({insideColumn(random), insideRow(random)}, kind(random));
        const MapPassability view = map.view();
        for (int i = 0; i < 400; ++i) {
            const TileCoord from{column(random), row(random)};
            const TileCoord to{column(random), row(random)};
            ASSERT_EQ(view.hasLineOfSight(from, to), walk(view, from, to))
                << "trial " << trial << ": (" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
        }
    }
}

TEST(LineWalksTest, JumpLandingEndsAndStarts)
{
    const TestMap map(Layout(8, 14));
    const MapPassability view = map.view();
    EXPECT_EQ(view.findJumpLanding({3, 10}, {3, 10}, 4), (TileCoord{3, 10})) << "a == target";
    EXPECT_EQ(view.findJumpLanding({-2, 10}, {3, 4}, 4), (TileCoord{-2, 10})) << "a start outside";
    EXPECT_EQ(view.findJumpLanding({3, 10}, {3, 4}, 0), (TileCoord{3, 4})) << "steps < 1 aim at the target";
    EXPECT_EQ(view.findJumpLanding({3, 10}, {3, 4}, -3), (TileCoord{3, 4}));
    EXPECT_EQ(view.findJumpLanding({3, 10}, {3, 0}, 1), (TileCoord{3, 6})) << "steps 1 may move twice";
    // A target one row below: the walk turns back after its first move, and
    // the parity of the moves left picks where it ends.
    EXPECT_EQ(view.findJumpLanding({3, 4}, {3, 5}, 4), (TileCoord{3, 6}));
    EXPECT_EQ(view.findJumpLanding({3, 4}, {3, 5}, 5), (TileCoord{3, 4}));
    // A next tile outside the map ends the walk there; the line stops at the edge.
    EXPECT_EQ(view.findJumpLanding({3, 4}, {3, -10}, 10), (TileCoord{3, 0}));
}

TEST(LineWalksTest, JumpLandingOverTheGround)
{
    {
        // 0x60 tiles are flown over, never landed on.
        const TestMap map(Layout(8, 14).set({3, 8}, 0x60).set({3, 6}, 0x60));
        EXPECT_EQ(map.view().findJumpLanding({3, 10}, {3, 4}, 0), (TileCoord{3, 4}));
        EXPECT_EQ(map.view().findJumpLanding({3, 10}, {3, 6}, 0), (TileCoord{3, 10})) << "the end tile too";
    }
    {
        // A tile that cannot be jumped stops the line; the last walkable tile is the landing.
        const TestMap map(Layout(8, 14).set({3, 6}, 0x80));
        EXPECT_EQ(map.view().findJumpLanding({3, 10}, {3, 2}, 0), (TileCoord{3, 8}));
    }
    {
        // A character on the way is jumped over but not landed on.
        TestMap map(Layout(8, 14));
        map.addNpc({3, 4});
        EXPECT_EQ(map.view().findJumpLanding({3, 10}, {3, 4}, 0), (TileCoord{3, 6}));
    }
    {
        // An armed trap on the way ends the jump on it.
        const TestMap map(Layout(8, 14).setTrap({3, 8}, 9).setTrap({3, 6}, 10));
        auto world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                   GameManager::ChildFactories::defaults());
        world->global()->mapName = "field";
        world->traps()->reset();
        world->traps()->set("field", 10, "ten.lua");
        EXPECT_EQ(map.view().findJumpLanding({3, 10}, {3, 2}, 0), (TileCoord{3, 6}));
        world->traps()->set("field", 9, "nine.lua");
        EXPECT_EQ(map.view().findJumpLanding({3, 10}, {3, 2}, 0), (TileCoord{3, 8}));
    }
}

}  // namespace
