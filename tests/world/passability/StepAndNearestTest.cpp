// The step rule, the nearest walkable tile and armed traps.
#include "PassabilityFixture.h"

#include "game/GameManager.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/state/Traps.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using PassTest::Layout;
using PassTest::TestMap;

// The target must be walkable. An even direction also looks at the two neighbours beside it,
// direction - 1 and direction + 1, and fails if either is neither walkable nor flyable. An odd
// direction looks at its target alone.
TEST(StepAndNearestTest, StepRuleOnBothRowParities)
{
    struct Case {
        const char* name;
        int direction;
        std::vector<std::pair<int, std::uint8_t>> barriers;  // neighbour direction, barrier byte
        bool allowed;
    };
    // Directions wrap around in eights: 9 becomes 1, -2 becomes 6 and -1 becomes 7. For direction
    // 6 the sides are 5 and 7, so 0x80 on 5 refuses the step, while 0x40 there is flyable and lets
    // it pass. The same 0x40 on the target refuses it, because a target has to be walkable.
    const Case cases[] = {
        {"6 on free ground", 6, {}, true},
        {"6 with a wall up-right, right free", 6, {{5, 0x80}}, false},
        {"6 with a wall down-right", 6, {{7, 0x80}}, false},
        {"6 with a flyable side tile", 6, {{5, 0x40}}, true},
        {"6 into a wall", 6, {{6, 0x80}}, false},
        {"6 into a flyable tile", 6, {{6, 0x40}}, false},
        {"7 looks only down-right", 7, {{6, 0x80}, {0, 0x80}}, true},
        {"7 into a wall", 7, {{7, 0x80}}, false},
        {"0 with a wall down-left", 0, {{1, 0x80}}, false},
        {"4 between two flyable tiles", 4, {{3, 0x40}, {5, 0x40}}, true},
        {"2 with a jumpable side", 2, {{3, 0x20}}, true},
        {"2 with a side closed to both", 2, {{1, 0x01 | 0x80}}, false},
        {"9 acts as 1", 9, {{1, 0x80}}, false},
        {"9 ignores the sides of 1", 9, {{0, 0x80}, {2, 0x80}}, true},
        {"-2 acts as 6", -2, {{5, 0x80}}, false},
        {"-2 free", -2, {}, true},
        {"-1 acts as 7", -1, {{7, 0x80}}, false},
    };
    // Neighbour offsets depend on whether the row is even or odd, so each case runs from row 4 and
    // from row 5. Both starts are far enough from the edge that no neighbour falls outside the 8
    // by 10 map.
    for (const TileCoord from : {TileCoord{3, 4}, TileCoord{3, 5}}) {
        for (const Case& c : cases) {
            Layout layout(8, 10);
            for (const auto& [direction, barrier] : c.barriers)
                layout.set(neighborTile(from, direction), barrier);
            const TestMap map(layout);
            EXPECT_EQ(map.view().canStep(from, c.direction), c.allowed) << c.name << " from row " << from.y;
        }
    }

    // A side tile held by an obstacle object is neither walkable nor flyable.
    TestMap map(Layout(8, 10));
    // Kind 0 closes both walking and flying, which is what a side tile needs to stop the step.
    map.addObject(neighborTile({3, 4}, 5), 0);
    EXPECT_FALSE(map.view().canStep({3, 4}, 6));
    // A character on a side tile leaves it flyable, so the step passes.
    TestMap withNpc(Layout(8, 10));
    withNpc.addNpc(neighborTile({3, 4}, 5));
    EXPECT_TRUE(withNpc.view().canStep({3, 4}, 6));
}

