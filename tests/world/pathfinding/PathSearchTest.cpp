// The A* search: its cases, optimality against a separate Dijkstra, and the
// re-expansion of nodes reached again by a shorter way.
#include "../passability/PassabilityFixture.h"
#include "PathTestSupport.h"

#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <set>
#include <vector>

namespace {

using PassTest::Layout;
using PassTest::TestMap;
using PathFinding::findPath;
using PathFinding::SearchStats;
using PathFinding::TilePath;

// Declared ahead of its definition because DirectionFilters uses it first. A negative result means
// no way; 0 is a real cost, the one for a start that is the target, so callers test for >= 0.0.
double referenceCost(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t k);

TEST(PathSearchTest, Cases)
{
    TestMap map(Layout(12, 24));
    const MapPassability view = map.view();
    const TileCoord from{5, 10};
    EXPECT_TRUE(findPath(view, from, from, 8, -1).empty()) << "to itself";
    for (int d = 0; d < 8; ++d)
        EXPECT_EQ(findPath(view, from, neighborTile(from, d), 8, -1), TilePath{neighborTile(from, d)}) << d;

    EXPECT_TRUE(findPath(MapPassability(), from, {5, 12}, 8, -1).empty()) << "no map";
    EXPECT_TRUE(findPath(view, from, {12, 10}, 8, -1).empty()) << "target outside";
    EXPECT_TRUE(findPath(view, {-1, 10}, from, 8, -1).empty()) << "start outside";

    // Limit 0 expands the start only; limit 1 reaches a neighbour.
    EXPECT_TRUE(findPath(view, from, neighborTile(from, 7), 8, 0).empty());
    // The target is accepted when it is expanded itself, not when a neighbour discovers it, so
    // even one move needs two expansions: the start, then the target.
    EXPECT_EQ(findPath(view, from, neighborTile(from, 7), 8, 1).size(), 1u);
}

TEST(PathSearchTest, TheTargetMayBeBlocked)
{
    const TileCoord from{2, 4};
    const TileCoord target{8, 16};
    Layout layout(12, 24);
    // Only the target is exempt from the walkable test. The other tiles, and the corners passed on
    // the way into the target, still obey the rules, which is why illegalStep is told the target.
    layout.set(target, 0x80);
    TestMap walled(layout);
    TilePath path = findPath(walled.view(), from, target, 8, -1);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), target);
    EXPECT_EQ(PathTest::illegalStep(walled.view(), from, path, target, 8), "");

    TestMap occupied(Layout(12, 24));
    occupied.addNpc(target);
    occupied.addNpc({5, 10});
    path = findPath(occupied.view(), from, target, 8, -1);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), target);
    EXPECT_EQ(PathTest::illegalStep(occupied.view(), from, path, target, 8), "");
    EXPECT_EQ(std::count(path.begin(), path.end(), TileCoord{5, 10}), 0) << "other characters are walked round";
}

TEST(PathSearchTest, DirectionFilters)
{
    const TestMap map(Layout(12, 24));
    const MapPassability view = map.view();
    struct Case {
        std::int32_t k;
        std::set<int> allowed;
    };
    // k 2 and k 4 are special: k 2 keeps down and up, k 4 the even directions. Other values let
    // through the directions below k, so 3 gives 0, 1 and 2, 9 the same as 8, and 0 or less
    // nothing.
    const Case cases[] = {
        {8, {0, 1, 2, 3, 4, 5, 6, 7}}, {9, {0, 1, 2, 3, 4, 5, 6, 7}}, {4, {0, 2, 4, 6}},
        {2, {0, 4}}, {1, {0}}, {3, {0, 1, 2}},
    };
    const TileCoord from{5, 10};
    for (const Case& c : cases) {
        for (const TileCoord target : {TileCoord{5, 18}, TileCoord{9, 14}, TileCoord{1, 3}, TileCoord{6, 12}}) {
            const TilePath path = findPath(view, from, target, c.k, -1);
            // Some pairs have no way at all, and search and reference must agree on which: k 4
            // changes the row by zero or two, so it cannot get from row 10 to row 3, and k 3
            // cannot move right, so (9, 14) is out of its reach.
            EXPECT_EQ(!path.empty(), referenceCost(view, from, target, c.k) >= 0.0)
                << "k " << c.k << " to " << target.x << "," << target.y;
            TileCoord at = from;
            for (const TileCoord next : path) {
                EXPECT_TRUE(c.allowed.count(*PathTest::moveDirection(at, next))) << "k " << c.k;
                at = next;
            }
        }
    }
    for (const std::int32_t k : {0, -1})
        EXPECT_TRUE(findPath(view, from, neighborTile(from, 0), k, -1).empty()) << "k " << k;
    EXPECT_EQ(findPath(view, from, {5, 16}, 1, -1), (TilePath{{5, 12}, {5, 14}, {5, 16}})) << "k 1: only down";
    EXPECT_TRUE(findPath(view, from, {5, 6}, 1, -1).empty()) << "k 1 cannot go up";
    EXPECT_EQ(findPath(view, from, {5, 6}, 2, -1), (TilePath{{5, 8}, {5, 6}}));
    EXPECT_TRUE(findPath(view, from, {6, 10}, 2, -1).empty()) << "k 2 stays in its column";
    EXPECT_EQ(findPath(view, from, {7, 10}, 4, -1), (TilePath{{6, 10}, {7, 10}}));
}

