// The equipment bonus rebuilt from goods files in a temporary pack, the
// effects goods give beside it, and the pools following a changed maximum.
#include "../../player/GoodsFixtures.h"
#include "SaveFolderFixture.h"

#include "npc/attributes/EquipmentSlots.h"
#include "npc/core/NPC.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using GoodsFixtures::goodsFileText;
using GoodsFixtures::Keys;

// Slot numbers follow the order of the field list in `wear` and the part names in
// EquipmentSlotTest. Neck, back and wrist are written as 1, 3 and 5 in the tests.
constexpr std::int32_t kHead = 0;
constexpr std::int32_t kBody = 2;
constexpr std::int32_t kHand = 4;
constexpr std::int32_t kFoot = 6;

// A character whose partner character index is set by the test.
class IndexedEquipmentNpc : public NPC {
public:
    std::int32_t partnerCharacterIndex() const override { return index; }
    // Stays at -1 unless a test changes it; CharacterThatMayNotEquipGetsNothing sets 2 to make the
    // character a partner.
    std::int32_t index = -1;
};

// Gives each test a temporary pack for goods files and a character that may equip, with 20 of its
// 100 life missing. That gap lets the tests tell a pool that keeps its missing amount from one
// that is merely capped.
class NPCEquipmentTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        npc = std::make_shared<IndexedEquipmentNpc>();
        npc->CanEquip = 1;
        npc->LifeMax = 100;
        npc->Life = 80;
    }

    // An equipment goods file with `keys` after "Kind=1".
    void writeEquipment(std::string_view name, Keys keys) const
    {
        // `keys` is a copy, so the caller's list stays as it was.
        keys.insert(keys.begin(), {"Kind", "1"});
        writeGoods(name, keys);
    }
    // Writes the keys as given, without a Kind of its own, for goods that are not equipment.
    void writeGoods(std::string_view name, const Keys& keys) const
    {
        writePack("ini/goods/" + std::string(name), goodsFileText(keys));
    }
    // Puts names into slots without rebuilding, as the attribute reader does.
    void wear(std::int32_t slot, const std::string& name) const
    {
        // The pointers stand in slot order, so `slot` must be 0 to 6; nothing checks it here. The
        // pools and the bonus stay as they are until the test calls recomputeEquipmentBonus.
        const std::vector<std::string*> fields = {&npc->HeadEquip, &npc->NeckEquip,  &npc->BodyEquip, &npc->BackEquip,
                                                  &npc->HandEquip, &npc->WristEquip, &npc->FootEquip};
        *fields[static_cast<std::size_t>(slot)] = name;
    }

    std::shared_ptr<IndexedEquipmentNpc> npc;
};

// Names each total by hand, so a field added to EquipmentBonus goes unnoticed until it is listed
// here too.
bool isZero(const EquipmentBonus& bonus)
{
    return bonus.LifeMax == 0 && bonus.ThewMax == 0 && bonus.ManaMax == 0 && bonus.Attack == 0 &&
           bonus.Attack2 == 0 && bonus.Attack3 == 0 && bonus.Defend == 0 && bonus.Defend2 == 0 &&
           bonus.Defend3 == 0 && bonus.Evade == 0;
}

// Letter case is ignored, but the name must otherwise match exactly: "HAND" is slot 4, while "
// hand", "hands" and the empty name give -1.
TEST(EquipmentSlotTest, PartNamesLowerCasedButNotTrimmed)
{
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"head", 0}, {"neck", 1}, {"body", 2}, {"back", 3}, {"hand", 4}, {"wrist", 5}, {"foot", 6},
        {"HAND", 4}, {"Wrist", 5}, {" hand", -1}, {"hand ", -1}, {"feet", -1}, {"", -1}, {"hands", -1},
    };
    for (const auto& [name, slot] : cases)
        EXPECT_EQ(equipSlotFromPartName(name), slot) << "\"" << name << "\"";
}

