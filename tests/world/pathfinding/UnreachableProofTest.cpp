// The proof that a search cannot reach its target: what it proves, and that
// nothing it proves is reached by the unlimited search on seeded maps; and
// the reachability tests built on it, which answer as the limited search;
// and the limited finder, whose paths it leaves as they are.
#include "../passability/PassabilityFixture.h"

#include "world/geometry/MapGeometry.h"
#include "world/pathfinding/PathFinders.h"
#include "world/pathfinding/PathSearch.h"
#include "world/pathfinding/ReachabilityTests.h"
#include "world/pathfinding/UnreachableProof.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using PassTest::Layout;
using PassTest::TestMap;
using PathFinding::UnreachableProof;

// Every tile `radius` steps from the centre set to `barrier`: a ring no
// walker crosses, since a step changes the distance by at most one.
void ring(Layout& layout, TileCoord centre, std::int32_t radius, std::uint8_t barrier)
{
    for (std::int32_t y = 0; y < layout.rows; ++y)
        for (std::int32_t x = 0; x < layout.columns; ++x)
            if (tileStepDistance({x, y}, centre) == radius)
                layout.set({x, y}, barrier);
}

TEST(UnreachableProofTest, WhatIsProven)
{
    const TileCoord pocket{10, 20};
    const TileCoord open{24, 40};
    const TileCoord from{20, 50};
    Layout layout(32, 64);
    ring(layout, pocket, 3, 0x40);
    layout.set(neighborTile(pocket, 0), 0x80);
    // A wall across the map but for its ends, between `from` and `behind`.
    for (std::int32_t x = 2; x < 30; ++x)
        layout.set({x, 44}, 0x80);
    const TileCoord behind{20, 38};
    Layout gap = layout;
    ring(gap, pocket, 3, 0x40);
    gap.set({pocket.x, pocket.y + 6}, 0);
    const TestMap walled(layout);
    const TestMap opened(gap);

    struct Row {
        std::string what;
        const TestMap& map;
        TileCoord to;
        bool proven;
    };
    const Row rows[] = {
        {"a walkable tile in a closed pocket", walled, pocket, true},
        {"a wall in the pocket, entered as the target", walled, neighborTile(pocket, 0), true},
        {"a tile beside the first, from the region kept", walled, neighborTile(pocket, 1), true},
        {"the ring itself, entered as the target from outside", walled, {pocket.x, pocket.y + 6}, false},
        {"open ground", walled, open, false},
        {"the pocket with a gap", opened, pocket, false},
        {"reachable round a wall", walled, behind, false},
        {"outside the map", walled, {40, 20}, false},
        {"the start itself", walled, from, false},
    };
    UnreachableProof walledProof(walled.view(), from, 8);
    for (const Row& row : rows) {
        if (&row.map == &walled) {
            EXPECT_EQ(walledProof.proves(row.to), row.proven) << row.what;
        } else {
            // One proof per thread at a time.
            UnreachableProof nested(row.map.view(), from, 8);
            EXPECT_FALSE(nested.proves(row.to)) << row.what << ": the table is held";
        }
        EXPECT_EQ(PathFinding::findPath(row.map.view(), from, row.to, 8, -1).empty(), row.proven || row.to == from
                                                                                              || row.to.x >= 32)
            << row.what;
    }
    // A search that fails only by its limit is left to it.
    ASSERT_TRUE(PathFinding::findPath(walled.view(), from, behind, 8, 20).empty());
    EXPECT_FALSE(walledProof.proves(behind));
}

TEST(UnreachableProofTest, TheStartInsideAPocketAndRegionsOverTheBound)
{
    const TileCoord pocket{10, 20};
    Layout layout(48, 96);
    ring(layout, pocket, 3, 0x80);
    const TestMap map(layout);
    // The rest of the map is too large a region to flood, so the search
    // (which fails at once from the pocket) decides.
    UnreachableProof fromPocket(map.view(), pocket, 8);
    EXPECT_FALSE(fromPocket.proves({30, 70}));
    EXPECT_TRUE(PathFinding::findPath(map.view(), pocket, {30, 70}, 8, -1).empty());
    EXPECT_FALSE(fromPocket.proves(neighborTile(pocket, 3)));
}

// A seeded map: scattered walls and tiles that stop walkers only, three
// ringed pockets (some with a gap), and six characters in the way.
struct SeededMap {
    std::int32_t columns;
    std::vector<TileCoord> centres;
    std::unique_ptr<TestMap> map;

    SeededMap(std::mt19937& random, int trial) : columns(trial % 2 ? 16 : 32)
    {
        Layout layout(columns, 2 * columns);
        std::bernoulli_distribution wall(0.05 * (trial % 5));
        for (std::uint8_t& b : layout.barrier)
            b = wall(random) ? (random() % 2 ? 0x80 : 0x40) : 0;
        for (int p = 0; p < 3; ++p) {
            const TileCoord centre = anyTile(random);
            const auto radius = static_cast<std::int32_t>(1 + random() % 5);
            ring(layout, centre, radius, random() % 2 ? 0x80 : 0x40);
            if (random() % 4 == 0) {
                TileCoord gapTile = centre;
                for (std::int32_t s = 0; s < radius; ++s)
                    gapTile = neighborTile(gapTile, static_cast<int>(random() % 8));
                if (columns > gapTile.x && gapTile.x >= 0 && layout.rows > gapTile.y && gapTile.y >= 0)
                    layout.set(gapTile, 0);
            }
            centres.push_back(centre);
        }
        map = std::make_unique<TestMap>(layout);
        for (int n = 0; n < 6; ++n)
            map->addNpc(anyTile(random));
    }
    TileCoord anyTile(std::mt19937& random) const
    {
        return {static_cast<std::int32_t>(random() % columns), static_cast<std::int32_t>(random() % (2 * columns))};
    }
    // Near a pocket centre half the time, anywhere otherwise.
    TileCoord target(std::mt19937& random) const
    {
        if (random() % 2)
            return anyTile(random);
        TileCoord to = centres[random() % centres.size()];
        for (int s = static_cast<int>(random() % 4); s > 0; --s)
            to = neighborTile(to, static_cast<int>(random() % 8));
        return to;
    }
};

