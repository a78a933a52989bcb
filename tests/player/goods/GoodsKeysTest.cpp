/*
 * Feeds single key values to Goods and checks what the item makes of them, then tests the two
 * parsers for integers and weighted choices directly. A number key takes a whole integer, a range
 * or a list of choices; the latter two are also recorded as text, so that they can be rolled
 * later. Kind goes through a looser reader, and a plain text key records nothing. Invalid input
 * falls back to the field's default and raises no error.
 */
#include "GoodsFixtures.h"

#include "player/goods/GoodsIniKeyReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using GoodsFixtures::goodsFromKeys;

// For a random value, expected is what the field holds before any roll: the larger end of a range,
// whichever side it is on, or the last entry of a list.
struct NumberCase {
    const char* value;
    std::int32_t expected;
    bool random;  // recorded as a random number attribute
};

TEST(GoodsKeys, NumberKeyForms)
{
    const NumberCase cases[] = {
        {"15", 15, false},
        {" 15 ", 15, false},
        {"+7", 7, false},
        {"-3", -3, false},
        {"0x10", 16, false},
        {"0X1f", 31, false},
        {"-0x10", -16, false},
        {"010", 8, false},
        {"0", 0, false},
        {"08", 0, false},          // not octal: the default
        {"2147483647", INT_MAX, false},
        {"2147483648", 0, false},  // beyond 32 bits: the default
        {"-2147483648", INT_MIN, false},
        {"-2147483649", 0, false},
        {"0x", 0, false},
        {"12abc", 0, false},
        {"1 2", 0, false},
        {"- 5", 0, false},
        {"abc", 0, false},
        {"10>20", 20, true},
        {"20>10", 20, true},
        {" 10 > 0x20 ", 32, true},
        {"5>x", 0, false},
        {">5", 0, false},
        {"1>2>3", 0, false},
        {"3,,7", 7, true},
        {"3, 5 ,1", 1, true},
        {"3,x", 0, false},
        {",", 0, false},
        {"7,", 7, true},
        {"1>2,3", 0, false},  // a range first: "2,3" is no integer
    };
    for (const NumberCase& c : cases) {
        const Goods goods = goodsFromKeys({{"Attack", c.value}});
        EXPECT_EQ(goods.attack, c.expected) << c.value;
        // The record is kept under the key's name and must be absent when the value was invalid:
        // "5>x" leaves neither a number nor a record.
        EXPECT_EQ(goods.randomNumberAttributes.count("Attack"), c.random ? 1u : 0u) << c.value;
        if (c.random) {
            // The outer blanks are trimmed and the inner ones stay: " 10 > 0x20 " is recorded as
            // "10 > 0x20".
            EXPECT_EQ(goods.randomNumberAttributes.at("Attack"), trimGoodsValue(c.value)) << c.value;
        }
        EXPECT_TRUE(goods.randomTextAttributes.empty());
    }
}

TEST(GoodsKeys, DefaultsOfAbsentAndInvalidKeys)
{
    const Goods empty = goodsFromKeys({});
    EXPECT_EQ(empty.kind, 2);
    EXPECT_EQ(empty.specialEffectValue, 1);
    EXPECT_EQ(empty.value(), 0);
    EXPECT_FALSE(empty.hasRandomAttributes());

    // An invalid number gives the key's own default, which is 1 for SpecialEffectValue and not 0.
    // A negative cooldown is raised to 0.
    const Goods invalid = goodsFromKeys({{"SpecialEffectValue", "x"}, {"Defend", ""}, {"ColdMilliSeconds", "-500"}});
    EXPECT_EQ(invalid.specialEffectValue, 1);
    EXPECT_EQ(invalid.defend, 0);
    EXPECT_EQ(invalid.coldMilliSeconds, 0);
    EXPECT_EQ(goodsFromKeys({{"ColdMilliSeconds", "2500"}}).coldMilliSeconds, 2500);
}

// Kind goes through the plain 64-bit integer reader: C prefixes and trailing
// text as that reader has them, but nothing outside 32 bits.
TEST(GoodsKeys, KindForms)
{
    // 4294967297 is 2^32 + 1 and would become 1 if it were simply cut to 32 bits; the default of 2
    // shows that the range is checked first. "10>20" gives 10 because the reader stops at the
    // sign, and no range is recorded.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"0", 0},     {"1", 1},        {"0x1", 1},         {"1abc", 1},          {"10>20", 10},
        {"", 2},      {"x", 2},        {"-1", -1},         {"4294967297", 2},    {"-2147483649", 2},
        {"2147483647", INT_MAX},       {"-2147483648", INT_MIN},
    };
    for (const auto& [value, expected] : cases) {
        const Goods goods = goodsFromKeys({{"Kind", value}});
        EXPECT_EQ(goods.kind, expected) << value;
        EXPECT_FALSE(goods.hasRandomAttributes()) << value;
    }
}

