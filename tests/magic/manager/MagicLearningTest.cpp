/*
 * Follows a magic from learnMagic into a slot and on to its side effects: the notice, the
 * attribute and menu refreshes, and the talent bonus to the player's JumpRadius. Learning first
 * looks for a held copy, then for a free slot in the range that suits an ordinary magic or a
 * talent, and loads the file for that slot. The two startTalentWorld flags matter throughout: the
 * first turns the talent feature on, the second gives the layout a talent range.
 */
#include "LearningFixture.h"

#include <climits>

namespace MagicTest {
namespace {

using MagicLearningTest = LearningFixture;

TEST_F(MagicLearningTest, AHeldMagicInAnyCaseReturnsItsSlotWithoutNotice)
{
    startTalentWorld(false, false);
    writeNamed("sword.ini", "Sword");
    MagicManager& magics = playerMagics();
    // The two middle flags, when both set, bring the notice and the attribute refresh; the last
    // one asks for a talent.
    MagicSlot* learned = magics.learnMagic("sword.ini", true, true, false);
    ASSERT_NE(learned, nullptr);
    // A marker value: a repeated learning that rebuilt the slot would put Exp back to 0.
    learned->Exp = 7;
    menus->forget();
    EXPECT_EQ(magics.learnMagic("SWORD.INI", true, true, false), learned);
    EXPECT_EQ(learned->Exp, 7);
    EXPECT_TRUE(menus->messages.empty());
    EXPECT_EQ(magics.learnMagic("", true, true, false), nullptr);
}

TEST_F(MagicLearningTest, FreeSlotsAreThePageThenTheBottomBarNeverPractice)
{
    writeNamed("new.ini", "New");
    MagicManager magics;
    Builder build(magics);
    MagicSlot* first = magics.learnMagic("new.ini", false, false, false);
    EXPECT_EQ(indexIn(magics.activeSlots, first), 0);
    EXPECT_EQ(first->Level, 1);
    EXPECT_EQ(first->Exp, 0);
    // A new slot starts with HideCount 1 and LastIndexWhenHide 0, so neither field shows that a
    // magic was ever hidden.
    EXPECT_EQ(first->HideCount, 1);
    EXPECT_EQ(first->LastIndexWhenHide, 0);
    EXPECT_EQ(first->cooldownMs, 0u);
    EXPECT_EQ(first->IniFile, "new.ini");

    // Slot 0 still holds new.ini. It has to go, or the next learnMagic would return that held copy
    // instead of looking for a free slot.
    magics.activeSlots[0].clear();
    for (std::size_t i = 0; i <= 35; ++i)
        build.active(i, "page" + std::to_string(i) + ".ini");
    EXPECT_EQ(magics.findFreeSlotIndex(false), 36);
    EXPECT_EQ(indexIn(magics.activeSlots, magics.learnMagic("new.ini", false, false, false)), 36);
    for (std::size_t i = 37; i <= 40; ++i)
        build.active(i, "bar" + std::to_string(i) + ".ini");
    // The same trap again: new.ini now sits in 36, so it is swapped for another file. Otherwise
    // the last learnMagic would find it and return a slot rather than null.
    magics.activeSlots[36].clear();
    build.active(36, "bar36.ini");
    EXPECT_EQ(magics.findFreeSlotIndex(false), -1);
    EXPECT_EQ(magics.learnMagic("new.ini", false, false, false), nullptr);
    // The practice slot 41 is still empty, yet the list counted as full: learning must not fall
    // back on it.
    EXPECT_TRUE(magics.activeSlots[41].isEmpty());
}

TEST_F(MagicLearningTest, ATalentGetsItsOwnSlotBesideAnOrdinaryCopy)
{
    startTalentWorld(true, true);
    writeNamed("wind.ini", "Wind");
    MagicManager& magics = playerMagics();
    ASSERT_EQ(magics.slotCount(), 445);
    Builder(magics).active(3, magics.makeSlotMagic("wind.ini", "test"));
    // The talent search starts at 415, although slots 0 to 2 on the page are free as well.
    EXPECT_EQ(magics.findFreeSlotIndex(true), 415);

    // The copy in page slot 3 must not count as already held here, since a talent is looked up
    // among the talent slots.
    MagicSlot* talent = magics.learnMagic("wind.ini", true, true, true);
    EXPECT_EQ(indexIn(magics.activeSlots, talent), 415);
    EXPECT_EQ(menus->messages, std::vector<std::string>{"学会了Wind！"});
    // The second time the talent copy is the one found.
    EXPECT_EQ(magics.learnMagic("Wind.ini", true, true, true), talent);
    // An ordinary learning finds the page copy.
    EXPECT_EQ(indexIn(magics.activeSlots, magics.learnMagic("wind.ini", true, true, false)), 3);
}

TEST_F(MagicLearningTest, TalentsWithoutARange)
{
    writeNamed("wind.ini", "Wind");
    // The profile wants talent slots but the layout has none: refused.
    startTalentWorld(true, false);
    // Slot 0 is free, but the talent must not slip into the page when its own range is missing;
    // the call logs and returns null instead.
    std::string log = capturedLog([&] { EXPECT_EQ(playerMagics().learnMagic("wind.ini", true, true, true), nullptr); });
    EXPECT_EQ(managerLines(log), std::vector<std::string>{"MagicManager: unavailable talent slots for wind.ini"});
    EXPECT_TRUE(playerMagics().activeSlots[0].isEmpty());

    // Without the feature a talent is an ordinary magic.
    startTalentWorld(false, false);
    EXPECT_EQ(indexIn(playerMagics().activeSlots, playerMagics().learnMagic("wind.ini", true, true, true)), 0);
}

TEST_F(MagicLearningTest, AnUnloadableFileLeavesTheSlotFree)
{
    startTalentWorld(false, false);
    const std::string log =
        capturedLog([&] { EXPECT_EQ(playerMagics().learnMagic("missing.ini", true, true, false), nullptr); });
    EXPECT_EQ(managerLines(log),
              std::vector<std::string>{"MagicManager: skip unavailable Magic missing.ini from runtime add"});
    // The load fails after a free slot has been chosen, so nothing may be written to the slot
    // before the definition exists.
    EXPECT_TRUE(playerMagics().activeSlots[0].isEmpty());
    EXPECT_TRUE(menus->messages.empty());
    // A name leaving the magic folder reads nothing outside it.
    writePack("x.ini", "[Init]\r\nName=Outside\r\n");
    capturedLog([&] { EXPECT_EQ(playerMagics().learnMagic("..\\..\\x.ini", true, true, false), nullptr); });
    EXPECT_TRUE(playerMagics().activeSlots[0].isEmpty());
}

TEST_F(MagicLearningTest, RefreshesAndNotice)
{
    startTalentWorld(false, false);
    writeNamed("a.ini", "Alpha");
    writeNamed("b.ini", "Beta");
    MagicManager& magics = playerMagics();
    magics.learnMagic("a.ini", true, true, false);
    EXPECT_EQ(menus->messages, std::vector<std::string>{"学会了Alpha！"});
    EXPECT_EQ(player->attributeRefreshes, 1);
    // Slot 0 is on the magic page: only its window is refreshed.
    EXPECT_EQ(menus->count("magic"), 1);
    EXPECT_EQ(menus->count("bottom"), 0);
    EXPECT_EQ(menus->count("practice"), 0);
    EXPECT_EQ(menus->count("equip"), 1);

    // While a replacement runs every magic window is refreshed.
    Builder(magics).activateReplacement("key");
    menus->forget();
    magics.learnMagic("b.ini", false, false, false);
    EXPECT_TRUE(menus->messages.empty());
    // Both middle flags are off, so the notice and the attribute count stay as they were; the
    // windows are refreshed regardless.
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_EQ(menus->count("magic"), 1);
    EXPECT_EQ(menus->count("bottom"), 1);
    EXPECT_EQ(menus->count("practice"), 1);
    // It went into the own list, which the replacement stashed.
    EXPECT_TRUE(magics.stashedPrimarySlots[1].isUsable());
    // Alpha holds slot 0 of the stashed list, so Beta takes slot 1 there. findSlotByFile searches
    // the own list and therefore still finds it.
    EXPECT_TRUE(magics.activeSlots[1].isEmpty());
    EXPECT_NE(magics.findSlotByFile("b.ini"), nullptr);
}

TEST_F(MagicLearningTest, LearningWrappers)
{
    startTalentWorld(false, false);
    writeNamed("a.ini", "Alpha");
    writeNamed("b.ini", "Beta");
    MagicManager& magics = playerMagics();
    EXPECT_NE(magics.learnLevelMagic("a.ini"), nullptr);
    EXPECT_EQ(menus->messages, std::vector<std::string>{"学会了Alpha！"});
    EXPECT_EQ(player->attributeRefreshes, 1);
    // The flags true and false here add a second notice but leave the attribute count at 1,
    // whereas learnLevelMagic did both.
    EXPECT_NE(magics.learnGrantedMagic("b.ini", true, false), nullptr);
    EXPECT_EQ(menus->messages.size(), 2u);
    EXPECT_EQ(player->attributeRefreshes, 1);
}

// ---- Talent bonus ----

TEST_F(MagicLearningTest, TalentBonusAtLearningAndAtEachLevel)
{
    startTalentWorld(true, true);
    // Level 2 is reached at 10 experience, and the list gives the bonus per level: 2 for level 1
    // and 3 for level 2. Starting from 5, learning makes 7 and levelling makes 10.
    writeNamed("leap.ini", "Leap", 10, {2, 3});
    MagicManager& magics = playerMagics();
    player->JumpRadius = 5;
    MagicSlot* slot = magics.learnMagic("leap.ini", false, false, true);
    ASSERT_EQ(indexIn(magics.activeSlots, slot), 415);
    EXPECT_EQ(player->JumpRadius, 7);
    magics.addMagicExperience("leap.ini", 10);
    EXPECT_EQ(slot->Level, 2);
    EXPECT_EQ(player->JumpRadius, 10);

    // Never taken back: not by hiding, not by removing.
    magics.setMagicHidden("leap.ini", true, false, true);
    magics.setMagicHidden("leap.ini", false, false, true);
    magics.removeMagic("leap.ini");
    EXPECT_EQ(player->JumpRadius, 10);
}

TEST_F(MagicLearningTest, TalentBonusOnlyForTalentRecords)
{
    startTalentWorld(true, true);
    writeNamed("leap.ini", "Leap", 10, {2, 3});
    MagicManager& magics = playerMagics();
    // An ordinary slot gives nothing, at learning or levelling.
    magics.learnMagic("leap.ini", false, false, false);
    magics.addMagicExperience("leap.ini", 10);
    EXPECT_EQ(player->JumpRadius, 0);

    // A hidden record from the talent range counts; one from elsewhere not.
    Builder build(magics);
    // The last argument is the index the record was hidden from. 420 lies in the talent range, so
    // going from level 1 to 2 adds the level 2 bonus and JumpRadius becomes 0 + 3 = 3. The record
    // hidden from page slot 4 adds nothing.
    MagicSlot& fromTalent = build.hidden(0, magics.makeSlotMagic("leap.ini", "test"), 420);
    fromTalent.Exp = 10;
    magics.levelUpSlot(fromTalent, 10);
    EXPECT_EQ(player->JumpRadius, 3);
    MagicSlot& fromPage = build.hidden(1, magics.makeSlotMagic("leap.ini", "test"), 4);
    fromPage.Exp = 10;
    magics.levelUpSlot(fromPage, 10);
    EXPECT_EQ(player->JumpRadius, 3);

    // Another character's list never raises the player.
    MagicManager partner;
    // This manager takes its layout from the running world, so the talent does land in 415. What
    // withholds the bonus is that the list is not the player's.
    partner.learnMagic("leap.ini", false, false, true);
    EXPECT_EQ(indexIn(partner.activeSlots, partner.findSlotByFile("leap.ini")), 415);
    EXPECT_EQ(player->JumpRadius, 3);
}

TEST_F(MagicLearningTest, TalentBonusSaturates)
{
    startTalentWorld(true, true);
    writeNamed("leap.ini", "Leap", 0, {2});
    // Adding the bonus of 2 would pass INT_MAX, and signed overflow is undefined behaviour, so the
    // sum has to stop at the limit.
    player->JumpRadius = INT_MAX - 1;
    playerMagics().learnMagic("leap.ini", false, false, true);
    EXPECT_EQ(player->JumpRadius, INT_MAX);
}

TEST_F(MagicLearningTest, NoBonusWithoutTheFeature)
{
    startTalentWorld(false, true);
    writeNamed("leap.ini", "Leap", 0, {2});
    // The talent range alone decides this placement, while the bonus needs the feature. With both
    // off the magic goes to the page, and with the feature on but no range it is refused.
    MagicSlot* slot = playerMagics().learnMagic("leap.ini", false, false, true);
    EXPECT_EQ(indexIn(playerMagics().activeSlots, slot), 415);
    EXPECT_EQ(player->JumpRadius, 0);
}

}  // namespace
}  // namespace MagicTest
