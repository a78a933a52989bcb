// The finders around the A* search: stopping short with its fallback, the
// greedy search, the step path, step candidates and the straight path.
#include "../passability/PassabilityFixture.h"
#include "PathTestSupport.h"
#include "WorldFixture.h"

#include "world/pathfinding/PathFinders.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using PassTest::Layout;
using PassTest::TestMap;
using PathFinding::TilePath;

// The eight neighbours of `tile` set to `barrier`.
Layout& enclose(Layout& layout, TileCoord tile, std::uint8_t barrier = 0x80)
{
    // The tile itself keeps its byte, so a target walled in this way is open ground that no path
    // can reach. Callers pick tiles at least two rows from the edge, because a straight step down
    // or up moves two rows.
    for (int d = 0; d < 8; ++d)
        layout.set(neighborTile(tile, d), barrier);
    return layout;
}

TEST(PathFindersTest, StoppingShortOfAReachableTarget)
{
    const TestMap map(Layout(12, 24));
    const MapPassability view = map.view();
    const TileCoord from{5, 2};
    const TileCoord to{5, 12};
    const TilePath whole{{5, 4}, {5, 6}, {5, 8}, {5, 10}, {5, 12}};
    ASSERT_EQ(PathFinding::findPath(view, from, to, 8, PathFinding::kSearchLimit), whole);
    // For a reachable target the last stopShort tiles are dropped: the whole path has five, so 2
    // leaves three and 4 leaves one. At 5 or more nothing is left and the answer is empty, while 0
    // and negative values cut nothing.
    EXPECT_EQ(PathFinding::findPathLimited(view, from, to, 2, 8), (TilePath{{5, 4}, {5, 6}, {5, 8}}));
    EXPECT_EQ(PathFinding::findPathLimited(view, from, to, 4, 8), (TilePath{{5, 4}}));
    for (const std::int32_t stop : {5, 6, 100})
        EXPECT_TRUE(PathFinding::findPathLimited(view, from, to, stop, 8).empty()) << stop;
    for (const std::int32_t stop : {0, -1})
        EXPECT_EQ(PathFinding::findPathLimited(view, from, to, stop, 8), whole) << stop;
}

TEST(PathFindersTest, AWalledInTargetFallsBackToTheBestTileNearIt)
{
    const TileCoord target{6, 20};
    {
        Layout layout(14, 30);
        const TestMap map(enclose(layout, target));
        const TilePath path = PathFinding::findPathLimited(map.view(), {6, 4}, target, 2, 8);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), (TileCoord{6, 16})) << "straight above, two steps from the target";
        // Six moves of two rows lead from row 4 to row 16. Row 18 belongs to the walled
        // neighbours, so (6, 16) is the nearest open tile straight above.
        EXPECT_EQ(path.size(), 6u);
        EXPECT_EQ(PathTest::illegalStep(map.view(), {6, 4}, path, path.back(), 8), "");
    }
    {
        // From the left with the tile two to the left walled too: several
        // tiles tie at six moves; the first in row order keeps its path.
        Layout layout(14, 30);
        // Left open, (4, 20) would be two steps from the target and only four moves from the
        // start. With it closed, (5, 18) and (5, 22) both take six moves, and row 18 comes first.
        enclose(layout, target).set({4, 20}, 0x80);
        const TestMap map(layout);
        const TilePath path = PathFinding::findPathLimited(map.view(), {0, 20}, target, 2, 8);
        ASSERT_EQ(path.size(), 6u);
        EXPECT_EQ(path.back(), (TileCoord{5, 18}));
        EXPECT_EQ(PathFinding::findPath(map.view(), {0, 20}, {5, 22}, 8, -1).size(), 6u) << "a later tie";
    }
    {
        // Nothing near the target can be reached from an enclosed start.
        Layout layout(14, 30);
        const TestMap map(enclose(layout, {2, 4}));
        EXPECT_TRUE(PathFinding::findPathLimited(map.view(), {2, 4}, target, 2, 8).empty());
    }
    // The early answers when the target cannot be reached.
    Layout layout(14, 30);
    const TestMap map(enclose(layout, target));
    const MapPassability view = map.view();
    EXPECT_TRUE(PathFinding::findPathLimited(view, {6, 4}, target, 0, 8).empty()) << "stopShort < 1";
    EXPECT_TRUE(PathFinding::findPathLimited(MapPassability(), {6, 4}, target, 2, 8).empty()) << "no map";
    // (6, 16) is itself two steps from the target, so there is nowhere to go, while (6, 14) is
    // three steps away and still gets a path.
    EXPECT_TRUE(PathFinding::findPathLimited(view, {6, 16}, target, 2, 8).empty()) << "already within reach";
    EXPECT_FALSE(PathFinding::findPathLimited(view, {6, 14}, target, 2, 8).empty()) << "one step further";
    EXPECT_TRUE(PathFinding::findPathLimited(view, {-1, 4}, target, 2, 8).empty()) << "start outside";
}