// Goods worn in two slots count twice. With the cap on the head and the ring on body and foot,
// attack is 100 + 4 + 4 = 108 and evade is -20 + 10 + 10 = 0.
TEST_F(NPCEquipmentTest, EveryTotalSumsOverTheWornGoods)
{
    writeEquipment("ring.ini", {{"LifeMax", "1"}, {"ThewMax", "2"}, {"ManaMax", "3"}, {"Attack", "4"},
                                {"Attack2", "5"}, {"Attack3", "6"}, {"Defend", "7"}, {"Defend2", "8"},
                                {"Defend3", "9"}, {"Evade", "10"}, {"Life", "500"}, {"Thew", "500"},
                                {"Mana", "500"}});
    writeEquipment("cap.ini", {{"Attack", "100"}, {"Evade", "-20"}});
    wear(kHead, "cap.ini");
    wear(kBody, "ring.ini");
    wear(kFoot, "ring.ini");
    npc->recomputeEquipmentBonus(false);
    const EquipmentBonus& b = npc->equipmentBonus;
    EXPECT_EQ(b.LifeMax, 2);
    EXPECT_EQ(b.ThewMax, 4);
    EXPECT_EQ(b.ManaMax, 6);
    EXPECT_EQ(b.Attack, 108);
    EXPECT_EQ(b.Attack2, 10);
    EXPECT_EQ(b.Attack3, 12);
    EXPECT_EQ(b.Defend, 14);
    EXPECT_EQ(b.Defend2, 16);
    EXPECT_EQ(b.Defend3, 18);
    EXPECT_EQ(b.Evade, 0);
    EXPECT_EQ(npc->Life, 80) << "the goods' Life does not take part";

    writeEquipment("huge.ini", {{"Attack", "2147483647"}, {"Defend", "-2147483648"}});
    wear(kHead, "huge.ini");
    wear(kBody, "huge.ini");
    // Without the ring nothing of the opposite sign is added after the two huge goods, so defend
    // ends at INT_MIN whether it saturates at each step or at the end.
    wear(kFoot, "");
    npc->recomputeEquipmentBonus(false);
    EXPECT_EQ(npc->equipmentBonus.Attack, INT_MAX);
    EXPECT_EQ(npc->equipmentBonus.Defend, INT_MIN);
}

TEST_F(NPCEquipmentTest, CharacterThatMayNotEquipGetsNothing)
{
    // Worn, this would lower the life maximum from 100 to 40, so an unwanted bonus would also show
    // in the character's life of 80.
    writeEquipment("plate.ini", {{"LifeMax", "-60"}, {"Attack", "10"}, {"FlyIni", "fly.ini"}, {"ChangeMoveSpeedPercent", "5"}});
    wear(kBody, "plate.ini");
    npc->CanEquip = 0;
    npc->Life = 80;
    npc->equipmentMoveSpeedPercent = 33;  // stale, from an earlier rebuild
    npc->recomputeEquipmentBonus(false);
    EXPECT_TRUE(isZero(npc->equipmentBonus));
    EXPECT_TRUE(npc->equipmentFlyMagics.empty());
    EXPECT_EQ(npc->equipmentMoveSpeedPercent, 0);
    EXPECT_EQ(npc->Life, 80) << "the pools are not lowered to the unchanged maximum";

    npc->index = 2;  // a partner without its record still may not
    npc->recomputeEquipmentBonus(false);
    EXPECT_TRUE(isZero(npc->equipmentBonus));
    // CanEquip is still 0: a partner's record alone lets the goods count. The maximum falls to 100
    // - 60 = 40 and life is cut from 80 to 40.
    npc->partnerRecordExists = true;
    npc->recomputeEquipmentBonus(false);
    EXPECT_EQ(npc->equipmentBonus.Attack, 10);
    EXPECT_EQ(npc->Life, 40) << "a partner with its record wears it, and the pool is lowered";
}

TEST_F(NPCEquipmentTest, OnlyLoadableEquipmentCounts)
{
    writeGoods("herb.ini", {{"Kind", "0"}, {"Attack", "10"}, {"FlyIni", "a.ini"}});
    writeGoods("other.ini", {{"Kind", "2"}, {"Attack", "20"}, {"FlyIni", "b.ini"}});
    writeEquipment("blade.ini", {{"Attack", "5"}});
    wear(kHead, "herb.ini");
    wear(kBody, "other.ini");
    wear(kHand, "missing.ini");
    // The one valid piece sits in the last slot, so the rebuild must pass over the wrong kinds and
    // the missing file and carry on to reach its 5.
    wear(kFoot, "blade.ini");
    const std::string log = capturedLog([&] { npc->recomputeEquipmentBonus(false); });
    EXPECT_EQ(npc->equipmentBonus.Attack, 5);
    EXPECT_TRUE(npc->equipmentFlyMagics.empty());
    EXPECT_NE(log.find("missing.ini"), std::string::npos) << "the goods reader reports the missing file";
}

