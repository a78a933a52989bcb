// The heap searches' answers on seeded random maps folded into one digest:
// every path tile by tile and every search's counts. The expected values
// were taken from the search as it stood before its records, heap entries
// and reads were reworked for speed, so a change in which of two equal
// entries comes first, in a tie broken another way or in what a tile is
// taken to be shows here even where the paths stay optimal.
#include "../passability/PassabilityFixture.h"
#include "PathTestSupport.h"

#include "world/pathfinding/PathFinders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using PassTest::Layout;
using PassTest::TestMap;
using PathFinding::SearchStats;
using PathFinding::TilePath;

// FNV-1a over 64-bit values.
class SearchDigest {
public:
    void add(std::int64_t value)
    {
        auto bits = static_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            hash_ = (hash_ ^ (bits & 0xFF)) * 0x100000001B3ull;
            bits >>= 8;
        }
    }
    void add(const TilePath& path, const SearchStats& stats)
    {
        add(static_cast<std::int64_t>(path.size()));
        for (const TileCoord t : path) {
            add(t.x);
            add(t.y);
        }
        add(stats.expansions);
        add(stats.staleExpansions);
        add(stats.staleReexpanded);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

// A map of walls that close walking (some of them open to flying), bytes
// that close only flying, and characters and objects of each blocking kind
// on free tiles.
TestMap randomDigestMap(std::mt19937& random, std::int32_t columns, std::int32_t rows, double density)
{
    static constexpr std::uint8_t kClosed[] = {0x80, 0x40, 0xC0};
    static constexpr std::uint8_t kWalkable[] = {0x20, 0x01};
    std::bernoulli_distribution wall(density);
    std::bernoulli_distribution odd(0.05);
    Layout layout(columns, rows);
    for (std::uint8_t& b : layout.barrier) {
        if (wall(random))
            b = kClosed[random() % 3];
        else if (odd(random))
            b = kWalkable[random() % 2];
    }
    TestMap map(layout);
    std::uniform_int_distribution<std::int32_t> column(0, columns - 1);
    std::uniform_int_distribution<std::int32_t> row(0, rows - 1);
    const int occupants = columns * rows / 200 + 1;
    for (int i = 0; i < occupants; ++i) {
        map.addNpc({column(random), row(random)});
        static constexpr std::int32_t kKinds[] = {0, 1, 5, 3};
        map.addObject({column(random), row(random)}, kKinds[i % 4]);
    }
    return map;
}

TEST(SearchDigestTest, PathsAndCountsAreThoseOfTheSearchBeforeItsTuning)
{
    struct DigestMap {
        std::int32_t columns;
        std::int32_t rows;
        double density;
        int pairs;
    };
    // Open ground has the most exact ties, dense walls the most entries
    // reached again by a shorter way; odd sizes keep rows from lining up
    // with anything.
    const DigestMap maps[] = {
        {16, 16, 0.0, 8},   {16, 16, 0.3, 8},  {31, 97, 0.0, 8},  {31, 97, 0.15, 8},
        {48, 48, 0.25, 12}, {48, 48, 0.4, 12}, {96, 320, 0.0, 3}, {96, 320, 0.25, 4},
    };
    std::mt19937 random(31313);
    SearchDigest astar;
    SearchDigest greedy;
    std::int64_t found = 0;
    std::int64_t stale = 0;
    std::int64_t reexpanded = 0;
    for (const DigestMap& c : maps) {
        const TestMap map = randomDigestMap(random, c.columns, c.rows, c.density);
        const MapPassability view = map.view();
        std::uniform_int_distribution<std::int32_t> column(0, c.columns - 1);
        std::uniform_int_distribution<std::int32_t> row(0, c.rows - 1);
        for (int pair = 0; pair < c.pairs; ++pair) {
            const TileCoord from{column(random), row(random)};
            const TileCoord to{column(random), row(random)};
            for (const std::int32_t k : {8, 4, 3, 2}) {
                for (const std::int32_t limit : {-1, 40, PathFinding::kSearchLimit}) {
                    for (const auto mode : {PathFinding::StaleEntries::SkipUnchanged,
                                            PathFinding::StaleEntries::Reexpand}) {
                        SearchStats stats;
                        const TilePath path = PathFinding::findPath(view, from, to, k, limit, &stats, mode);
                        astar.add(path, stats);
                        found += path.empty() ? 0 : 1;
                        stale += stats.staleExpansions;
                        reexpanded += mode == PathFinding::StaleEntries::SkipUnchanged ? stats.staleReexpanded : 0;
                    }
                }
                for (const std::int32_t limit : {-1, 100}) {
                    SearchStats stats;
                    greedy.add(PathFinding::findGreedyPath(view, from, to, k, limit, &stats), stats);
                }
            }
        }
    }
    // What the digests cover: many paths, many stale entries and some of
    // them really expanded again.
    EXPECT_GT(found, 250);
    EXPECT_GT(stale, 100000);
    EXPECT_GT(reexpanded, 500);
    EXPECT_EQ(astar.value(), 0xefd85ee193d6681aull) << std::hex << astar.value();
    EXPECT_EQ(greedy.value(), 0x4376d35c05672403ull) << std::hex << greedy.value();
}

}  // namespace
