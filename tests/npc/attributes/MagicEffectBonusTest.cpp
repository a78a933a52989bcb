// The bonus equipment gives the values of the character's magics: by magic
// name, by magic type, or for every magic.
#include "../../player/GoodsFixtures.h"
#include "SaveFolderFixture.h"

#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using GoodsFixtures::goodsFromKeys;

// Checks how a character gathers magic bonuses from goods and applies them to a value. Goods
// arrive through recomputeEquipmentBonus, from the worn slots, or through addMagicEffectBonus with
// a count, and are stored by name, by type or in the base pair. applyMagicEffectBonus adds the
// base pair to the first entry that matches, name before type, then raises the value by the summed
// percent and adds the summed amount.
Magic magicNamed(const std::string& name, const std::string& type = "")
{
    Magic magic;
    magic.Name = name;
    magic.Type = type;
    return magic;
}

// Numbers are passed as text because goods are read from keys. With name and type both left empty
// the bonus goes to the base pair and holds for every magic.
Goods bonusGoods(const std::string& percent, const std::string& amount, const std::string& name = "",
                 const std::string& type = "")
{
    return goodsFromKeys({{"Kind", "1"},
                          {"AddMagicEffectPercent", percent},
                          {"AddMagicEffectAmount", amount},
                          {"AddMagicEffectName", name},
                          {"AddMagicEffectType", type}});
}

// The test here reads its goods from a file by name, so it needs the folder fixture; the other
// tests build theirs in memory.
class MagicEffectBonusFileTest : public TestSupport::SaveFolderFixture {};

TEST_F(MagicEffectBonusFileTest, TwoWornGoodsForTheMagicAddUp)
{
    const std::string text = GoodsFixtures::goodsFileText(
        {{"Kind", "1"}, {"AddMagicEffectPercent", "10"}, {"AddMagicEffectName", "Fire Ball"}});
    writePack("ini/goods/charm.ini", text);
    auto npc = std::make_shared<NPC>();
    npc->CanEquip = 1;
    // The same file in two slots counts twice: 10 + 10 = 20 %, so 100 becomes 120.
    npc->NeckEquip = "charm.ini";
    npc->WristEquip = "charm.ini";
    npc->recomputeEquipmentBonus(false);
    EXPECT_EQ(npc->applyMagicEffectBonus(magicNamed("Fire Ball"), 100), 120);
    EXPECT_EQ(npc->applyMagicEffectBonus(magicNamed("Ice"), 100), 100);
}

TEST(MagicEffectBonusTest, PercentRaisesOnlyThenAmountAdds)
{
    struct Case {
        std::string name;
        std::int32_t basePercent;
        std::int32_t baseAmount;
        std::int32_t value;
        std::int32_t expected;
    };
    // Worked rows: 100 + 50 % + 7 = 157; 33 % of -10 is -3.3, cut to -3, giving -13; 2000000000 +
    // 50 % is 3000000000, beyond INT_MAX, so it stops there.
    const std::vector<Case> cases = {
        {"a negative percent never lowers", -50, 0, 100, 100},
        {"no bonus", 0, 0, 100, 100},
        {"amount after the percent", 50, 7, 100, 157},
        {"a negative amount still subtracts", -50, -30, 100, 70},
        {"truncation toward zero", 33, 0, -10, -13},
        {"saturates above", 50, 0, 2000000000, INT_MAX},
        {"saturates below", 50, 0, -2000000000, INT_MIN},
        {"amount saturates", 0, INT_MAX, 10, INT_MAX},
        {"huge percent in 64 bits", INT_MAX, 0, 1000, INT_MAX},
    };
    for (const Case& row : cases) {
        auto npc = std::make_shared<NPC>();
        // Set directly, without goods. The base pair applies to every magic, so the name passed
        // below does not matter.
        npc->baseMagicEffectPercent = row.basePercent;
        npc->baseMagicEffectAmount = row.baseAmount;
        EXPECT_EQ(npc->applyMagicEffectBonus(magicNamed("m"), row.value), row.expected) << row.name;
    }
}

TEST(MagicEffectBonusTest, ByNameHidesByTypeWhichNeedsAType)
{
    auto npc = std::make_shared<NPC>();
    npc->addMagicEffectBonus(bonusGoods("10", "1", "Fire Ball", "fire"), 1);
    npc->addMagicEffectBonus(bonusGoods("50", "2", "", "fire"), 1);
    npc->addMagicEffectBonus(bonusGoods("100", "3"), 1);
    ASSERT_EQ(npc->magicEffectBonusByName.size(), 1u) << "a name wins over the type of the same goods";
    ASSERT_EQ(npc->magicEffectBonusByType.size(), 1u);

    // base 100 % / 3, then the first entry found.
    EXPECT_EQ(npc->applyMagicEffectBonus(magicNamed("Fire Ball", "fire"), 100), 100 + 110 + 4);
    // No entry has this name, so the type's applies: 100 + 50 = 150 % and 3 + 2 = 5.
    EXPECT_EQ(npc->applyMagicEffectBonus(magicNamed("Flame", "fire"), 100), 100 + 150 + 5);
    EXPECT_EQ(npc->applyMagicEffectBonus(magicNamed("Flame", "ice"), 100), 100 + 100 + 3);

    // Planted under the empty key: if it were looked up, the result would be 100 + 1100 + 1003 =
    // 2203 instead of 203.
    npc->magicEffectBonusByType[""] = {1000, 1000};
    EXPECT_EQ(npc->applyMagicEffectBonus(magicNamed("Flame"), 100), 203) << "an empty Type looks nothing up";
}

TEST(MagicEffectBonusTest, CountMultipliesAndSaturates)
{
    auto npc = std::make_shared<NPC>();
    npc->addMagicEffectBonus(bonusGoods("10", "-5", "Fire Ball"), 3);
    EXPECT_EQ(npc->magicEffectBonusByName["Fire Ball"].percent, 30);
    EXPECT_EQ(npc->magicEffectBonusByName["Fire Ball"].amount, -15);

    // Three times 1000000000 does not fit in 32 bits, so both products stop at the limit instead
    // of wrapping round.
    npc->addMagicEffectBonus(bonusGoods("1000000000", "-1000000000", "", "fire"), 3);
    EXPECT_EQ(npc->magicEffectBonusByType["fire"].percent, INT_MAX);
    EXPECT_EQ(npc->magicEffectBonusByType["fire"].amount, INT_MIN);

    npc->addMagicEffectBonus(bonusGoods("10", "10"), 0);
    // A negative count adds nothing and does not take a bonus away either.
    npc->addMagicEffectBonus(bonusGoods("10", "10"), -1);
    EXPECT_EQ(npc->baseMagicEffectPercent, 0);
    EXPECT_EQ(npc->baseMagicEffectAmount, 0);
}

}  // namespace