TEST_F(NPCEquipmentTest, HandEffectTypeOnlyFromAHandPart)
{
    struct Case {
        std::string part;
        std::string effectType;
        std::int32_t expected;
    };
    // Only 1 to 3 on a part that reads "hand" in any letter case are kept; every other pair gives
    // 0.
    const std::vector<Case> cases = {
        {"hand", "1", 1}, {"HAND", "3", 3}, {"Hand", "2", 2}, {"hand", "4", 0},
        {"hand", "0", 0}, {"head", "2", 0}, {"hands", "2", 0}, {"hand", "-1", 0},
    };
    for (const Case& row : cases) {
        writeEquipment("weapon.ini", {{"Part", row.part}, {"EffectType", row.effectType}});
        wear(kHead, "weapon.ini");  // the slot it is worn in does not matter
        // No row expects 9, so the rebuild must write the field even when the result is 0.
        npc->handWeaponEffectType = 9;
        npc->recomputeEquipmentBonus(false);
        EXPECT_EQ(npc->handWeaponEffectType, row.expected) << row.part << " " << row.effectType;
    }
}

// The gap to the maximum stays at 20 while the maximum moves: 80 of 100 becomes 130 of 150, and
// taking the amulet off brings back 80 of 100.
TEST_F(NPCEquipmentTest, SetEquipmentKeepsTheMissingAmount)
{
    writeEquipment("amulet.ini", {{"LifeMax", "50"}});
    EXPECT_TRUE(npc->setEquipment(1, "amulet.ini"));
    EXPECT_EQ(npc->equipmentInSlot(1), "amulet.ini");
    EXPECT_EQ(npc->NeckEquip, "amulet.ini");
    EXPECT_EQ(npc->lifeMax(), 150);
    EXPECT_EQ(npc->Life, 130);

    EXPECT_TRUE(npc->setEquipment(1, ""));
    EXPECT_EQ(npc->lifeMax(), 100);
    EXPECT_EQ(npc->Life, 80);

    // Slot numbers outside 0 to 6 are refused, and neither the worn goods nor the maximum changes.
    for (const std::int32_t slot : {7, -1, INT_MAX}) {
        EXPECT_FALSE(npc->setEquipment(slot, "amulet.ini")) << slot;
        EXPECT_EQ(npc->equipmentInSlot(slot), "") << slot;
    }
    EXPECT_EQ(npc->lifeMax(), 100);
    EXPECT_EQ(npc->NeckEquip, "");
}

// Unlike setEquipment, a direct rebuild does not raise a pool with its maximum: life stays at 80
// when the maximum grows to 150. It only cuts a pool that exceeds its new maximum.
TEST_F(NPCEquipmentTest, ReaderPathOnlyLowersPools)
{
    writeEquipment("amulet.ini", {{"LifeMax", "50"}});
    writeEquipment("curse.ini", {{"ThewMax", "-30"}, {"ManaMax", "-20"}});
    wear(1, "amulet.ini");
    npc->recomputeEquipmentBonus(false);
    EXPECT_EQ(npc->Life, 80);
    EXPECT_EQ(npc->lifeMax(), 150);

    // The expected 70 and the maximum of 80 rest on ThewMax and ManaMax being 100 before the
    // curse; the fixture does not set them.
    npc->Thew = 100;
    npc->Mana = 60;
    wear(3, "curse.ini");
    npc->recomputeEquipmentBonus(false);
    EXPECT_EQ(npc->Thew, 70);
    EXPECT_EQ(npc->Mana, 60) << "below its new maximum of 80";
    EXPECT_EQ(npc->Life, 80);
}

