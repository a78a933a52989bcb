// Global's small value rules: the screen colour text, the "#name" token and
// the slot range helpers.
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GlobalValuesTest, ScreenColorText)
{
    struct Case {
        const char* text;
        bool accepted;
        std::uint32_t color;  // afterwards, from 0x123456
    };
    // A refused text must leave 0x123456 in place, which is why each case starts from that value.
    // The leading mark matters for zero: "#000000" ends up white, 0xFFFFFF, while "000000" stays
    // black. Digits past the sixth are ignored, so "#ABCDEFGH" gives 0xABCDEF, but five digits or
    // a second '#' are refused.
    const Case cases[] = {
        {"#00FF00", true, 0x00FF00},   {"00FF00", true, 0x00FF00},   {"#000000", true, 0xFFFFFF},
        {"", true, 0xFFFFFF},          {"#12345", false, 0x123456},  {"#ABCDEFGH", true, 0xABCDEF},
        {"#abcdef", true, 0xABCDEF},   {"GG0000", false, 0x123456},  {"#00FF0G", false, 0x123456},
        {"000000", true, 0x000000},    {"##00FF00", false, 0x123456}, {"#", false, 0x123456},
    };
    for (const Case& c : cases) {
        Global global;
        global.screenColor = 0x123456;
        EXPECT_EQ(global.setScreenColorText(c.text), c.accepted) << c.text;
        EXPECT_EQ(global.screenColor, c.color) << c.text;
    }
}

TEST(GlobalValuesTest, NameTokens)
{
    Global global;
    EXPECT_EQ(global.expandNameTokens("#name said"), "#name said") << "no player name";
    EXPECT_EQ(global.resolveNameToken("#name"), "#name");

    global.playerName = "Li";
    EXPECT_EQ(global.expandNameTokens("#name#name"), "LiLi");
    // Matching is case-sensitive and needs no space after the token: "#name." becomes "Li." while
    // "#Name" stays.
    EXPECT_EQ(global.expandNameTokens("Hello, #name. #Name stays."), "Hello, Li. #Name stays.");
    EXPECT_EQ(global.resolveNameToken("#name"), "Li");
    EXPECT_EQ(global.resolveNameToken("#name "), "#name ") << "only the whole text";
    EXPECT_EQ(global.resolveNameToken("x#name"), "x#name");

    // A name that is itself the token is not expanded again.
    global.playerName = "#name";
    EXPECT_EQ(global.expandNameTokens("#name and #name"), "#name and #name");
    global.playerName = "a#name";
    // Both tokens are replaced once, and the search goes on behind the inserted text. Starting
    // again inside "a#name" would find the token there and never finish.
    EXPECT_EQ(global.expandNameTokens("#name#name"), "a#namea#name");
}

TEST(GlobalValuesTest, IndexRanges)
{
    EXPECT_EQ((IndexRange{3, 5}).count(), 3);
    EXPECT_EQ((IndexRange{4, 4}).count(), 1);
    // Both ends belong to the range, so equal ends count one slot, even at -1; a start above the
    // end counts none.
    EXPECT_EQ((IndexRange{-1, -1}).count(), 1);
    EXPECT_EQ((IndexRange{5, 3}).count(), 0);
    // The true count is 2^32, too large for the 32-bit result, so it is capped at INT32_MAX.
    EXPECT_EQ((IndexRange{INT32_MIN, INT32_MAX}).count(), INT32_MAX) << "no overflow";
    EXPECT_TRUE((IndexRange{3, 5}).contains(3));
    EXPECT_TRUE((IndexRange{3, 5}).contains(5));
    EXPECT_FALSE((IndexRange{3, 5}).contains(6));
    EXPECT_FALSE((IndexRange{5, 3}).contains(4));
}

TEST(GlobalValuesTest, SlotLayoutHelpers)
{
    // The bottom row takes 81 to 83 and the equipment 84 to 90, directly after it, so 81 + 3 + 7
    // gives 91 slots. A slot's index is its part's start plus the slot: bottom slot 2 is 81 + 2 =
    // 83.
    const GoodsSlotLayout goods;
    EXPECT_EQ(goods.storeCount(), 81);
    EXPECT_EQ(goods.bottomCount(), 3);
    EXPECT_EQ(goods.equipCount(), 7);
    EXPECT_EQ(goods.slotCount(), 91);
    EXPECT_TRUE(goods.isStoreIndex(80));
    EXPECT_TRUE(goods.isBottomIndex(81));
    EXPECT_TRUE(goods.isEquipIndex(90));
    EXPECT_FALSE(goods.isEquipIndex(91));
    EXPECT_EQ(goods.bottomSlotToIndex(2), 83);
    EXPECT_EQ(goods.equipSlotToIndex(0), 84);
    EXPECT_EQ(goods.indexToBottomSlot(82), 1);
    EXPECT_EQ(goods.indexToEquipSlot(90), 6);

    MagicSlotLayout magic;
    EXPECT_EQ(magic.bottomCount(), 5);
    EXPECT_EQ(magic.slotCount(), 42);
    EXPECT_TRUE(magic.isBottomIndex(36));
    EXPECT_TRUE(magic.isPracticeIndex(41));
    // Slot 4 at index 40 puts the bottom start at 36; the practice slot at 41 comes last, hence 42
    // slots.
    EXPECT_EQ(magic.bottomSlotToIndex(4), 40);
    EXPECT_EQ(magic.indexToBottomSlot(37), 1);
    magic.hideStartIndex = 5000;
    EXPECT_EQ(magic.slotCount(), 42) << "the hide start does not count";
    magic = MagicSlotLayout::defaults(false, true);
    EXPECT_EQ(magic.slotCount(), 445);

    GoodsSlotLayout huge;
    huge.equipEnd = INT32_MAX;
    EXPECT_EQ(huge.slotCount(), INT32_MAX) << "no overflow";
}

TEST(GlobalValuesTest, AFreshGlobalHoldsTheDefaults)
{
    const Global global;
    EXPECT_EQ(global.spriteTint, 0x00FFFFFFu);
    EXPECT_EQ(global.screenColor, 0xFFFFFFu);
    EXPECT_EQ(global.mainLum, 31);
    EXPECT_EQ(global.playerCharacterIndex, -1);
    EXPECT_TRUE(global.canInput);
    EXPECT_TRUE(global.lumAsBrightness);
    EXPECT_EQ(global.minimumMagicDamage, 10);
    EXPECT_EQ(global.moveScreenProfile, 1);
    // -1 lies outside the league numbers 0 to kLeagueCount - 1 and must yield 0 instead of reading
    // beyond a table.
    EXPECT_EQ(global.relationBetween(0, -1), 0);
    for (std::int32_t league = 0; league < Global::kLeagueCount; ++league) {
        EXPECT_EQ(global.conquer[static_cast<std::size_t>(league)], -1);
        EXPECT_EQ(global.match[static_cast<std::size_t>(league)], -1);
    }
    const Global copy = global;
    EXPECT_TRUE(copy == global);
}

}  // namespace