constexpr std::int32_t kFilters[] = {8, 8, 4, 2, 3};

TEST(UnreachableProofTest, NothingProvenIsReachedOnSeededMaps)
{
    std::mt19937 random(5081);
    int proven = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const SeededMap seeded(random, trial);
        const MapPassability view = seeded.map->view();
        for (int start = 0; start < 4; ++start) {
            const TileCoord from = start == 0 ? seeded.centres[0] : seeded.anyTile(random);
            const std::int32_t k = kFilters[random() % 5];
            UnreachableProof proof(view, from, k);
            for (int target = 0; target < 30; ++target) {
                const TileCoord to = seeded.target(random);
                if (!proof.proves(to))
                    continue;
                ++proven;
                ASSERT_TRUE(PathFinding::findPath(view, from, to, k, -1).empty())
                    << "trial " << trial << " from " << from.x << "," << from.y << " to " << to.x << "," << to.y
                    << " k " << k;
            }
        }
    }
    EXPECT_GT(proven, 200);
}

// The answers are the limited search's, also where it fails only by its
// limit (small limits make that common here).
TEST(UnreachableProofTest, ReachabilityTestsAnswerAsTheSearch)
{
    std::mt19937 random(3317);
    for (int trial = 0; trial < 40; ++trial) {
        const SeededMap seeded(random, trial);
        const MapPassability view = seeded.map->view();
        for (const std::int32_t limit : {-1, 65, 120, 400, PathFinding::kSearchLimit}) {
            const TileCoord from = seeded.anyTile(random);
            const std::int32_t k = kFilters[random() % 5];
            PathFinding::ReachabilityTests tests(view, from, k, limit);
            for (int target = 0; target < 20; ++target) {
                const TileCoord to = seeded.target(random);
                ASSERT_EQ(tests.reaches(to), !PathFinding::findPath(view, from, to, k, limit).empty())
                    << "trial " << trial << " limit " << limit << " from " << from.x << "," << from.y << " to "
                    << to.x << "," << to.y << " k " << k;
            }
        }
    }
}

// Shortcuts on and off, one call each.
struct LimitedPaths {
    PathFinding::TilePath plain;
    PathFinding::TilePath shortcut;
};

LimitedPaths limitedBothWays(const MapPassability& view, TileCoord from, TileCoord to, std::int32_t stop,
                             std::int32_t k)
{
    PathFinding::setWalledOffShortcutsForTesting(false);
    LimitedPaths paths;
    paths.plain = PathFinding::findPathLimited(view, from, to, stop, k);
    PathFinding::setWalledOffShortcutsForTesting(true);
    paths.shortcut = PathFinding::findPathLimited(view, from, to, stop, k);
    return paths;
}

TEST(UnreachableProofTest, LimitedPathsAreTheSameWithoutTheShortcuts)
{
    std::mt19937 random(7243);
    for (int trial = 0; trial < 40; ++trial) {
        const SeededMap seeded(random, trial);
        const MapPassability view = seeded.map->view();
        for (int call = 0; call < 24; ++call) {
            const TileCoord from = seeded.anyTile(random);
            const TileCoord to = seeded.target(random);
            const auto stop = static_cast<std::int32_t>(random() % 7);
            const std::int32_t k = kFilters[random() % 5];
            // Now and then under a proof already held, so the finder gets none.
            std::optional<UnreachableProof> held;
            if (call % 8 == 0)
                held.emplace(view, from, k);
            const LimitedPaths paths = limitedBothWays(view, from, to, stop, k);
            ASSERT_EQ(paths.shortcut, paths.plain) << "trial " << trial << " from " << from.x << "," << from.y
                                                   << " to " << to.x << "," << to.y << " stop " << stop << " k " << k;
        }
    }
}

// Regions past the proof's bound and searches stopped by the limit: a ring
// too large to prove closed, on a map larger than the limit, with targets
// just inside it so the tiles near them lie on both sides.
TEST(UnreachableProofTest, LimitedPathsAreTheSameAroundALargeRing)
{
    const TileCoord centre{80, 160};
    const std::int32_t radius = 40;
    Layout layout(160, 320);
    ring(layout, centre, radius, 0x40);
    const TestMap map(layout);
    const MapPassability view = map.view();
    const TileCoord from{4, 8};
    for (int d = 0; d < 8; d += 2) {
        TileCoord to = centre;
        for (std::int32_t s = 0; s < radius - 2; ++s)
            to = neighborTile(to, d);
        for (const std::int32_t stop : {1, 4}) {
            const LimitedPaths paths = limitedBothWays(view, from, to, stop, 8);
            EXPECT_EQ(paths.shortcut, paths.plain) << "direction " << d << " stop " << stop;
            // Within one step every tile near the target lies inside.
            EXPECT_TRUE(stop > 1 || paths.plain.empty()) << "direction " << d;
        }
    }
}

}  // namespace