TEST(PathSearchTest, TheDiagonalSqueezeGoesRound)
{
    for (const TileCoord from : {TileCoord{4, 6}, TileCoord{4, 7}}) {
        const TileCoord right = neighborTile(from, 6);
        // Moving right passes between the tiles at 5 and 7, and both have to be passable. With 5
        // closed the search takes 7 and then goes up to the right, two diagonal moves for 2.0
        // instead of the refused 1.414.
        const TestMap map(Layout(10, 14).set(neighborTile(from, 5), 0x80));
        const TilePath path = findPath(map.view(), from, right, 8, -1);
        EXPECT_EQ(path, (TilePath{neighborTile(from, 7), right})) << "row " << from.y;
    }
}

// A Dijkstra written apart from the search: the same acceptance rule and
// the costs 1 and 1.414; the cost to the target, or a negative value.
double referenceCost(const MapPassability& map, TileCoord from, TileCoord to, std::int32_t k)
{
    const std::int32_t w = map.width();
    std::vector<double> best(static_cast<std::size_t>(w * map.height()), 1e18);
    using Item = std::pair<double, TileCoord>;
    // A priority_queue keeps the largest element on top, so the comparison is turned round to
    // bring out the cheapest. It looks at the cost alone and leaves the order of equal entries
    // open, which does not matter where only the cost is returned.
    auto later = [](const Item& a, const Item& b) { return a.first > b.first; };
    std::priority_queue<Item, std::vector<Item>, decltype(later)> open(later);
    auto slot = [w](TileCoord t) { return static_cast<std::size_t>(t.y * w + t.x); };
    // The start has to lie inside the map, as slot indexes best without a check. The target may be
    // outside: it is then not reached and the result is -1.
    best[slot(from)] = 0.0;
    open.push({0.0, from});
    while (!open.empty()) {
        const auto [cost, tile] = open.top();
        open.pop();
        // The queue cannot lower an entry's cost, so a tile found again more cheaply is pushed a
        // second time. Its older, dearer entry surfaces later and is dropped here.
        if (cost > best[slot(tile)])
            continue;
        // Moves cost more than zero, so the first time the target comes out its cost is final.
        // Returning when it is discovered could miss a cheaper way still in the queue.
        if (tile == to)
            return cost;
        for (int d = 0; d < 8; ++d) {
            const TileCoord next = neighborTile(tile, d);
            // The filter is spelled out here instead of calling isDirectionAllowed, which keeps
            // the reference independent of the rule it is compared with.
            const bool allowed = k == 2 ? (d == 0 || d == 4) : k == 4 ? d % 2 == 0 : d < k;
            if (!allowed || !map.isInside(next) || (next != to && !map.isWalkable(next)))
                continue;
            // An even direction squeezes between the tiles on either side of it, and both must be
            // passable; odd directions have no such corner. Adding 7 instead of taking off 1 keeps
            // the index from going negative: 0 gives 7.
            if (d % 2 == 0 && (!map.isPassable(neighborTile(tile, (d + 7) % 8))
                               || !map.isPassable(neighborTile(tile, (d + 1) % 8))))
                continue;
            const double c = cost + (d % 2 == 1 ? 1.0 : 1.414);
            if (c < best[slot(next)]) {
                best[slot(next)] = c;
                open.push({c, next});
            }
        }
    }
    return -1.0;
}

