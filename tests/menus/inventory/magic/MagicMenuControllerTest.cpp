// The magic window under the controller: the sections it enters, the way
// up from the grid to the skill tree button and the tabs, the tabs'
// actions, Secondary on lists without transfer, and a virtual pad picking
// a magic up, dropping it and assigning it with south.
#include "MagicWorld.h"

#include "menus/control/slots/ControllerSlotTransfer.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MagicMenuTest {
namespace {

// Talents take slots 100 to 135, both ends included, which makes 36 entries and fills twelve rows
// of three. The lambda is kept in the options and runs after this function has returned, so `tree`
// is captured by value.
MenuWorld::Options withTalentsAndTree(bool tree)
{
    MenuWorld::Options options;
    options.configure = [tree](Global& global) {
        global.magicLayout.talentBegin = 100;
        global.magicLayout.talentEnd = 135;
        global.skillTreeEnabled = tree;
    };
    return options;
}

TEST_F(MagicWindowTest, OnlySectionsZeroAndFourEnter)
{
    // Each section gets a world of its own, so focus left by one section cannot decide the result
    // of the next.
    for (std::int32_t section : {1, 2, 3, 5}) {
        MagicWorld w;
        w.open();
        // Drops any focus the window already has after opening; otherwise the check below could
        // find old focus and say nothing about the refused call.
        w.magic().leaveControllerFocus();
        EXPECT_FALSE(w.magic().enterControllerFocus(section)) << section;
        EXPECT_FALSE(w.magic().hasControllerFocus()) << section;
    }
    for (std::int32_t section : {0, 4}) {
        MagicWorld w;
        w.open();
        EXPECT_TRUE(w.magic().enterControllerFocus(section)) << section;
        EXPECT_EQ(w.magic().focusedElement(), w.cell(0)) << section;
    }
}

TEST_F(MagicWindowTest, UpFromTheFirstRowReachesTheSkillTreeButtonBeforeTheTabs)
{
    MagicWorld w(withTalentsAndTree(true));
    // The button needs both the switch in the options and a tree. The tree is given before
    // opening, and the update comes before the button is looked at.
    w.giveSkillTree();
    w.open();
    w.magic().update();
    ASSERT_TRUE(w.magic().skillTreeButton && w.magic().skillTreeButton->visible);
    ASSERT_TRUE(w.magic().enterControllerFocus(0));
    EXPECT_EQ(w.magic().focusedElement(), w.magic().skillTreeButton);  // the button comes first
    // Steps down into the grid first, so that the Up below starts from the top row.
    ASSERT_TRUE(w.magic().onHandleUIAction(UIAction::Down));
    EXPECT_EQ(w.magic().focusedElement(), w.cell(0));
    ASSERT_TRUE(w.magic().onHandleUIAction(UIAction::Up));
    // Tabs and button are both there to be reached, so the two flags together show that the button
    // is preferred to the tabs.
    EXPECT_TRUE(w.magic().skillTreeButtonFocused);
    EXPECT_FALSE(w.magic().tabFocused);
}

TEST_F(MagicWindowTest, UpFromTheFirstRowReachesTheTabsWithoutAButton)
{
    MagicWorld w(withTalentsAndTree(false));
    w.open();
    ASSERT_TRUE(w.magic().enterControllerFocus(0));
    // Leaves the first cell, so the way up is tried from further along the top row. It still ends
    // on the magic tab, not on a tab chosen by column.
    ASSERT_TRUE(w.magic().onHandleUIAction(UIAction::Right));
    ASSERT_TRUE(w.magic().onHandleUIAction(UIAction::Up));
    EXPECT_TRUE(w.magic().tabFocused);
    EXPECT_EQ(w.magic().focusedElement(), w.magic().magicTab);
    EXPECT_EQ(w.magic().magicTab->focusHighlight, 1);
}

TEST_F(MagicWindowTest, UpOnTheFirstRowPagesUpWhileTheListIsScrolled)
{
    MagicWorld w(withTalentsAndTree(false));
    w.open();
    ASSERT_TRUE(w.magic().enterControllerFocus(0));
    // The position counts rows: at 2, two rows are hidden above the grid. Up must then scroll from
    // 2 to 1, and the tabs stay out of reach until the list is at its top.
    w.bar().setPosition(2);
    w.magic().refresh();
    ASSERT_TRUE(w.magic().onHandleUIAction(UIAction::Up));
    EXPECT_FALSE(w.magic().tabFocused);
    EXPECT_EQ(w.bar().position, 1);
}

TEST_F(MagicWindowTest, LeftOnAFocusedTabSwitchesTabsAndStaysOnTheTabs)
{
    MagicWorld w(withTalentsAndTree(false));
    w.open();
    ASSERT_TRUE(w.magic().focusElement(w.magic().magicTab));
    // Left on the magic tab selects the talent tab at once, without a confirm. The focus has to
    // follow the selection, so the highlight goes out on one tab and on at the other.
    ASSERT_TRUE(w.magic().onHandleUIAction(UIAction::Left));
    EXPECT_TRUE(w.magic().talentTabSelected);
    EXPECT_TRUE(w.magic().tabFocused);
    EXPECT_EQ(w.magic().focusedElement(), w.magic().talentTab);
    EXPECT_EQ(w.magic().talentTab->focusHighlight, 1);
    EXPECT_EQ(w.magic().magicTab->focusHighlight, 0);
    ASSERT_TRUE(w.magic().onHandleUIAction(UIAction::Down));
    EXPECT_EQ(w.magic().focusedElement(), w.cell(0));
}

TEST_F(MagicWindowTest, CancelOnATabIsLeftToTheMenuController)
{
    MagicWorld w(withTalentsAndTree(false));
    w.open();
    ASSERT_TRUE(w.magic().focusElement(w.magic().talentTab));
    // False hands the action on to the caller, yet the window has already dropped its tab focus
    // and highlight by then.
    EXPECT_FALSE(w.magic().onHandleUIAction(UIAction::Cancel));
    EXPECT_FALSE(w.magic().tabFocused);
    EXPECT_EQ(w.magic().talentTab->focusHighlight, 0);
}

TEST_F(MagicWindowTest, SecondaryOnATalentOrAPartnersMagicDoesNothing)
{
    struct Case {
        const char* name;
        std::function<void(MagicWorld&)> show;
    };
    const std::vector<Case> cases{
        {"talent", [](MagicWorld& w) {
             // Slot 100 is the first talent slot, so the focused first cell holds a magic. On an
             // empty cell Secondary would have nothing to pick up and the case would prove
             // nothing.
             w.putFireball(100);
             w.magic().selectTab(true);
         }},
        {"partner's magic", [](MagicWorld& w) {
             auto scout = w.addPartner();
             scout->loadPartnerMagic();
             // Replaces whatever was loaded with the one fire ball from the player's slot 0, so
             // the partner's first cell is filled too.
             scout->partnerMagics.assign(1, w.magics().activeSlots[0]);
             w.magic().setViewedCharacter(scout);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MagicWorld w(withTalentsAndTree(false));
        w.putFireball(0);
        w.open();
        c.show(w);
        ASSERT_TRUE(w.magic().enterControllerFocus(0));
        // Only the transfer state counts here; whether the action is reported as handled is left
        // open.
        w.magic().onHandleUIAction(UIAction::Secondary);
        EXPECT_FALSE(w.world.controller().slotTransfer()->isHolding());
    }
}

// A press and release of the pad's button, and a check after the release.
void pressPadButton(std::vector<MenuWorld::Frame>& frames, MagicWorld& w, SDL_GamepadButton button,
                 std::function<void()> check = {})
{
    // Press and release take one frame each, so the loop sees the button down before it goes up.
    // The check is the second frame's after-step. `w` is held by reference and has to outlive the
    // run.
    frames.push_back({[&w, button] { w.world.pad->setButton(button, true); }, {}});
    frames.push_back({[&w, button] { w.world.pad->setButton(button, false); }, std::move(check)});
}

TEST_F(MagicWindowTest, WestPicksAMagicUpAndDropsItOnAnotherCell)
{
    MagicWorld w;
    w.putFireball(0);
    w.world.connectPad();
    w.open();
    bool held = false;
    bool marked = false;
    // The start values are the opposite of what is expected, so a check that never runs makes the
    // test fail.
    bool heldAfterDrop = true;
    std::vector<bool> places;  // the fire ball in slots 0 and 1 after the drop
    std::vector<MenuWorld::Frame> frames;
    pressPadButton(frames, w, SDL_GAMEPAD_BUTTON_WEST, [&] {
        // Read inside the frame, because the end of the loop clears the world.
        held = w.world.controller().slotTransfer()->isHoldingFrom(ControllerSlotKind::MagicKind);
        marked = w.cell(0)->marked;
    });
    // Moves the focus from cell 0 to cell 1 while the magic is held; the second west press then
    // drops it there.
    pressPadButton(frames, w, SDL_GAMEPAD_BUTTON_DPAD_RIGHT);
    pressPadButton(frames, w, SDL_GAMEPAD_BUTTON_WEST, [&] {
        heldAfterDrop = w.world.controller().slotTransfer()->isHolding();
        places = {w.fireballAt(0), w.fireballAt(1)};
    });
    w.world.runFrames(frames);
    EXPECT_TRUE(held);
    EXPECT_TRUE(marked);
    EXPECT_FALSE(heldAfterDrop);
    EXPECT_EQ(places, (std::vector<bool>{false, true}));
}

TEST_F(MagicWindowTest, SouthAssignsToThePracticeSlotTheQuickBarOrSaysItIsFull)
{
    struct Case {
        const char* name;
        bool practiceShown;
        int quickTaken;
        std::int32_t target;  // -1: stays, with the notice
    };
    // Slots 36 to 40 are the quick bar and 41 is the practice slot. With one quick slot taken, 36
    // is filled and the magic goes to 37; with five taken no slot is left.
    const std::vector<Case> cases{
        {"practice window open", true, 0, 41},
        {"first free quick slot", false, 1, 37},
        {"quick bar full", false, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MagicWorld w;
        w.putFireball(0);
        for (int q = 0; q < c.quickTaken; ++q)
            w.putFireball(36 + q);
        w.world.connectPad();
        w.open();
        w.world.practice()->visible = c.practiceShown ? 1 : 0;
        std::vector<std::string> shown;
        bool stays = false;
        bool arrived = false;
        std::vector<MenuWorld::Frame> frames;
        pressPadButton(frames, w, SDL_GAMEPAD_BUTTON_SOUTH, [&] {
            shown = w.messages();
            stays = w.fireballAt(0);
            arrived = c.target >= 0 && w.fireballAt(c.target);
        });
        w.world.runFrames(frames);
        if (c.target < 0) {
            EXPECT_TRUE(stays);
            // Exactly one notice is expected. A right click on a full quick bar, by contrast,
            // stays silent.
            EXPECT_EQ(shown, std::vector<std::string>{"快捷武功栏已满"});
        } else {
            EXPECT_FALSE(stays);
            EXPECT_TRUE(arrived);
        }
    }
}

}  // namespace
}  // namespace MagicMenuTest
