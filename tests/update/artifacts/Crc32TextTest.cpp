/*
 * Checks the text form of CRC-32 values: which strings count as eight digits, how a number is
 * printed, and how a comma-separated list is split. Lists accept either case and blanks around
 * items, and give lower-case digits back.
 */
#include "update/artifacts/Crc32Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using List = std::vector<std::string>;

// Puts commas between the items and none at the end; a count of 0 gives an empty text.
std::string repeatedItems(int count, const std::string& item)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "" : ",") + item;
    return text;
}

TEST(Crc32TextTest, EightHexDigitsExactly)
{
    EXPECT_TRUE(OnlineUpdate::isEightHexDigits("ABCDEF12"));
    EXPECT_TRUE(OnlineUpdate::isEightHexDigits("0123abcd"));
    // This text has eight characters, as do the last three, so they fail on a character and not on
    // the length.
    EXPECT_FALSE(OnlineUpdate::isEightHexDigits("0x123456"));
    EXPECT_FALSE(OnlineUpdate::isEightHexDigits("1234567"));
    EXPECT_FALSE(OnlineUpdate::isEightHexDigits("123456789"));
    EXPECT_FALSE(OnlineUpdate::isEightHexDigits(" 1234567"));
    EXPECT_FALSE(OnlineUpdate::isEightHexDigits("1234567 "));
    EXPECT_FALSE(OnlineUpdate::isEightHexDigits("1234567g"));
}

TEST(Crc32TextTest, FormatsLowerCaseWithLeadingZeros)
{
    EXPECT_EQ(OnlineUpdate::formatCrc32Hex(0), "00000000");
    EXPECT_EQ(OnlineUpdate::formatCrc32Hex(0xCBF43926u), "cbf43926");
    EXPECT_EQ(OnlineUpdate::formatCrc32Hex(0xAu), "0000000a");
}

TEST(Crc32TextTest, ListsOfChecksums)
{
    struct ListCase {
        std::string text;
        bool accepted;
        List list;
    };
    // A list of 64 items is accepted and one of 65 is not; equal items are kept and not merged.
    const ListCase cases[] = {
        {"", true, {}},
        {"  ", false, {}},
        {"0123ABCD", true, {"0123abcd"}},
        {" 0123abcd ,\tffffffff ", true, {"0123abcd", "ffffffff"}},
        {"0123abcd,1234567", false, {}},
        {"0123abcd,123456789", false, {}},
        {"0123abcd,", false, {}},
        {repeatedItems(64, "0000000A"), true, List(64, "0000000a")},
        {repeatedItems(65, "0000000a"), false, {}},
    };
    for (const auto& c : cases) {
        // A rejected list must come back empty even when its first items were sound, and an
        // accepted one replaces the old content.
        List list = {"stale"};
        EXPECT_EQ(OnlineUpdate::parseCrc32List(c.text, list), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(list, c.list) << '"' << c.text << '"';
    }
}

}  // namespace
