/*
 * Checks reading a goods list from INI text and writing it back. A header gives the count and the
 * percentages, and numbered sections from 1 up to the count give the entries. Parsing replaces
 * whatever the list held, and a refused text leaves the defaults. The count, not the number of
 * entries held, decides how many sections are written, so a list equals its own round trip only
 * when the two agree.
 */
#include "GoodsFixtures.h"

#include "player/goodslist/Base64.h"
#include "player/goodslist/GoodsList.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using GoodsFixtures::goodsListText;
using GoodsFixtures::Keys;

// Parses into a list that holds something, so that every case also shows
// the reset.
GoodsList parsed(std::string_view text, bool expectOk = true)
{
    GoodsList list{3, true, 7, 8, {{"old.ini", 1}, {"old.ini", 2}, {"old.ini", 3}}};
    EXPECT_EQ(GoodsList::parse(text, list), expectOk) << text;
    return list;
}

TEST(GoodsList, ReadsHeaderAndEntries)
{
    // Percentages are kept as read, even negative or above 100. An unreadable Number becomes 0,
    // and an entry without IniFile loses its Number too, so the third one is empty despite its 9.
    const GoodsList list = parsed(goodsListText({{"Count", "3"}, {"NumberValid", "5"}, {"BuyPercent", "-20"},
                                                 {"RecyclePercent", "300"}},
                                                {{{"IniFile", "a.ini"}, {"Number", "4"}},
                                                 {{"IniFile", "b.ini"}, {"Number", "x"}},
                                                 {{"Number", "9"}}}));
    EXPECT_EQ(list.count, 3);
    EXPECT_TRUE(list.numberValid);
    EXPECT_EQ(list.buyPercent, -20);
    EXPECT_EQ(list.recyclePercent, 300);
    EXPECT_EQ(list.entries, (std::vector<GoodsListEntry>{{"a.ini", 4}, {"b.ini", 0}, {"", 0}}));
    // NumberValid 5 is written back as 1.
    EXPECT_NE(GoodsList::serialize(list).find("NumberValid=1\r\n"), std::string::npos);
}

TEST(GoodsList, CountAndHeaderForms)
{
    // The count is held between 0 and 81, and a hexadecimal or blank text reads as 0. The entries
    // are then sized to the count even when no section exists for them.
    const std::pair<Keys, std::int32_t> counts[] = {
        {{{"Count", "100"}}, 81},
        {{{"Count", "81"}}, 81},
        {{{"Count", "-1"}}, 0},
        {{}, 0},
        {{{"Count", " "}}, 0},
        {{{"Count", "0x2"}}, 0},
        {{{"Count", "2 "}}, 2},  // the INI reader trims values
    };
    for (const auto& [header, expected] : counts) {
        const GoodsList list = parsed(goodsListText(header, {}));
        EXPECT_EQ(list.count, expected);
        EXPECT_EQ(list.entries.size(), static_cast<std::size_t>(expected));
    }
    // Missing entry sections read as empty entries.
    EXPECT_EQ(parsed(goodsListText({{"Count", "2"}}, {})).entries, (std::vector<GoodsListEntry>{{"", 0}, {"", 0}}));

    // The older "[Head]" is read when "[Header]" has no value for a key.
    GoodsList list = parsed(goodsListText({{"Count", "1"}, {"BuyPercent", "50"}}, {{{"IniFile", "a.ini"}}}, "Head"));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.buyPercent, 50);
    // The fallback works key by key. The empty Count and the absent RecyclePercent are taken from
    // "[Head]", while the x in BuyPercent is a value, though an invalid one.
    list = parsed("[Header]\r\nCount=\r\nBuyPercent=x\r\n[Head]\r\nCount=2\r\nBuyPercent=70\r\nRecyclePercent=60\r\n");
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.buyPercent, 100);  // invalid in "[Header]": the default, "[Head]" not asked
    EXPECT_EQ(list.recyclePercent, 60);
    // An invalid Count likewise blocks the fallback and reads as 0, not 2.
    EXPECT_EQ(parsed("[Header]\r\nCount=x\r\n[Head]\r\nCount=2\r\n").count, 0);
}

TEST(GoodsList, RefusedTextsResetTheList)
{
    // One malformed line refuses the whole text, even though the header before it is readable.
    for (const std::string_view text : {std::string_view(""), std::string_view("[Header]\r\nCount=1\r\nbroken line\r\n")}) {
        const GoodsList list = parsed(text, false);
        EXPECT_EQ(list, GoodsList());
        EXPECT_EQ(list.buyPercent, 100);
    }
}

TEST(GoodsList, ByteOrderMarkAndComments)
{
    // The byte order mark must not hide the comment on the first line, and indented comments are
    // skipped too; otherwise Count=9 or no.ini could be taken.
    const GoodsList list = parsed("\xEF\xBB\xBF// a shop\r\n[Header]\r\n  // Count=9\r\nCount=1\r\n"
                                  "[1]\r\n\t//IniFile=no.ini\r\nIniFile=yes.ini\r\nNumber=2\r\n");
    EXPECT_EQ(list.entries, (std::vector<GoodsListEntry>{{"yes.ini", 2}}));
}

TEST(GoodsList, SerializedText)
{
    GoodsList list;
    // The count exceeds the entries, so sections 2 and 3 are written empty. Both percentages are
    // at their default of 100 and are left out.
    list.count = 3;
    list.entries = {{"a.ini", 5}};
    EXPECT_EQ(GoodsList::serialize(list),
              "[Header]\r\nCount=3\r\nNumberValid=0\r\n\r\n"
              "[1]\r\nIniFile=a.ini\r\nNumber=5\r\n\r\n"
              "[2]\r\nIniFile=\r\nNumber=0\r\n\r\n"
              "[3]\r\nIniFile=\r\nNumber=0\r\n\r\n");
    // 200 is written as 81. Only the start of the text is compared, because 81 sections follow the
    // header.
    list = GoodsList{200, true, 120, 80, {}};
    const std::string text = GoodsList::serialize(list);
    EXPECT_EQ(text.rfind("[Header]\r\nCount=81\r\nNumberValid=1\r\nBuyPercent=120\r\nRecyclePercent=80\r\n\r\n", 0), 0u);
    // A negative count is written as 0, and the entry held is then not written at all.
    EXPECT_EQ(GoodsList::serialize(GoodsList{-5, false, 100, 100, {{"x", 1}}}), "[Header]\r\nCount=0\r\nNumberValid=0\r\n\r\n");
}

TEST(GoodsList, RoundTripsThroughTextAndBase64)
{
    // Four entries match the count of 4, which equality after parsing needs. The values cover both
    // ends of the integer range, a backslash path, an empty entry and a non-ASCII name.
    GoodsList list{4, true, INT_MAX, INT_MIN, {{"a.ini", 1}, {"dir\\b.ini", -7}, {"", 0}, {"名.ini", INT_MAX}}};
    const std::string text = GoodsList::serialize(list);
    GoodsList back;
    ASSERT_TRUE(GoodsList::parse(text, back));
    EXPECT_EQ(back, list);

    std::string decoded;
    ASSERT_TRUE(base64Decode(base64Encode(text), decoded));
    ASSERT_TRUE(GoodsList::parse(decoded, back));
    EXPECT_EQ(back, list);

    const GoodsList plain{0, false, 100, 100, {}};
    // back still holds four entries here, so this also shows that parsing clears them and that
    // percentages left out of the text return as 100.
    ASSERT_TRUE(GoodsList::parse(GoodsList::serialize(plain), back));
    EXPECT_EQ(back, plain);
}

}  // namespace
