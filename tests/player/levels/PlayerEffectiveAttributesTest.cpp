// The effective block: worn pieces once, carried pieces that need no
// wearing per piece, the known magics' passives clamped to level 10, the
// equipment flags and the magic replacements.
#include "LevelsFixture.h"

#include "magic/definition/Magic.h"

namespace PlayerLevelsTest {
namespace {

// Places goods and magics straight into the slots, calls updateEffectiveAttributes and checks what
// the player derived from them. As put and takeOff change only the slot, a test must call the
// update itself before it reads a result. One update yields the effective values, the restore
// rates, the equipment flags and the magic replacements together. Tests that update twice show
// that a result follows the current slots and does not pile up on the previous one.
class PlayerEffectiveAttributesTest : public LevelsFixture {
protected:
    void SetUp() override
    {
        LevelsFixture::SetUp();
        startWorld();
        player->LifeMax = 100;
        player->Attack = 10;
        player->Defend = 5;
    }
};

// The expected sums are Attack 10 + 7 = 17, Defend 5 + 3 * 4 + 3 = 20 and LifeMax 100 + 10 * 5 =
// 150. The helm's 100 Defend and the herb's 100 Attack are large so that counting either by
// mistake is plain to see.
TEST_F(PlayerEffectiveAttributesTest, WornPiecesCountOnceAndUnwornOnesPerPieceWhenTheyNeedNoWearing)
{
    writeGoods("sword.ini", {{"Name", "Sword"}, {"Kind", "1"}, {"Part", "Hand"}, {"Attack", "7"}});
    writeGoods("charm.ini", {{"Name", "Charm"}, {"Kind", "1"}, {"Part", "Neck"}, {"NoNeedToEquip", "1"},
                             {"Defend", "3"}, {"LifeMax", "10"}});
    writeGoods("helm.ini", {{"Name", "Helm"}, {"Kind", "1"}, {"Part", "Head"}, {"Defend", "100"}});
    writeGoods("herb.ini", {{"Name", "Herb"}, {"Kind", "0"}, {"NoNeedToEquip", "1"}, {"Attack", "100"}});
    put(equipSlot(4), "sword.ini", 3);  // a stack in a worn slot counts once
    put(inventory().storeIndexBegin(), "charm.ini", 4);
    put(inventory().storeIndexBegin() + 1, "helm.ini", 2);  // carried, not worn
    put(inventory().storeIndexBegin() + 2, "herb.ini", 5);  // no equipment
    // The same charm is both carried and worn: the four carried pieces count four times and the
    // worn one adds once more, five in all.
    put(equipSlot(1), "charm.ini");

    player->updateEffectiveAttributes();
    EXPECT_EQ(player->effective.Attack, 17);
    EXPECT_EQ(player->effective.Defend, 5 + 3 * 4 + 3);
    EXPECT_EQ(player->effective.LifeMax, 100 + 10 * 5);
    EXPECT_EQ(player->Attack, 10);  // the base is never touched

    // Rebuilt whole: taking everything off gives the base again.
    inventory().clearSlots();
    player->updateEffectiveAttributes();
    EXPECT_EQ(player->effective.Attack, 10);
    EXPECT_EQ(player->effective.Defend, 5);
}

TEST_F(PlayerEffectiveAttributesTest, GoodsSumsSaturate)
{
    writeGoods("big.ini", {{"Name", "Big"}, {"Kind", "1"}, {"Part", "Neck"}, {"NoNeedToEquip", "1"},
                           {"Attack", "2000000000"}});
    // Three pieces are worth 6000000000 on top of the base 10, beyond 32 bits, so the sum has to
    // stop at INT32_MAX instead of wrapping.
    put(inventory().storeIndexBegin(), "big.ini", 3);
    player->updateEffectiveAttributes();
    EXPECT_EQ(player->effective.Attack, INT32_MAX);
}

TEST_F(PlayerEffectiveAttributesTest, MagicLevelsClampAtTenAndAddMaximaAttributesAndRestoreRates)
{
    MagicTest::MagicIniText passive;
    passive.init("Name", "Passive");
    // Level 9 gets a very different LifeMax, so reading the wrong level would give 1100 instead of
    // 100 + 40 = 140.
    passive.level(9, "LifeMax", "1000");
    passive.level(10, "LifeMax", "40").level(10, "Attack3", "6").level(10, "Evade", "2");
    passive.level(10, "AddLifeRestorePercent", "5").level(10, "AddManaRestorePercent", "7");
    writeMagic("passive.ini", passive);
    MagicSlot* slot = magics().learnMagic("passive.ini", false, false, false);
    ASSERT_NE(slot, nullptr);
    // Set directly on the slot to get past the highest level that counts; level 12 is read as
    // level 10.
    slot->Level = 12;

    player->updateEffectiveAttributes();
    EXPECT_EQ(player->effective.LifeMax, 140);
    EXPECT_EQ(player->effective.Attack3, 6);
    EXPECT_EQ(player->effective.Evade, 2);
    EXPECT_EQ(player->lifeRestoreRate, 5);
    EXPECT_EQ(player->manaRestoreRate, 7);
    // No thew percentage is written, so its rate stays at 0 while the other two are filled from
    // the same level.
    EXPECT_EQ(player->thewRestoreRate, 0);

    slot->Level = 0;  // an unlearnt level adds nothing
    player->updateEffectiveAttributes();
    EXPECT_EQ(player->effective.LifeMax, 100);
    EXPECT_EQ(player->lifeRestoreRate, 0);
}

TEST_F(PlayerEffectiveAttributesTest, FootNeckAndHandSetTheEquipmentFlags)
{
    // The part is written in capitals here and still sets the running flag, so its spelling in the
    // file need not match the case used elsewhere.
    writeGoods("boots.ini", {{"Name", "Boots"}, {"Kind", "1"}, {"Part", "FOOT"}, {"EffectType", "1"}});
    writeGoods("amulet.ini", {{"Name", "Amulet"}, {"Kind", "1"}, {"Part", "Neck"}, {"EffectType", "1"}});
    writeGoods("blade.ini", {{"Name", "Blade"}, {"Kind", "1"}, {"Part", "Hand"}, {"EffectType", "2"}});
    put(equipSlot(6), "boots.ini");
    put(equipSlot(1), "amulet.ini");
    put(equipSlot(4), "blade.ini");
    player->updateEffectiveAttributes();
    EXPECT_TRUE(player->freeRunning);
    EXPECT_TRUE(player->manaRecoveryEquipment);
    EXPECT_EQ(player->handEffectType, 2);
    EXPECT_EQ(player->handWeaponEffectType, 2);

    // A hand piece's EffectType is not passed on in every case: the blade's 2 reaches
    // handEffectType, while the stick's 4 leaves it at 0.
    writeGoods("stick.ini", {{"Name", "Stick"}, {"Kind", "1"}, {"Part", "Hand"}, {"EffectType", "4"}});
    takeOff(equipSlot(6));
    takeOff(equipSlot(1));
    // The blade must leave the slot before the stick goes in, as both use the hand slot.
    takeOff(equipSlot(4));
    put(equipSlot(4), "stick.ini");
    player->updateEffectiveAttributes();
    EXPECT_FALSE(player->freeRunning);
    EXPECT_FALSE(player->manaRecoveryEquipment);
    EXPECT_EQ(player->handEffectType, 0);
}

// Both cap and shoe replace a.ini. The update comes after all three pieces are in place, and the
// foot piece wins over the head piece, so a.ini maps to c.ini. The body piece names a magic to
// replace but none to use instead, and so makes no entry for d.ini.
TEST_F(PlayerEffectiveAttributesTest, ALaterReplaceMagicOverwritesAnEarlierOne)
{
    writeGoods("cap.ini", {{"Name", "Cap"}, {"Kind", "1"}, {"Part", "Head"}, {"ReplaceMagic", "a.ini"},
                           {"UseReplaceMagic", "b.ini"}});
    writeGoods("shoe.ini", {{"Name", "Shoe"}, {"Kind", "1"}, {"Part", "Foot"}, {"ReplaceMagic", "a.ini"},
                            {"UseReplaceMagic", "c.ini"}});
    writeGoods("half.ini", {{"Name", "Half"}, {"Kind", "1"}, {"Part", "Body"}, {"ReplaceMagic", "d.ini"}});
    put(equipSlot(0), "cap.ini");
    put(equipSlot(6), "shoe.ini");
    put(equipSlot(2), "half.ini");
    player->updateEffectiveAttributes();
    EXPECT_EQ(player->magicReplacements, (std::map<std::string, std::string>{{"a.ini", "c.ini"}}));
}

TEST_F(PlayerEffectiveAttributesTest, TheManaTickRestartsOnlyWhenTheNeckFlagTurnsOn)
{
    writeGoods("amulet.ini", {{"Name", "Amulet"}, {"Kind", "1"}, {"Part", "Neck"}, {"EffectType", "1"}});
    // A start value of 5, far from the clock's 9000, tells an untouched tick from a restarted one.
    player->manaTickTime = 5;
    player->setTime(9000);
    player->updateEffectiveAttributes();
    EXPECT_EQ(player->manaTickTime, 5u);

    put(equipSlot(1), "amulet.ini");
    player->updateEffectiveAttributes();
    EXPECT_EQ(player->manaTickTime, 9000u);
    // The amulet is still worn, so the flag was on before this update and the tick keeps 9000.
    // Restarting it on each update would push the next mana tick back whenever the attributes are
    // rebuilt.
    player->setTime(9500);
    player->updateEffectiveAttributes();
    EXPECT_EQ(player->manaTickTime, 9000u);
}

}  // namespace
}  // namespace PlayerLevelsTest
