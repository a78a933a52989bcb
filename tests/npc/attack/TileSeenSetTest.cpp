// The stand-tile searches' set of looked-at tiles answers as an ordered set
// does: through its growth, for tiles that collide in the table and for
// tiles at the int32 limits.
#include "npc/attack/TileSeenSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>

namespace {

TEST(TileSeenSetTest, NewOnlyOnTheFirstInsertLikeAnOrderedSet)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        std::int32_t reach;  // tiles drawn from [-reach, reach] around the centre
        TileCoord centre;
        int inserts;
    };
    const Case cases[] = {
        {"a few tiles, many repeats", 2, {100, 200}, 200},
        {"a search's neighbourhood, through several growths", 20, {7, -9}, 5000},
        {"spread out", 1 << 20, {0, 0}, 5000},
        {"near the lowest corner", 3, {kMin + 3, kMin + 3}, 300},
        {"near the highest corner", 3, {kMax - 3, kMax - 3}, 300},
    };
    std::mt19937 random(3133);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uniform_int_distribution<std::int32_t> offset(-c.reach, c.reach);
        TileSeenSet seen;
        std::set<std::pair<std::int32_t, std::int32_t>> reference;
        for (int i = 0; i < c.inserts; ++i) {
            const TileCoord tile{c.centre.x + offset(random), c.centre.y + offset(random)};
            const bool isNew = reference.insert({tile.x, tile.y}).second;
            ASSERT_EQ(seen.insert(tile), isNew) << tile.x << ", " << tile.y << " at insert " << i;
        }
    }
    // Tiles whose packed keys differ only in their high or low half.
    TileSeenSet seen;
    for (const TileCoord tile : {TileCoord{0, 0}, TileCoord{0, -1}, TileCoord{-1, 0}, TileCoord{-1, -1},
                                 TileCoord{kMin, kMax}, TileCoord{kMax, kMin}, TileCoord{kMin, kMin}, TileCoord{kMax, kMax}}) {
        EXPECT_TRUE(seen.insert(tile)) << tile.x << ", " << tile.y;
        EXPECT_FALSE(seen.insert(tile)) << tile.x << ", " << tile.y;
    }
}

}  // namespace
