// The combat index's address -> list position table: every key put in since
// the last reset is found with its first position, nothing else is, and
// that holds past the room a reset made and over many resets.
#include "actors/npcmanager/ListPositionTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const void* key(std::size_t i)
{
    // Spaced as heap objects are.
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x10000 + i * 0x5A0));
}

TEST(ListPositionTable, FindsWhatWasPutInSinceTheLastReset)
{
    struct Case {
        std::size_t room;
        std::size_t count;
    };
    ListPositionTable table;
    for (const Case c : std::vector<Case>{{0, 0}, {4, 3}, {100, 100}, {8, 500}, {4096, 4096}, {10, 10}}) {
        table.reset(c.room);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_TRUE(table.insert(key(i), static_cast<std::uint32_t>(i)));
        EXPECT_EQ(table.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(table.find(key(i)), i);
        EXPECT_EQ(table.find(key(c.count)), ListPositionTable::kMissing) << "never put in since the reset";
        EXPECT_FALSE(c.count > 0 && table.insert(key(0), 7)) << "a second entry of a key is refused";
        if (c.count > 0)
            EXPECT_EQ(table.find(key(0)), 0u);
    }
}

TEST(ListPositionTable, ManyResetsLeaveNothingBehind)
{
    ListPositionTable table;
    for (std::uint32_t round = 0; round < 1000; ++round) {
        table.reset(2);
        EXPECT_EQ(table.find(key(round % 3)), ListPositionTable::kMissing);
        ASSERT_TRUE(table.insert(key(round % 3), round));
        ASSERT_EQ(table.find(key(round % 3)), round);
    }
}

}  // namespace