TEST(StepAndNearestTest, NearestWalkableTile)
{
    // No map, or a side of 0.
    EXPECT_EQ(MapPassability().findNearestWalkableTile({3, 3}), (TileCoord{0, 0}));
    // Zero columns leave no column to clamp to, even with three rows, so the answer is the same as
    // without a map.
    MapData flat;
    flat.tiles.resize(0, 3);
    EXPECT_EQ(MapPassability(&flat, nullptr).findNearestWalkableTile({3, 3}), (TileCoord{0, 0}));

    {
        const TestMap map(Layout(6, 6));
        EXPECT_EQ(map.view().findNearestWalkableTile({2, 3}), (TileCoord{2, 3})) << "a walkable tile answers itself";
    }
    {
        // Column -5 is clamped to 0, and {0, 3} is walkable, so it answers without a ring being
        // searched.
        const TestMap map(Layout(6, 6, 0x80).set({0, 3}, 0).set({1, 3}, 0));
        EXPECT_EQ(map.view().findNearestWalkableTile({-5, 3}), (TileCoord{0, 3})) << "clamped first";
    }
    {
        const TestMap map(Layout(6, 6, 0x80));
        // The clamped centre comes back even though it is a wall. A caller can't take the result
        // as walkable without testing it.
        EXPECT_EQ(map.view().findNearestWalkableTile({10, -3}), (TileCoord{5, 0})) << "nothing walkable";
        EXPECT_EQ(map.view().findNearestWalkableTile({2, 2}), (TileCoord{2, 2}));
    }

    // Ring order: rows top to bottom, each left to right; an inner ring first.
    struct Case {
        const char* name;
        std::vector<TileCoord> walkable;
        TileCoord centre;
        TileCoord expected;
    };
    // Around {4, 4}, ring 1 starts with row 3, columns 3 to 5, so {4, 3} is met before {5, 3} and
    // before anything in row 4. {2, 2} belongs to ring 2 and loses to {5, 5}, the last tile of
    // ring 1. The centre {-5, -5} is clamped to {0, 0}, from where {2, 1} is in ring 2 and {4, 4}
    // in ring 4. The far corner needs ring 9.
    const Case cases[] = {
        {"the upper row of ring 1 first", {{5, 5}, {3, 4}, {4, 3}, {5, 3}}, {4, 4}, {4, 3}},
        {"left before right in a row", {{3, 5}, {5, 4}, {3, 4}}, {4, 4}, {3, 4}},
        {"a middle row before the lower row", {{3, 5}, {5, 4}}, {4, 4}, {5, 4}},
        {"ring 1 before ring 2", {{2, 2}, {5, 5}}, {4, 4}, {5, 5}},
        {"a ring partly outside the map", {{2, 1}, {4, 4}}, {-5, -5}, {2, 1}},
        {"the far corner", {{9, 9}}, {0, 0}, {9, 9}},
    };
    for (const Case& c : cases) {
        Layout layout(10, 10, 0x80);
        for (const TileCoord t : c.walkable)
            layout.set(t, 0);
        const TestMap map(layout);
        EXPECT_EQ(map.view().findNearestWalkableTile(c.centre), c.expected) << c.name;
    }

    // A character counts: the tile it stands on is not walkable.
    TestMap map(Layout(6, 6));
    map.addNpc({2, 2});
    EXPECT_EQ(map.view().findNearestWalkableTile({2, 2}), (TileCoord{1, 1}));
}

TEST(StepAndNearestTest, ArmedTraps)
{
    Layout layout(6, 6);
    layout.setTrap({1, 1}, 3).setTrap({2, 1}, 4).setTrap({3, 1}, 5).setTrap({4, 1}, 6);
    const TestMap map(layout);
    // This view is made before any game manager exists and is kept to the end. It holds only the
    // map data and the index, yet its trap answers follow the world created below.
    const MapPassability view = map.view();
    EXPECT_EQ(view.trapIndexAt({1, 1}), 3);
    EXPECT_EQ(view.trapIndexAt({0, 0}), 0);
    EXPECT_EQ(view.trapIndexAt({-1, 1}), 0);
    EXPECT_FALSE(view.hasActiveTrapAt({1, 1})) << "no game manager, no traps";

    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    auto world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
    world->global()->mapName = "town";
    Traps& traps = *world->traps();
    traps.reset();
    traps.set("town", 3, "trap3.lua");
    traps.set("town", 4, "trap4.lua");
    // Ignoring an index keeps its script bound, so unignore is enough to arm it again further
    // down.
    traps.ignore(4);
    traps.set("cave", 5, "trap5.lua");
    traps.set("town", 1, "unused.lua");  // index 1 lies on no tile of the map

    EXPECT_TRUE(view.hasActiveTrapAt({1, 1})) << "an armed trap";
    EXPECT_FALSE(view.hasActiveTrapAt({2, 1})) << "a trap that went off";
    EXPECT_FALSE(view.hasActiveTrapAt({3, 1})) << "bound only on another map";
    EXPECT_FALSE(view.hasActiveTrapAt({4, 1})) << "no script";
    EXPECT_FALSE(view.hasActiveTrapAt({0, 0})) << "index 0";
    traps.unignore(4);
    EXPECT_TRUE(view.hasActiveTrapAt({2, 1}));
    // Bindings are looked up by the current map name. The switch arms index 5, bound in "cave",
    // and drops index 3, bound only in "town", with the map bytes unchanged.
    world->global()->mapName = "cave";
    EXPECT_TRUE(view.hasActiveTrapAt({3, 1}));
    EXPECT_FALSE(view.hasActiveTrapAt({1, 1}));
}

}  // namespace