TEST(GoodsKeys, UserListAndItsChecks)
{
    // Entries are trimmed and empty ones dropped, so four pieces leave two users. The comparison
    // of names is case-sensitive.
    const Goods goods = goodsFromKeys({{"User", " a , ,b,\t"}});
    EXPECT_EQ(goods.users, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(goods.allowsUser("a"));
    EXPECT_FALSE(goods.allowsUser("A"));
    EXPECT_FALSE(goods.allowsUser(""));
    EXPECT_TRUE(goods.allowsAnyUser({"", "x", "b"}));
    EXPECT_FALSE(goods.allowsAnyUser({"", "x"}));
    EXPECT_FALSE(goods.allowsAnyUser({}));
    // The text for display joins the names with a full-width comma, unlike the plain comma in the
    // file.
    EXPECT_EQ(goods.userListText(), "a，b");

    // A list of nothing but blanks names nobody and so restricts nobody: even an empty set of
    // candidates passes, which the list above refuses.
    const Goods everybody = goodsFromKeys({{"User", " , "}});
    EXPECT_TRUE(everybody.users.empty());
    EXPECT_TRUE(everybody.allowsUser("anyone"));
    EXPECT_TRUE(everybody.allowsAnyUser({}));
    EXPECT_EQ(everybody.userListText(), "");
}

TEST(GoodsKeys, ChoiceTextsAreKeptAndRecorded)
{
    // A comma is what makes a choice. "a.ini[3]" alone is an ordinary text, brackets included, and
    // is not recorded.
    const Goods goods = goodsFromKeys({{"FlyIni", "a.ini[3], b.ini"},
                                       {"FlyIni2", "a.ini[3]"},
                                       {"MagicName", "x,y"},
                                       {"ReplaceMagic", "x[0],y"}});
    EXPECT_EQ(goods.flyIni, "a.ini[3], b.ini");
    EXPECT_EQ(goods.flyIni2, "a.ini[3]");
    EXPECT_EQ(goods.magicName, "x,y");
    // A plain text key never holds choices.
    EXPECT_EQ(goods.randomTextAttributes,
              (Goods::RandomAttributes{{"FlyIni", "a.ini[3], b.ini"}, {"ReplaceMagic", "x[0],y"}}));
}

TEST(GoodsKeys, WeightedChoices)
{
    using Choices = std::vector<std::pair<std::string, std::int32_t>>;
    // A weight must be a positive 32-bit integer in the last pair of brackets at the end;
    // otherwise the brackets stay in the text and the weight is 1. So "d[1][2]" is "d[1]" with
    // weight 2, while "x[0]" stays whole. A value without a comma gives no choices at all, even
    // with a weight.
    const std::pair<const char*, Choices> cases[] = {
        {"a.ini[3], b.ini", {{"a.ini", 3}, {"b.ini", 1}}},
        {"a.ini[3]", {}},
        {"plain", {}},
        {"x[0],y", {{"x[0]", 1}, {"y", 1}}},
        {" p [0x2] ,, q[-1] ,r[]", {{"p", 2}, {"q[-1]", 1}, {"r[]", 1}}},
        {"[3],a[b]c,d[1][2]", {{"", 3}, {"a[b]c", 1}, {"d[1]", 2}}},
        {"a[2147483647],b[2147483648]", {{"a", INT_MAX}, {"b[2147483648]", 1}}},
        {",", {}},
    };
    for (const auto& [text, expected] : cases) {
        Choices got;
        for (const WeightedChoice& choice : parseWeightedChoices(text))
            got.emplace_back(choice.text, choice.weight);
        EXPECT_EQ(got, expected) << text;
    }
}

TEST(GoodsKeys, WholeIntegerWritesOnlyOnSuccess)
{
    // 42 must survive the three failures, so a caller can put its default in the variable before
    // the call.
    std::int32_t value = 42;
    EXPECT_FALSE(parseIntValue("12x", value));
    EXPECT_FALSE(parseIntValue("", value));
    EXPECT_FALSE(parseIntValue("99999999999", value));
    EXPECT_EQ(value, 42);
    // Blanks and line ends around the number are ignored. The leading 0 makes it octal: 017 is 8 +
    // 7 = 15, here negative.
    EXPECT_TRUE(parseIntValue("\t-017\r\n", value));
    EXPECT_EQ(value, -15);
}

}  // namespace
