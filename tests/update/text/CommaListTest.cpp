/*
 * Pins how comma lists are split, counted and trimmed: each comma separates two items, empty ones
 * are kept, and items lose their outer ASCII blanks.
 */
#include "update/text/CommaList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

TEST(CommaListTest, EveryCommaSeparatesAnItem)
{
    // An empty text is one empty item, not none, and the count below agrees.
    EXPECT_EQ(OnlineUpdate::splitCommaList(""), Items{""});
    // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(OnlineUpdate::splitCommaList("a,,b"), (Items{"a", "", "b"}));
    EXPECT_EQ(OnlineUpdate::splitCommaList("a,"), (Items{"a", ""}));
    EXPECT_EQ(OnlineUpdate::splitCommaList(" a ,\tb\r\n, c d "), (Items{"a", "b", "c d"}));
    EXPECT_EQ(OnlineUpdate::countCommaListItems(""), 1u);
    EXPECT_EQ(OnlineUpdate::countCommaListItems("a,,b"), 3u);
}

TEST(CommaListTest, TrimmingTakesOnlyBlanksTabsAndLineEnds)
{
    EXPECT_EQ(OnlineUpdate::trimAsciiWhitespace(" \t\r\nvalue \r\n\t"), "value");
    // Vertical tab and form feed stay, although isspace would count them as blanks.
    EXPECT_EQ(OnlineUpdate::trimAsciiWhitespace("\vvalue\f"), "\vvalue\f");
    const std::string ideographicSpace = "\xE3\x80\x80";  // U+3000
    EXPECT_EQ(OnlineUpdate::trimAsciiWhitespace(ideographicSpace + "v" + ideographicSpace),
              ideographicSpace + "v" + ideographicSpace);
    EXPECT_EQ(OnlineUpdate::trimAsciiWhitespace(" \t "), "");
}

}  // namespace