TEST(PathSearchTest, OptimalOnRandomGrids)
{
    // mt19937 gives the same numbers everywhere, but the standard leaves open how the
    // distributions use them, so another library may build other grids. The checks compare with
    // the reference and so do not depend on particular grids.
    std::mt19937 random(4647);
    int compared = 0;
    for (const std::int32_t size : {8, 24, 64}) {
        for (const double density : {0.0, 0.15, 0.3, 0.45}) {
            for (int trial = 0; trial < 6; ++trial) {
                std::bernoulli_distribution wall(density);
                std::uniform_int_distribution<std::int32_t> place(0, size - 1);
                Layout layout(size, size);
                for (std::uint8_t& b : layout.barrier)
                    b = wall(random) ? (random() % 2 ? 0x80 : 0x40) : 0;
                const TestMap map(layout);
                const MapPassability view = map.view();
                for (int pair = 0; pair < 4; ++pair) {
                    const TileCoord from{place(random), place(random)};
                    const TileCoord to{place(random), place(random)};
                    // For equal ends the search returns an empty path while the reference returns
                    // 0.0, so the comparison of reachability below would fail.
                    if (from == to)
                        continue;
                    for (const std::int32_t k : {8, 4}) {
                        const TilePath path = findPath(view, from, to, k, -1);
                        const double reference = referenceCost(view, from, to, k);
                        ASSERT_EQ(!path.empty(), reference >= 0.0) << size << " " << density << " k " << k;
                        if (path.empty())
                            continue;
                        ++compared;
                        ASSERT_EQ(PathTest::illegalStep(view, from, path, to, k), "");
                        ASSERT_EQ(path.back(), to);
                        EXPECT_NEAR(PathTest::pathCost(from, path), reference, 0.1) << size << " k " << k;
                        if (density == 0.0 && k == 8) {
                            EXPECT_EQ(path.front(), neighborTile(from, directionBetweenTiles(from, to)))
                                << "open ground leaves in the straight direction";
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 100);
}

TEST(PathSearchTest, ANodeReachedAgainIsReparentedAndExpandedAgain)
{
    // Seeded grids until searches re-expand nodes: the path stays optimal
    // (the better parent was taken), and the stale expansions count toward
    // the limit, so one expansion fewer loses the path.
    std::mt19937 random(77);
    int seen = 0;
    for (int trial = 0; trial < 400 && seen < 5; ++trial) {
        Layout layout(20, 40);
        std::bernoulli_distribution wall(0.3);
        for (std::uint8_t& b : layout.barrier)
            b = wall(random) ? 0x80 : 0;
        const TestMap map(layout);
        const MapPassability view = map.view();
        std::uniform_int_distribution<std::int32_t> column(0, 19);
        std::uniform_int_distribution<std::int32_t> row(0, 39);
        const TileCoord from{column(random), row(random)};
        const TileCoord to{column(random), row(random)};
        SearchStats stats;
        const TilePath path = findPath(view, from, to, 8, -1, &stats);
        if (path.empty() || stats.staleExpansions == 0)
            continue;
        ++seen;
        EXPECT_NEAR(PathTest::pathCost(from, path), referenceCost(view, from, to, 8), 0.1);
        // Limit n allows n + 1 expansions, so a search that took 12 needs limit 11. A path with a
        // stale expansion took at least three, the start, the stale one and the target, so limit -
        // 1 stays above zero and cannot turn into -1, which means no limit.
        const auto limit = static_cast<std::int32_t>(stats.expansions - 1);
        EXPECT_EQ(findPath(view, from, to, 8, limit), path) << "exactly enough expansions";
        EXPECT_TRUE(findPath(view, from, to, 8, limit - 1).empty()) << "stale expansions count";
    }
    EXPECT_GE(seen, 1);
}

TEST(PathSearchTest, SkippingStaleEntriesFindsThePathsOfThePlainSearch)
{
    // Seeded grids from open ground (many ties) to dense walls, with
    // several limits: the skip and the plain re-expansion give the same
    // path and take as many entries, so a limit cuts both at one point.
    std::mt19937 random(2280);
    std::int64_t stale = 0;
    std::int64_t skipped = 0;
    int queries = 0;
    for (const std::int32_t size : {16, 48}) {
        for (const double density : {0.0, 0.1, 0.25, 0.4}) {
            for (int trial = 0; trial < 8; ++trial) {
                std::bernoulli_distribution wall(density);
                std::uniform_int_distribution<std::int32_t> place(0, size - 1);
                Layout layout(size, size);
                for (std::uint8_t& b : layout.barrier)
                    b = wall(random) ? (random() % 2 ? 0x80 : 0x40) : 0;
                TestMap map(layout);
                map.addNpc({place(random), place(random)});
                const MapPassability view = map.view();
                for (int pair = 0; pair < 6; ++pair) {
                    const TileCoord from{place(random), place(random)};
                    const TileCoord to{place(random), place(random)};
                    for (const std::int32_t k : {8, 4, 3}) {
                        // -1 sets no limit, and 40 cuts longer searches off midway, where a
                        // difference in counting the entries taken would show as a path found by
                        // one mode and lost by the other.
                        for (const std::int32_t limit : {-1, 40, PathFinding::kSearchLimit}) {
                            SearchStats plainStats;
                            SearchStats skipStats;
                            const TilePath plain =
                                findPath(view, from, to, k, limit, &plainStats, PathFinding::StaleEntries::Reexpand);
                            const TilePath skipping = findPath(view, from, to, k, limit, &skipStats,
                                                               PathFinding::StaleEntries::SkipUnchanged);
                            ++queries;
                            ASSERT_EQ(skipping, plain) << size << " " << density << " k " << k << " limit " << limit;
                            ASSERT_EQ(skipStats.expansions, plainStats.expansions);
                            ASSERT_EQ(skipStats.staleExpansions, plainStats.staleExpansions);
                            // The plain mode expands each stale entry again, so its two counts
                            // match. In the other mode the gap between them is the number skipped,
                            // which the total below adds up.
                            EXPECT_EQ(plainStats.staleReexpanded, plainStats.staleExpansions);
                            stale += skipStats.staleExpansions;
                            skipped += skipStats.staleExpansions - skipStats.staleReexpanded;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(queries, 2000);
    EXPECT_GT(stale, 100) << "the grids make stale entries";
    EXPECT_GT(skipped, stale / 2) << "most of them are skipped";
}

TEST(PathSearchTest, SearchesAfterThousandsOnTheSameMapAnswerAsTheFirst)
{
    // What a search leaves in the thread's table must mean nothing to the
    // searches after it, however many follow on the same map. The map's
    // right half is walled off from its left: a search on the right, then
    // short ones on the left (enough for any marks the table reuses to come
    // round again), then the same search on the right.
    Layout layout(13, 26);
    for (std::int32_t y = 0; y < 26; ++y)
        layout.set({6, y}, 0x80);
    for (const TileCoord wall : {TileCoord{9, 6}, TileCoord{10, 12}, TileCoord{8, 15}})
        layout.set(wall, 0x80);
    const TestMap map(layout);
    const MapPassability view = map.view();
    const TileCoord from{8, 1};
    const TileCoord to{11, 24};
    SearchStats firstStats;
    const TilePath first = findPath(view, from, to, 8, -1, &firstStats);
    ASSERT_FALSE(first.empty());
    for (int round = 0; round < 3; ++round) {
        for (int other = 0; other < 8190; ++other) {
            // Starts cycle through columns 0 to 4 and rows 2 to 21, a hundred in all: other 7
            // gives (2, 3). The neighbour at 7 is at most one column and one row further, so it
            // stays left of the wall at 6 and on the map.
            const TileCoord left{other % 5, 2 + (other / 5) % 20};
            ASSERT_EQ(findPath(view, left, neighborTile(left, 7), 8, -1).size(), 1u) << other;
        }
        SearchStats stats;
        ASSERT_EQ(findPath(view, from, to, 8, -1, &stats), first) << round;
        // Leftovers from earlier searches could change the work without changing the path, so the
        // count of expansions is compared as well.
        EXPECT_EQ(stats.expansions, firstStats.expansions) << round;
    }
}

}  // namespace
