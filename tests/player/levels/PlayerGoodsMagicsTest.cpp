// Magics granted by goods: each worn piece is one source, counted in the
// slot's visibility count; the last one taken off hides the magic and the
// first one worn again brings it back.
#include "LevelsFixture.h"

namespace PlayerLevelsTest {
namespace {

// Wears and removes goods that name the same magic and checks how updateEffectiveAttributes
// carries the change into the magic list. The player keeps the counts of the previous sync in
// goodsMagicGrants, and a later sync applies only the difference to HideCount. The first sync,
// while goodsMagicGrantsTaken is false, has no earlier counts and takes the larger of the slot's
// count and the granted one. Messages are checked as well, as they mark the magic vanishing and
// returning.
class PlayerGoodsMagicsTest : public LevelsFixture {
protected:
    void SetUp() override
    {
        LevelsFixture::SetUp();
        startWorld();
        MagicTest::MagicIniText granted;
        granted.init("Name", "Gale");
        writeMagic("gale.ini", granted);
        // Ring and pendant use different parts, so both can be worn at once as two sources of one
        // magic.
        writeGoods("ring.ini", {{"Name", "Ring"}, {"Kind", "1"}, {"Part", "Wrist"}, {"MagicIniWhenUse", "gale.ini"}});
        writeGoods("pendant.ini",
                   {{"Name", "Pendant"}, {"Kind", "1"}, {"Part", "Neck"}, {"MagicIniWhenUse", "gale.ini"}});
    }

    // Looks the slot up afresh at each call and gives null once the magic is hidden, so tests need
    // no slot pointer that outlives a sync.
    MagicSlot* gale() { return magics().findSlotByFile("gale.ini"); }
};

TEST_F(PlayerGoodsMagicsTest, TwoPiecesKeepTheMagicUntilBothAreOff)
{
    put(equipSlot(5), "ring.ini");
    put(equipSlot(1), "pendant.ini");
    player->updateEffectiveAttributes();
    ASSERT_NE(gale(), nullptr);
    EXPECT_EQ(gale()->HideCount, 2);
    EXPECT_EQ(player->goodsMagicGrants, (Player::GoodsMagicCounts{{"gale.ini", 2}}));

    // One of two sources goes: the count drops from 2 to 1, and as the magic stays usable no
    // message is shown.
    takeOff(equipSlot(5));
    player->updateEffectiveAttributes();
    ASSERT_NE(gale(), nullptr);
    EXPECT_EQ(gale()->HideCount, 1);
    EXPECT_TRUE(menus->messages.empty());

    takeOff(equipSlot(1));
    player->updateEffectiveAttributes();
    EXPECT_EQ(gale(), nullptr);
    EXPECT_TRUE(magics().isHiddenMagic("gale.ini"));
    EXPECT_EQ(menus->messages, (std::vector<std::string>{"武功Gale已不可使用"}));

    // The hidden magic comes back with a count of 1, for the ring alone, and not with the 2 it had
    // at first.
    put(equipSlot(5), "ring.ini");
    player->updateEffectiveAttributes();
    ASSERT_NE(gale(), nullptr);
    EXPECT_EQ(gale()->HideCount, 1);
    EXPECT_FALSE(magics().isHiddenMagic("gale.ini"));
    EXPECT_EQ(menus->messages.back(), "武功Gale已可使用");
}

TEST_F(PlayerGoodsMagicsTest, ALearntMagicOutlivesItsGoods)
{
    ASSERT_NE(magics().learnMagic("gale.ini", false, false, false), nullptr);
    // This sync has to come before the ring. Were the ring part of the first one, the larger of 1
    // and 1 would leave the count at 1, and taking the ring off would hide the learnt magic.
    player->updateEffectiveAttributes();  // the first sync: nothing granted
    put(equipSlot(5), "ring.ini");
    player->updateEffectiveAttributes();
    EXPECT_EQ(gale()->HideCount, 2);
    takeOff(equipSlot(5));
    player->updateEffectiveAttributes();
    ASSERT_NE(gale(), nullptr);
    EXPECT_EQ(gale()->HideCount, 1);
}

TEST_F(PlayerGoodsMagicsTest, TheFirstSyncTakesTheLargerOfKnownAndGrantedCounts)
{
    // A loaded list already counts its goods; a first sync must not add them again.
    MagicSlot* slot = magics().learnMagic("gale.ini", false, false, false);
    ASSERT_NE(slot, nullptr);
    // The first sync keeps 3, the larger of 3 and the 2 granted; adding them would give 5.
    slot->HideCount = 3;
    put(equipSlot(5), "ring.ini");
    put(equipSlot(1), "pendant.ini");
    player->updateEffectiveAttributes();
    EXPECT_EQ(gale()->HideCount, 3);

    // Forgets the earlier counts, so the next sync is a first one again: with HideCount set to 1
    // and two pieces worn, it takes 2.
    player->resetGoodsMagicGrants();
    EXPECT_TRUE(player->goodsMagicGrants.empty());
    EXPECT_FALSE(player->goodsMagicGrantsTaken);
    gale()->HideCount = 1;
    player->updateEffectiveAttributes();
    EXPECT_EQ(gale()->HideCount, 2);
    EXPECT_TRUE(player->goodsMagicGrantsTaken);

    // A later sync counts only the change.
    gale()->HideCount = 1;
    // Both pieces were already counted, so the change is 0 and the count of 1 set by hand is left
    // as it is.
    player->updateEffectiveAttributes();
    EXPECT_EQ(gale()->HideCount, 1);
}

TEST_F(PlayerGoodsMagicsTest, AHiddenMagicReturnsOnTheFirstSyncWithTheGrantedCount)
{
    ASSERT_NE(magics().learnMagic("gale.ini", false, false, false), nullptr);
    // A hidden magic's old count plays no part in the first sync: it returns with the 2 granted,
    // and with one message although two pieces bring it back.
    ASSERT_NE(magics().setMagicHidden("gale.ini", true, false, false), nullptr);
    ASSERT_TRUE(magics().isHiddenMagic("gale.ini"));
    put(equipSlot(5), "ring.ini");
    put(equipSlot(1), "pendant.ini");
    player->updateEffectiveAttributes();
    ASSERT_NE(gale(), nullptr);
    EXPECT_EQ(gale()->HideCount, 2);
    EXPECT_EQ(menus->messages, (std::vector<std::string>{"武功Gale已可使用"}));
}

TEST_F(PlayerGoodsMagicsTest, CarriedPiecesThatNeedNoWearingGrantPerPiece)
{
    writeGoods("token.ini", {{"Name", "Token"}, {"Kind", "1"}, {"Part", "Neck"}, {"NoNeedToEquip", "1"},
                             {"MagicIniWhenUse", "gale.ini"}});
    // All three pieces are in one store slot and none is worn, yet each counts as a source.
    put(inventory().storeIndexBegin(), "token.ini", 3);
    player->updateEffectiveAttributes();
    ASSERT_NE(gale(), nullptr);
    EXPECT_EQ(gale()->HideCount, 3);
}

}  // namespace
}  // namespace PlayerLevelsTest