TEST_F(NPCEquipmentTest, AdjustPoolsKeepsTheMissingAmountWithinZeroAndTheMaximum)
{
    npc->ThewMax = 150;
    npc->Thew = 90;
    npc->ManaMax = 50;
    npc->Mana = 100;
    npc->LifeMax = -10;
    npc->Life = 200;
    // The arguments are the old maximums of life, thew and mana, in that order; the new ones are
    // read from the character. Thew becomes 90 + (150 - 100) = 140 and mana 100 + (50 - 100) = 50.
    npc->adjustPoolsToMaximums(100, 100, 100);
    EXPECT_EQ(npc->Thew, 140) << "missing 10 before, missing 10 after";
    EXPECT_EQ(npc->Mana, 50);
    EXPECT_EQ(npc->Life, 0) << "a negative maximum counts as 0";

    npc->LifeMax = 100;
    npc->Life = 10;
    // Life would be 10 + (100 - 200) = -90. The other two arguments equal the current maximums, so
    // thew and mana do not move.
    npc->adjustPoolsToMaximums(200, 150, 50);
    EXPECT_EQ(npc->Life, 0) << "a loss below zero stops at 0";

    npc->LifeMax = INT_MAX;
    npc->Life = INT_MAX - 1;
    // INT_MAX less INT_MIN does not fit in 32 bits, so the difference must be formed wider before
    // the result is capped at the maximum.
    npc->adjustPoolsToMaximums(INT_MIN, 150, 50);
    EXPECT_EQ(npc->Life, INT_MAX) << "formed in 64 bits";
}

TEST_F(NPCEquipmentTest, EffectsBesideTheTotals)
{
    writeEquipment("boots.ini", {{"ChangeMoveSpeedPercent", "2000000000"}, {"FlyIni", "c.ini"},
                                 {"SpecialEffect", "1"}, {"SpecialEffectValue", "25"}});
    writeEquipment("helm.ini", {{"ChangeMoveSpeedPercent", "2000000000"}, {"FlyIni", "a.ini"},
                                {"SpecialEffect", "1"}, {"SpecialEffectValue", "5"}});
    writeEquipment("glove.ini", {{"FlyIni2", "x.ini"}, {"SpecialEffect", "2"}, {"SpecialEffectValue", "90"}});
    writeEquipment("ring.ini", {{"FlyIni", "b.ini"}, {"FlyIni2", "y.ini"}});
    // The lists come out in slot order, not in the order the files were written. The regeneration
    // rate is the value over 100, taken from the later slot: 25 on the foot beats 5 on the head.
    // The glove's 90 has another SpecialEffect and is passed over. Two speeds of 2000000000 exceed
    // INT_MAX and saturate.
    wear(kHead, "helm.ini");
    wear(kHand, "glove.ini");
    wear(5, "ring.ini");
    wear(kFoot, "boots.ini");
    npc->recomputeEquipmentBonus(false);
    EXPECT_EQ(npc->equipmentMoveSpeedPercent, INT_MAX);
    EXPECT_FLOAT_EQ(npc->lifeRegenRate, 0.25f) << "the last goods with SpecialEffect 1 wins";
    EXPECT_EQ(npc->equipmentFlyMagics, (std::vector<std::string>{"a.ini", "b.ini", "c.ini"}));
    EXPECT_EQ(npc->equipmentFlyMagics2, (std::vector<std::string>{"x.ini", "y.ini"}));

    // Everything is rebuilt from nothing: with both speed goods and both regeneration goods gone,
    // the speed and the rate return to 0 and the ring's magic is left alone in its list.
    wear(kFoot, "");
    wear(kHead, "");
    npc->recomputeEquipmentBonus(false);
    EXPECT_EQ(npc->equipmentMoveSpeedPercent, 0);
    EXPECT_EQ(npc->lifeRegenRate, 0.0f);
    EXPECT_EQ(npc->equipmentFlyMagics, (std::vector<std::string>{"b.ini"}));
}

TEST_F(NPCEquipmentTest, GoodsEffectsCountTimes)
{
    const Goods goods = GoodsFixtures::goodsFromKeys(
        {{"Kind", "1"}, {"ChangeMoveSpeedPercent", "-1000000000"}, {"FlyIni", "f.ini"}, {"AddMagicEffectPercent", "4"}});
    // A count of zero or less adds nothing.
    npc->addGoodsEffects(goods, "g.ini", 0);
    npc->addGoodsEffects(goods, "g.ini", -2);
    EXPECT_EQ(npc->equipmentMoveSpeedPercent, 0);
    EXPECT_TRUE(npc->equipmentFlyMagics.empty());

    // The numbers are multiplied by the count: 4 * 3 = 12, and -1000000000 * 3 saturates at
    // INT_MIN.
    npc->addGoodsEffects(goods, "g.ini", 3);
    EXPECT_EQ(npc->equipmentMoveSpeedPercent, INT_MIN);
    EXPECT_EQ(npc->baseMagicEffectPercent, 12);
    EXPECT_EQ(npc->equipmentFlyMagics, (std::vector<std::string>{"f.ini"})) << "the lists take a goods once";
}

}  // namespace
