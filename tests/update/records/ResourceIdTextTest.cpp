/*
 * Pins two text forms made from catalog resources: the chain's checksums joined with commas, and
 * ids normalised so that they can be compared.
 */
#include "update/records/ResourceIdText.h"

#include <gtest/gtest.h>

namespace {

// Only the checksum differs between the entries; the joined text depends on nothing else here.
OnlineUpdate::CatalogResource chainOf(const std::vector<std::string>& crcs)
{
    OnlineUpdate::CatalogResource entry;
    for (const std::string& crc : crcs)
        entry.incrementalChain.push_back({"a.zip", 1, crc});
    return entry;
}

TEST(ResourceIdText, JoinsTheChainCrcsInOrder)
{
    EXPECT_EQ(OnlineUpdate::joinChainCrc32s(chainOf({})), "");
    EXPECT_EQ(OnlineUpdate::joinChainCrc32s(chainOf({"0000000a", "0000000b"})), "0000000a,0000000b");
    EXPECT_EQ(OnlineUpdate::joinChainCrc32s(chainOf({"0000000a", "", "0000000c"})), "0000000a,,0000000c");
    // Empty checksums at the front are dropped with their commas, while one after a filled entry
    // keeps its place, as in "0000000a,,0000000c" above.
    EXPECT_EQ(OnlineUpdate::joinChainCrc32s(chainOf({"", "", "0000000c", "0000000d"})), "0000000c,0000000d");
}

TEST(ResourceIdText, IdsCompareTrimmedAndLowerCased)
{
    OnlineUpdate::CatalogResource entry;
    entry.id = " My.Game\t";
    EXPECT_TRUE(OnlineUpdate::sameNormalizedId("my.game", entry));
    EXPECT_TRUE(OnlineUpdate::sameNormalizedId("\r\nMY.GAME ", entry));
    EXPECT_FALSE(OnlineUpdate::sameNormalizedId("my.game\x0b", entry)) << "a vertical tab is no blank";
    EXPECT_FALSE(OnlineUpdate::sameNormalizedId("my game", entry));
    // Only ASCII letters are lowered: the two bytes of the capital A with diaeresis come back
    // unchanged.
    EXPECT_EQ(OnlineUpdate::normalizedIdList({" Base ", "UI", "\xC3\x84x"}),
              (std::vector<std::string>{"base", "ui", "\xC3\x84x"}));
}

}  // namespace
