/*
 * Tests setMagicHidden, which moves a magic between the visible list and hiddenSlots. HideCount
 * counts the sources that keep a magic visible: showing adds one, hiding takes one away, and the
 * slot moves to the hidden list when none is left. The slot takes its definition, level,
 * experience and cooldown along and remembers its index in LastIndexWhenHide, so that it can
 * return there. The flags after the hide argument decide which refreshes follow.
 */
#include "LearningFixture.h"

#include <climits>

namespace MagicTest {
namespace {

using MagicVisibilityTest = LearningFixture;

TEST_F(MagicVisibilityTest, HideToTheHiddenListAndShowBack)
{
    startTalentWorld(false, false);
    writeNamed("a.ini", "Alpha");
    MagicManager& magics = playerMagics();
    Builder build(magics);
    build.hidden(0, Builder::definition("other.ini"), 5);  // the first free hidden entry is 1
    MagicSlot& slot = build.active(37, magics.makeSlotMagic("a.ini", "test"), 3, 40);
    slot.HideCount = 2;
    slot.cooldownMs = 900;
    magics.selectBottomMagic(37);
    ASSERT_NE(magics.currentMagicDefinition(), nullptr);

    // Count 2 to 1: still visible, still current.
    EXPECT_EQ(magics.setMagicHidden("A.INI", true, true, false), &slot);
    EXPECT_EQ(slot.HideCount, 1);
    EXPECT_NE(magics.currentMagicDefinition(), nullptr);

    // 1 to hidden: the first free hidden entry, remembering index 37.
    const std::shared_ptr<Magic> definition = slot.magic;
    MagicSlot* hidden = magics.setMagicHidden("a.ini", true, true, false);
    EXPECT_EQ(hidden, &magics.hiddenSlots[1]);
    EXPECT_TRUE(magics.activeSlots[37].isEmpty());
    EXPECT_EQ(hidden->magic, definition);
    EXPECT_EQ(hidden->HideCount, 0);
    EXPECT_EQ(hidden->LastIndexWhenHide, 37);
    EXPECT_EQ(hidden->Level, 3);
    EXPECT_EQ(hidden->Exp, 40);
    EXPECT_EQ(hidden->cooldownMs, 900u);
    EXPECT_EQ(magics.currentMagicDefinition(), nullptr);
    EXPECT_TRUE(magics.isHiddenMagic("a.ini"));
    // Hiding what is not visible gives none.
    EXPECT_EQ(magics.setMagicHidden("a.ini", true, true, false), nullptr);

    // Shown back at its old index with everything it had.
    MagicSlot* shown = magics.setMagicHidden("a.ini", false, true, false);
    EXPECT_EQ(shown, &magics.activeSlots[37]);
    EXPECT_EQ(shown->magic, definition);
    EXPECT_EQ(shown->HideCount, 1);
    EXPECT_EQ(shown->LastIndexWhenHide, 37);
    EXPECT_EQ(shown->Level, 3);
    EXPECT_EQ(shown->cooldownMs, 900u);
    EXPECT_TRUE(magics.hiddenSlots[1].isEmpty());
    EXPECT_FALSE(magics.isHiddenMagic("a.ini"));
    // One more source.
    EXPECT_EQ(magics.setMagicHidden("a.ini", false, true, false), shown);
    EXPECT_EQ(shown->HideCount, 2);
    // Neither visible nor hidden, or no name: none.
    EXPECT_EQ(magics.setMagicHidden("none.ini", false, true, false), nullptr);
    EXPECT_EQ(magics.setMagicHidden("", false, true, false), nullptr);
}

TEST_F(MagicVisibilityTest, AReturnWhoseOldIndexIsTakenFindsAnotherPlace)
{
    MagicManager magics;
    Builder build(magics);
    for (std::size_t i = 0; i <= 35; ++i)
        build.active(i, "page" + std::to_string(i) + ".ini");
    build.active(36, "bar.ini");
    // The remembered index 3 is occupied, as are all pages and bottom index 36, which makes 37 the
    // first free place.
    build.hidden(0, Builder::definition("a.ini"), 3);
    EXPECT_EQ(magics.setMagicHidden("a.ini", false, false, false), &magics.activeSlots[37]);

    // No free page or bottom index: it stays hidden.
    for (std::size_t i = 37; i <= 40; ++i)
        build.active(i, "bar" + std::to_string(i) + ".ini");
    // Index 99 is no page or bottom index, and 0 to 40 are full. Slot 41 is free but is not used
    // as a way out.
    build.hidden(0, Builder::definition("b.ini"), 99);
    EXPECT_EQ(magics.setMagicHidden("b.ini", false, false, false), nullptr);
    EXPECT_TRUE(magics.isHiddenMagic("b.ini"));
    EXPECT_TRUE(magics.activeSlots[41].isEmpty());
}

TEST_F(MagicVisibilityTest, AHiddenTalentReturnsToATalentSlot)
{
    startTalentWorld(true, true);
    MagicManager& magics = playerMagics();
    Builder build(magics);
    build.active(415, "taken.ini");
    // Talent slot 415 is taken, so the search goes on among the talent slots and gives 416,
    // although this test puts nothing on the pages.
    build.hidden(0, Builder::definition("wind.ini"), 415);
    EXPECT_EQ(magics.setMagicHidden("wind.ini", false, false, false), &magics.activeSlots[416]);
}

TEST_F(MagicVisibilityTest, AFullHiddenListKeepsTheMagicVisible)
{
    MagicManager magics;
    Builder build(magics);
    for (std::size_t i = 0; i < magics.hiddenSlots.size(); ++i)
        build.hidden(i, Builder::definition("h" + std::to_string(i) + ".ini"), 1);
    MagicSlot& slot = build.active(2, "a.ini");
    // With no hidden entry free, hiding has to fail as a whole. If the count still fell to 0, the
    // magic would sit in the visible list without a source.
    EXPECT_EQ(magics.setMagicHidden("a.ini", true, false, false), nullptr);
    EXPECT_TRUE(slot.isUsable());
    EXPECT_EQ(slot.HideCount, 1);
}

TEST_F(MagicVisibilityTest, TheCountStopsAtItsMaximum)
{
    MagicManager magics;
    MagicSlot& slot = Builder(magics).active(2, "a.ini");
    slot.HideCount = INT_MAX;
    // One more source would carry the count past the largest int, so it stays where it is.
    magics.setMagicHidden("a.ini", false, false, false);
    EXPECT_EQ(slot.HideCount, INT_MAX);
}

TEST_F(MagicVisibilityTest, RefreshesFollowTheFlags)
{
    startTalentWorld(false, false);
    MagicManager& magics = playerMagics();
    Builder(magics).active(37, "a.ini");
    // The magic stays visible through the first two calls: its count goes from 1 to 2 here and
    // back to 1 in the next one. The third call, made during the replacement, takes the last
    // source away and moves it to the hidden list. With the last flag set, this call refreshes
    // neither the attributes nor a window.
    magics.setMagicHidden("a.ini", false, false, true);
    EXPECT_EQ(player->attributeRefreshes, 0);
    EXPECT_TRUE(menus->calls.empty());
    magics.setMagicHidden("a.ini", true, true, false);
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_EQ(menus->count("bottom"), 1);
    EXPECT_EQ(menus->count("magic"), 0);

    // While a replacement runs the own list changes and every window follows.
    Builder(magics).activateReplacement("key");
    // Clearing the recorded calls makes the counts below belong to the next call alone.
    menus->forget();
    EXPECT_EQ(magics.setMagicHidden("a.ini", true, false, false), &magics.hiddenSlots[0]);
    EXPECT_TRUE(magics.stashedPrimarySlots[37].isEmpty());
    EXPECT_EQ(menus->count("magic"), 1);
    EXPECT_EQ(menus->count("bottom"), 1);
    EXPECT_EQ(menus->count("practice"), 1);
}

}  // namespace
}  // namespace MagicTest
