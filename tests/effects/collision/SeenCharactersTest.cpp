#include "effects/collision/SeenCharacters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Distinct addresses that are never dereferenced.
std::vector<const NPC*> fakeCharacters(std::size_t count)
{
    static std::vector<char> storage(4096 * 16);
    std::vector<const NPC*> characters;
    for (std::size_t i = 0; i < count; ++i)
        characters.push_back(reinterpret_cast<const NPC*>(storage.data() + i * 16));
    return characters;
}

}  // namespace

TEST(SeenCharactersTest, EachCharacterCountsOnceUntilCleared)
{
    SeenCharacters seen;
    // Past several growths of the table, each one seen once.
    const std::vector<const NPC*> characters = fakeCharacters(1000);
    for (const NPC* character : characters)
        EXPECT_TRUE(seen.insert(character));
    for (const NPC* character : characters)
        EXPECT_FALSE(seen.insert(character));
    EXPECT_TRUE(seen.insert(nullptr));
    EXPECT_FALSE(seen.insert(nullptr));

    seen.clear();
    for (const NPC* character : characters)
        EXPECT_TRUE(seen.insert(character));
}

TEST(SeenCharactersTest, ManyClearsForgetEverything)
{
    SeenCharacters seen;
    const std::vector<const NPC*> characters = fakeCharacters(3);
    // Each round inserts different characters into the kept slots; none
    // of an earlier round may read as seen.
    for (int round = 0; round < 2000; ++round) {
        seen.clear();
        const NPC* character = characters[static_cast<std::size_t>(round % 3)];
        ASSERT_TRUE(seen.insert(character)) << round;
        ASSERT_FALSE(seen.insert(character)) << round;
    }
}