TEST(PathFindersTest, GreedyDiscoversEachTileOnce)
{
    // One seeded generator feeds the walls and both end points, so an extra draw changes the grids
    // after it. The braced lists below draw the column before the row, as the language evaluates
    // them left to right.
    std::mt19937 random(47);
    int found = 0;
    for (int trial = 0; trial < 60; ++trial) {
        Layout layout(32, 64);
        std::bernoulli_distribution wall(0.2);
        for (std::uint8_t& b : layout.barrier)
            b = wall(random) ? 0x80 : 0;
        const TestMap map(layout);
        std::uniform_int_distribution<std::int32_t> column(0, 31);
        std::uniform_int_distribution<std::int32_t> row(0, 63);
        const TileCoord from{column(random), row(random)};
        const TileCoord to{column(random), row(random)};
        PathFinding::SearchStats stats;
        const TilePath path = PathFinding::findGreedyPath(map.view(), from, to, 8, 100, &stats);
        EXPECT_EQ(stats.staleExpansions, 0) << "never re-parented, never pushed twice";
        // Limit n permits n + 1 expansions, as the start comes on top of it: 0 still expands the
        // start, and 100 allows 101.
        EXPECT_LE(stats.expansions, 101) << "limit 100";
        if (path.empty())
            continue;
        ++found;
        EXPECT_EQ(path.back(), to);
        EXPECT_EQ(PathTest::illegalStep(map.view(), from, path, to, 8), "");
    }
    // Guards the loop: if nearly all trials came back empty, the checks above would pass without
    // having looked at a path.
    EXPECT_GT(found, 10);
    const TestMap open(Layout(12, 24));
    EXPECT_EQ(PathFinding::findGreedyPath(open.view(), {5, 10}, {5, 10}, 8, 100), TilePath{});
    EXPECT_EQ(PathFinding::findGreedyPath(open.view(), {5, 10}, {5, 16}, 8, 100),
              (TilePath{{5, 12}, {5, 14}, {5, 16}}));
    EXPECT_TRUE(PathFinding::findGreedyPath(open.view(), {5, 10}, {5, 16}, 8, 0).empty());
}

TEST(PathFindersTest, StepCandidates)
{
    // One even and one odd row, because the column of a diagonal neighbour depends on the parity
    // of the row.
    for (const TileCoord t : {TileCoord{4, 6}, TileCoord{4, 7}}) {
        const auto list = [](const PathFinding::StepCandidates& c) {
            return std::vector<TileCoord>(c.tiles.begin(), c.tiles.begin() + c.count);
        };
        // An even direction d lists d - 1, d + 1 and then d itself: 6 gives 5, 7, 6, and 0 wraps
        // to 7, 1, 0. An odd direction lists only itself. Values outside 0 to 7 wrap by eight, -2
        // to 6, 8 to 0 and -1 to 7.
        const std::vector<TileCoord> right{neighborTile(t, 5), neighborTile(t, 7), neighborTile(t, 6)};
        const std::vector<TileCoord> down{neighborTile(t, 7), neighborTile(t, 1), neighborTile(t, 0)};
        EXPECT_EQ(list(PathFinding::stepCandidates(t, 6)), right);
        EXPECT_EQ(list(PathFinding::stepCandidates(t, -2)), right);
        EXPECT_EQ(list(PathFinding::stepCandidates(t, 0)), down);
        EXPECT_EQ(list(PathFinding::stepCandidates(t, 8)), down);
        EXPECT_EQ(list(PathFinding::stepCandidates(t, 7)), std::vector<TileCoord>{neighborTile(t, 7)});
        EXPECT_EQ(list(PathFinding::stepCandidates(t, -1)), std::vector<TileCoord>{neighborTile(t, 7)});
    }
}

