// Line of sight and jump landing on written maps.
#include "PassabilityFixture.h"

#include "game/GameManager.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/state/Traps.h"

#include <gtest/gtest.h>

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
