// The steal list of a character's BagGoods: separators, the last ":" as
// the split, the chance read without overflow, and the entries dropped.
#include "script/api/steal/StealList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An entry as "text -> file @ chance".
std::vector<std::string> described(const std::string& bagGoods)
{
    std::vector<std::string> out;
    for (const StealList::Entry& entry : StealList::parse(bagGoods))
        out.push_back(entry.text + " -> " + entry.goodsFile + " @ " + std::to_string(entry.chance));
    return out;
}

using Entries = std::vector<std::string>;

TEST(StealListTest, EntriesFromMixedSeparatorsKeepTheirTrimmedText)
{
    const struct {
        const char* bagGoods;
        Entries expected;
    } cases[] = {
        {"a.ini|b.ini:30 ; c.ini:", {"a.ini -> a.ini @ 100", "b.ini:30 -> b.ini @ 30", "c.ini: -> c.ini @ 100"}},
        {"x:y.ini:40", {"x:y.ini:40 -> x:y.ini @ 40"}},
        {"  herb.ini : 20  ;\tblade.ini\r\n", {"herb.ini : 20 -> herb.ini @ 20", "blade.ini -> blade.ini @ 100"}},
        // Empty entries and entries without a goods name go.
        {"", {}},
        {" ; | ;;|", {}},
        {":50| :7 |a.ini||", {"a.ini -> a.ini @ 100"}},
        // A name after the last ":" is a chance that is no number.
        {"x:y.ini", {"x:y.ini -> x @ 100"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.bagGoods);
        EXPECT_EQ(described(row.bagGoods), row.expected);
    }
}

TEST(StealListTest, ChancesAreClampedAndAnythingButANumberIsSure)
{
    const struct {
        const char* chance;
        int expected;
    } cases[] = {
        {"150", 100}, {"-3", 0}, {"30x", 100}, {"", 100}, {" 50 ", 50}, {"99999999999", 100},
        {"-99999999999", 0}, {"0", 0}, {"100", 100}, {"1", 1}, {"+7", 7}, {"007", 7},
        {"x30", 100}, {"3 0", 100}, {"-", 100}, {"- 3", 100},
        {"99999999999999999999999999999999999999", 100},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string("\"") + row.chance + "\"");
        EXPECT_EQ(StealList::parseChance(row.chance), row.expected);
        const std::vector<StealList::Entry> entries = StealList::parse(std::string("h.ini:") + row.chance);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].chance, row.expected);
    }
}

TEST(StealListTest, TheRewriteJoinsTheOtherEntriesWithSemicolons)
{
    const std::vector<StealList::Entry> entries = StealList::parse(" a.ini:10 | ;b.ini ;  c.ini:5|");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(StealList::joinWithout(entries, 0), "b.ini;c.ini:5");
    EXPECT_EQ(StealList::joinWithout(entries, 1), "a.ini:10;c.ini:5");
    EXPECT_EQ(StealList::joinWithout(entries, 2), "a.ini:10;b.ini");
    EXPECT_EQ(StealList::joinWithout(StealList::parse("last.ini"), 0), "");
}

}  // namespace