TEST(PathFindersTest, StepPath)
{
    const TileCoord from{5, 10};
    {
        // Straight and both neighbours closed to walking: only the first step
        // may turn by two, so the second one is used up.
        Layout layout(14, 30);
        // The straight direction to (11, 10) is 6, and 5 and 7 are a turn by one. With these
        // closed at the start and at the tile below it, step one turns from 6 to 8, which wraps to
        // 0, and step two has nothing it may take.
        for (const int d : {5, 6, 7}) {
            layout.set(neighborTile(from, d), 0x40);
            layout.set(neighborTile(neighborTile(from, 0), d), 0x40);
        }
        const TestMap map(layout);
        EXPECT_EQ(PathFinding::findStepPath(map.view(), from, {11, 10}, 1, 8), TilePath{neighborTile(from, 0)});
        EXPECT_EQ(PathFinding::findStepPath(map.view(), from, {11, 10}, 3, 8), TilePath{neighborTile(from, 0)});
        EXPECT_TRUE(PathFinding::findStepPath(map.view(), from, {11, 10}, 3, 4).size() <= 1);
    }
    {
        // Straight down (0) and down-left (1) closed: offset -1 from 0 is 7.
        Layout layout(14, 30);
        layout.set(neighborTile(from, 0), 0x40).set(neighborTile(from, 1), 0x40);
        const TestMap map(layout);
        EXPECT_EQ(PathFinding::findStepPath(map.view(), from, {5, 20}, 1, 8), TilePath{neighborTile(from, 7)});
        // Under k 1 only direction 0 is allowed, and it is closed, so the detour to 7 that k 8
        // takes is refused and the step yields nothing.
        EXPECT_TRUE(PathFinding::findStepPath(map.view(), from, {5, 20}, 1, 1).empty()) << "k 1 refuses 7";
    }
    {
        // A wall across the map: the path stops in front and the rest of
        // its steps are used up.
        Layout layout(14, 30);
        // A single step covers at most two rows, so two closed rows leave no tile beyond the wall
        // for a step to land on: from row 11 the furthest is 13.
        for (std::int32_t x = 0; x < 14; ++x)
            layout.set({x, 12}, 0x80).set({x, 13}, 0x80);
        const TestMap map(layout);
        const TilePath path = PathFinding::findStepPath(map.view(), {5, 4}, {5, 24}, 10, 8);
        ASSERT_FALSE(path.empty());
        EXPECT_LT(path.size(), 10u);
        EXPECT_LE(path.back().y, 11);
        EXPECT_EQ(PathFinding::findStepPath(map.view(), {5, 4}, {5, 24}, 40, 8), path);
    }
    const TestMap open(Layout(14, 30));
    EXPECT_TRUE(PathFinding::findStepPath(open.view(), from, {5, 20}, 0, 8).empty());
    EXPECT_TRUE(PathFinding::findStepPath(open.view(), from, {5, 20}, -3, 8).empty());
    EXPECT_EQ(PathFinding::findStepPath(open.view(), from, {5, 14}, 10, 8), (TilePath{{5, 12}, {5, 14}}))
        << "it ends at the target";
}

TEST(PathFindersTest, TheMapsStepPathWalksTheLiveMap)
{
    auto detached = std::make_shared<Map>();
    EXPECT_TRUE(detached->findStepPath({2, 2}, {2, 8}, 5, 8).empty()) << "no game manager";
    TestSupport::GameWorld world(10, 20);
    EXPECT_EQ(detached->findStepPath({2, 2}, {2, 8}, 5, 8), (TilePath{{2, 4}, {2, 6}, {2, 8}}))
        << "the live map answers, not the one asked";
    // The tiles are indexed by row and then column, so these are (2, 4) straight below the start
    // and its two lower diagonals (2, 3) and (1, 3). They are written after the first query, and
    // the next one has to see them.
    world.map->mapData()->tiles[4][2].barrier = 0x80;
    world.map->mapData()->tiles[3][2].barrier = 0x80;
    world.map->mapData()->tiles[3][1].barrier = 0x80;
    EXPECT_NE(world.map->findStepPath({2, 2}, {2, 8}, 1, 8), (TilePath{{2, 4}}));
}

TEST(PathFindersTest, StraightPath)
{
    Layout layout(14, 30);
    for (std::int32_t y = 0; y < 30; ++y)
        layout.set({6, y}, 0x80);
    const TestMap map(layout);
    const MapPassability view = map.view();
    EXPECT_EQ(PathFinding::findStraightPath(view, {2, 10}, {9, 10}, 100),
              (TilePath{{3, 10}, {4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10}}))
        << "walls are crossed";
    EXPECT_EQ(PathFinding::findStraightPath(view, {2, 10}, {9, 10}, 2), (TilePath{{3, 10}, {4, 10}}));
    EXPECT_TRUE(PathFinding::findStraightPath(view, {2, 10}, {2, 10}, 100).empty());
    EXPECT_TRUE(PathFinding::findStraightPath(view, {2, 10}, {9, 10}, 0).empty());
    EXPECT_TRUE(PathFinding::findStraightPath(view, {2, 10}, {14, 10}, 100).empty()) << "target outside";
    EXPECT_TRUE(PathFinding::findStraightPath(MapPassability(), {2, 10}, {9, 10}, 100).empty());
    // Toward the top edge the walk ends at the last row inside.
    const TilePath up = PathFinding::findStraightPath(view, {3, 9}, {3, 1}, 100);
    // Each step up takes two rows, 9, 7, 5, 3, 1, and one more would leave the map at row -1.
    EXPECT_EQ(up.back(), (TileCoord{3, 1}));
}

}  // namespace
