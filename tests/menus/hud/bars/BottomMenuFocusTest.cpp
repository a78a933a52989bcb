// The bottom bar under the controller on the sample pack: the button row
// and the two quick-slot panes, the sections the menu controller enters,
// moves inside and across the bar, what Confirm does where, the pick-up
// and drop of the controller slot transfer with its mark read back, the
// focus kept across a rebuild, and leaving the bar as hiding it does.
#include "BarsWorld.h"

#include "SamplePackCopy.h"
#include "menus/control/focus/Focusability.h"
#include "menus/control/slots/ControllerSlotTransfer.h"
#include "ui/components/buttons/CheckBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace BarsTest {
namespace {

// Checks that the bar has one controller focus, held either by the button row (focusScope, with
// buttonsFocused set) or by one of the two slot panes (paneRouter). Most tests call focusElement,
// enterControllerFocus or onHandleUIAction directly and read the row, the router and
// focusedElement back. The pad tests queue frames of button states and checks instead, then play
// them through runFrames and judge flags which the checks filled in. Tests that write inventory or
// magic records mostly refresh the bar's slots before focusing them. Every test builds its own
// BarsWorld, and the table-driven ones build one per case, so no focus carries over.
class BottomMenuFocusTest : public BarsTestBase {};

// Keeps the scope's own entry order, so comparing the result with a list fails on a swapped name
// as well as on a missing or extra one.
std::vector<std::string> entryNames(const UIFocusScope& scope)
{
    std::vector<std::string> names;
    for (const UIFocusEntry& entry : scope.entries())
        names.push_back(entry.name);
    return names;
}

// A press and release of the pad's button, and a check after the release.
void pressButton(std::vector<Frame>& frames, BarsWorld& bars, SDL_GamepadButton button,
                 std::function<void()> check = {})
{
    // Nothing is pressed here: the two frames are only queued, one for the button going down and
    // one for it coming up. Both lambdas hold bars by reference, so the world must live until the
    // frames have run.
    frames.push_back({[&bars, button] { bars.world.pad->setButton(button, true); }, {}});
    frames.push_back({[&bars, button] { bars.world.pad->setButton(button, false); }, std::move(check)});
}

TEST_F(BottomMenuFocusTest, TheRowAndThePanesNameTheirEntriesInOrder)
{
    BarsWorld bars;
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    // The entry names differ from the member names in places: notesButton is "bottom-memo" and
    // optionButton is "bottom-options".
    EXPECT_EQ(entryNames(bar->focusScope),
              (std::vector<std::string>{"bottom-state", "bottom-equip", "bottom-practice", "bottom-goods",
                                        "bottom-magic", "bottom-memo", "bottom-options"}));
    // Each pane has a scope of its own, so the slots do not appear among the row's entries above.
    EXPECT_EQ(entryNames(bar->goodsSlotController.grid().scope()),
              (std::vector<std::string>{"bottom-goods-quick-0", "bottom-goods-quick-1", "bottom-goods-quick-2"}));
    EXPECT_EQ(entryNames(bar->magicSlotController.grid().scope()),
              (std::vector<std::string>{"bottom-magic-quick-0", "bottom-magic-quick-1", "bottom-magic-quick-2",
                                        "bottom-magic-quick-3", "bottom-magic-quick-4"}));
    EXPECT_EQ(bar->goodsSlotController.domain(), ControllerSlotDomain::GoodsBottom);
    EXPECT_EQ(bar->magicSlotController.domain(), ControllerSlotDomain::MagicBottom);
    EXPECT_EQ(bar->paneRouter.paneCount(), 2u);
    // The bar's full list joins the row and both panes: 7 + 3 + 5 = 15 elements.
    EXPECT_EQ(bar->focusableElements().size(), 7u + 3u + 5u);
}

TEST_F(BottomMenuFocusTest, WithThePracticeWindowOffItsHiddenButtonIsSkipped)
{
    BarsWorld bars(realBars([](Global& global) { global.practiceMenuDisabled = true; }));
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    // A hidden button cannot be focused even when asked for by name.
    EXPECT_FALSE(bar->focusScope.focusByName("bottom-practice"));
    ASSERT_TRUE(bar->focusElement(bar->equipButton));
    // Right from the equip button passes over the hidden practice button and lands on goods in a
    // single step.
    EXPECT_TRUE(bar->onHandleUIAction(UIAction::Right));
    EXPECT_EQ(bar->focusScope.focusedName(), "bottom-goods");
    // One less than the full bar: 6 + 3 + 5 = 14.
    EXPECT_EQ(bar->focusableElements().size(), 6u + 3u + 5u);
}

// A bar of the test's own pack without "xiulianBtn".
TEST_F(BottomMenuFocusTest, ABarWithoutThePracticeButtonHasSixEntries)
{
    MenuWorld::Options options = realBars();
    // The world starts without menus because the bar has to be built from the files written below;
    // recreateMenus() builds it once they exist.
    options.createMenus = false;
    BarsWorld bars(options);
    MenuTest::MenuPack pack;
    std::vector<MenuTest::IniSection> menu{
        {"menu", {{"name", "BottomMenu"}, {"window", "ini\\ui\\bottom\\window.ini"}}}};
    // The components are numbered 1 to 6, and the buttons start at 100, 140 and so on up to 300.
    // Being 30 wide, they keep a gap of 10 and do not overlap.
    int number = 1;
    int left = 100;
    for (const char* name : {"stateBtn", "equipBtn", "goodsBtn", "magicBtn", "notesBtn", "optionBtn"}) {
        const std::string file = std::string("ini\\ui\\bottom\\") + name + ".ini";
        menu.push_back(MenuTest::menuComponent(number++, "CheckBox", name, file));
        pack.writeBounds(file, left, 10, 30, 30, {});
        left += 40;
    }
    pack.writeBounds("ini\\ui\\bottom\\window.ini", 0, 420, 640, 60, {});
    pack.writeIni(BottomMenu::kMenuPath, menu);
    bars.world.recreateMenus();
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    EXPECT_EQ(entryNames(bar->focusScope),
              (std::vector<std::string>{"bottom-state", "bottom-equip", "bottom-goods", "bottom-magic",
                                        "bottom-memo", "bottom-options"}));
    // Asking for the absent entry fails without harm, and the entry behind the gap can still be
    // reached by its name.
    EXPECT_FALSE(bar->focusScope.focusByName("bottom-practice"));
    EXPECT_TRUE(bar->focusScope.focusByName("bottom-memo"));
}

TEST_F(BottomMenuFocusTest, SectionsEnterTheRowOrAPane)
{
    const struct {
        // The number handed to enterControllerFocus: 0 means the button row, 2 the goods pane and
        // 5 the magic pane, while 1 is refused.
        std::int32_t section;
        // Hides all seven buttons first, which leaves the row with nothing to focus.
        bool hideButtons;
        // The expected return value of enterControllerFocus.
        bool entered;
        bool buttons;        // buttonsFocused after
        std::int32_t pane;   // the router's current pane while it has focus; -1: none
        const char* entry;   // the row's focused entry; empty: not the row
    } cases[] = {
        {0, false, true, true, -1, "bottom-state"},
        {0, true, false, false, -1, ""},
        {2, false, true, false, BottomMenu::kGoodsPane, ""},
        {5, false, true, false, BottomMenu::kMagicPane, ""},
        {1, false, false, true, -1, "bottom-magic"},  // nothing changes: the row keeps its entry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("section " + std::to_string(c.section));
        BarsWorld bars;
        const std::shared_ptr<BottomMenu> bar = bars.bar();
        // Only the refused section starts with a focus, so that the case can show the refusal
        // leaves an existing focus where it was.
        if (c.section == 1) {
            ASSERT_TRUE(bar->focusElement(bar->magicButton));
        }
        if (c.hideButtons)
            for (const auto& button : {bar->stateButton, bar->equipButton, bar->practiceButton, bar->goodsButton,
                                       bar->magicButton, bar->notesButton, bar->optionButton})
                button->visible = 0;
        // With all buttons hidden, section 0 fails outright; it does not fall back to a pane, as
        // the -1 in that case's pane column demands.
        EXPECT_EQ(bar->enterControllerFocus(c.section), c.entered);
        EXPECT_EQ(bar->buttonsFocused, c.buttons);
        EXPECT_EQ(bar->paneRouter.hasFocus() ? bar->paneRouter.currentPane() : -1, c.pane);
        // The scope's name counts only while the row has the focus; otherwise an empty string
        // stands in for it.
        EXPECT_EQ(bar->buttonsFocused ? bar->focusScope.focusedName() : std::string(), c.entry);
        // Section 1 returns false, yet the bar still has the focus it was given beforehand, so the
        // return value alone does not give the expected result.
        EXPECT_EQ(bar->hasControllerFocus(), c.entered || c.section == 1);
        // Entering a pane that had no focus before lands on its first slot.
        if (c.pane == BottomMenu::kGoodsPane) {
            EXPECT_EQ(bar->focusedElement(), bar->goodsItem(0));
        }
        if (c.pane == BottomMenu::kMagicPane) {
            EXPECT_EQ(bar->focusedElement(), bar->magicItem(0));
        }
    }
}

// The sample's slots lie left of the buttons: the leftmost button leads
// left onto the nearest quick slot, the ends of the slot rows lead to the
// other row or the buttons.
TEST_F(BottomMenuFocusTest, DirectionsCrossTheBar)
{
    BarsWorld bars;
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    // From left to right the bar runs goods slots, magic slots, buttons. Left from the first
    // button therefore reaches the last of the five magic slots, index 4.
    ASSERT_TRUE(bar->focusElement(bar->stateButton));
    EXPECT_TRUE(bar->onHandleUIAction(UIAction::Left));
    EXPECT_FALSE(bar->buttonsFocused);
    EXPECT_EQ(bar->paneRouter.currentPane(), BottomMenu::kMagicPane);
    EXPECT_EQ(bar->focusedElement(), bar->magicItem(4));

    EXPECT_TRUE(bar->onHandleUIAction(UIAction::Right)) << "the end of the magic row";
    EXPECT_TRUE(bar->buttonsFocused);
    EXPECT_EQ(bar->focusScope.focusedName(), "bottom-state");

    // Leaving the goods row at its last slot, index 2, enters the magic row at its near end, index
    // 0, and not at the buttons further on.
    ASSERT_TRUE(bar->focusElement(bar->goodsItem(2)));
    EXPECT_TRUE(bar->onHandleUIAction(UIAction::Right)) << "the end of the goods row";
    EXPECT_EQ(bar->paneRouter.currentPane(), BottomMenu::kMagicPane);
    EXPECT_EQ(bar->focusedElement(), bar->magicItem(0));

    // At the outer edge the action is reported as unhandled and the focus stays put, instead of
    // wrapping round to the other end.
    ASSERT_TRUE(bar->focusElement(bar->goodsItem(0)));
    EXPECT_FALSE(bar->onHandleUIAction(UIAction::Left)) << "nothing further left";
    EXPECT_FALSE(bar->onHandleUIAction(UIAction::Up)) << "nothing above";
    EXPECT_EQ(bar->focusedElement(), bar->goodsItem(0));

    ASSERT_TRUE(bar->focusElement(bar->equipButton));
    EXPECT_TRUE(bar->onHandleUIAction(UIAction::Right));
    EXPECT_EQ(bar->focusScope.focusedName(), "bottom-practice") << "the row moves itself";
}

TEST_F(BottomMenuFocusTest, TheMenuFilesNeighbourWinsOverANearerSlot)
{
    // Declared before the world, so the copied pack outlives the menus built from it; the options
    // callback below also refers to it.
    TestSupport::SamplePackCopy pack;
    const std::string menuFile = "ini/ui/bottom/bottom.menu.ini";
    std::string menu = readSampleFile(menuFile);
    const std::string state = "name=stateBtn\r\n";
    // The search text includes the file's CRLF line end. If it were not found, replace() would be
    // given npos and throw, so the test stops here first.
    ASSERT_NE(menu.find(state), std::string::npos);
    // The new key goes directly behind the name line, which keeps it inside the state button's
    // section.
    menu.replace(menu.find(state), state.size(), state + "controllerleft=optionBtn\r\n");
    pack.write(menuFile, menu);
    // The edited copy is made the active pack through the world's options, because the bar reads
    // its menu file when it is built.
    BarsWorld bars(realBars([&pack](Global&) { File::setActivePackRoot(pack.root()); }));
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    ASSERT_TRUE(bar->focusElement(bar->stateButton));
    EXPECT_TRUE(bar->onHandleUIAction(UIAction::Left));
    // Without the key, the same step leads to magic slot 4, as DirectionsCrossTheBar shows. The
    // named neighbour is at the far end of the row, so position alone could not have picked it.
    EXPECT_EQ(bar->focusScope.focusedName(), "bottom-options");
    EXPECT_TRUE(bar->buttonsFocused);
}

// Equal scores go to the buttons first, then the goods, then the magic slots.
TEST_F(BottomMenuFocusTest, EqualScoresFollowTheBarsOrder)
{
    {
        BarsWorld bars;
        const std::shared_ptr<BottomMenu> bar = bars.bar();
        const std::shared_ptr<Item> goods = bar->goodsItem(0);
        const CheckBox& state = *bar->stateButton;
        // Giving the goods slot the button's exact rectangle, size included, makes the two equally
        // good targets for a move right from the last magic slot. Only the order of the bar's
        // parts can then decide.
        goods->x = state.x;
        goods->y = state.y;
        goods->w = state.w;
        goods->h = state.h;
        ASSERT_TRUE(bar->focusElement(bar->magicItem(4)));
        EXPECT_TRUE(bar->onHandleUIAction(UIAction::Right));
        EXPECT_EQ(bar->focusScope.focusedName(), "bottom-state") << "a button before a goods slot";
    }
    {
        // A fresh world, since the first half moved a slot out of its place.
        BarsWorld bars;
        const std::shared_ptr<BottomMenu> bar = bars.bar();
        const std::shared_ptr<Item> goods = bar->goodsItem(2);
        const Item& magic = *bar->magicItem(4);
        // Goods slot 2 is laid on magic slot 4, which is where Left from the state button normally
        // goes.
        goods->x = magic.x;
        goods->y = magic.y;
        ASSERT_TRUE(bar->focusElement(bar->stateButton));
        EXPECT_TRUE(bar->onHandleUIAction(UIAction::Left));
        EXPECT_EQ(bar->focusedElement(), goods) << "a goods slot before a magic slot";
        EXPECT_EQ(bar->paneRouter.currentPane(), BottomMenu::kGoodsPane);
    }
}

TEST_F(BottomMenuFocusTest, TabsAndTheRowsUnusedActionsAreLeftAlone)
{
    BarsWorld bars;
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    // The router has two panes, so a tab action could switch between them; the bar must refuse it
    // and keep both pane and slot.
    ASSERT_TRUE(bar->focusElement(bar->goodsItem(1)));
    for (const UIAction tab : {UIAction::PreviousTab, UIAction::NextTab}) {
        EXPECT_FALSE(bar->onHandleUIAction(tab));
        EXPECT_EQ(bar->paneRouter.currentPane(), BottomMenu::kGoodsPane) << "no switch of panes";
        EXPECT_EQ(bar->focusedElement(), bar->goodsItem(1));
    }
    ASSERT_TRUE(bar->focusElement(bar->magicButton));
    // A false return marks the action as not handled by the bar, and the row's focus must be
    // untouched after each one.
    for (const UIAction action :
         {UIAction::Cancel, UIAction::PreviousTab, UIAction::NextTab, UIAction::PageUp, UIAction::PageDown}) {
        SCOPED_TRACE(static_cast<int>(action));
        EXPECT_FALSE(bar->onHandleUIAction(action));
        EXPECT_EQ(bar->focusScope.focusedName(), "bottom-magic");
    }
}

TEST_F(BottomMenuFocusTest, ConfirmDoesWhatThePlaceMeans)
{
    enum class Place { GoodsButton, HerbSlot, HerbSlotWithPickUp, MagicSlot, ThemedMagicSlot };
    const struct {
        const char* name;
        Place place;
    } cases[] = {
        {"a button runs its toggle", Place::GoodsButton},
        {"a goods slot uses the herb", Place::HerbSlot},
        {"a goods slot drops a held herb", Place::HerbSlotWithPickUp},
        {"a magic slot without the theme does nothing", Place::MagicSlot},
        {"a magic slot with the theme opens the detail page", Place::ThemedMagicSlot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built for every case but used only by the themed one; it stands before the world because
        // that world's options come from it.
        ThemeFolder theme;
        BarsWorld bars(c.place == Place::ThemedMagicSlot ? theme.options() : withRealWindows());
        MenuController& menus = bars.world.controller();
        const std::shared_ptr<BottomMenu> bar = bars.bar();
        // Records are addressed by inventory index, not by slot number, so slots 0 and 2 are
        // translated first.
        const std::int32_t quick0 = bars.goodsIndex(0);
        const std::int32_t quick2 = bars.goodsIndex(2);
        // A count of three tells the outcomes apart: using one herb leaves 2, while moving the
        // stack keeps 3.
        bars.put(quick0, kHerb, 3);
        bars.putFireball(bars.magicIndex(1));
        // The records were written behind the bar's back, so its slots are refreshed before
        // anything is focused or confirmed.
        bar->refreshGoodsSlots();
        bar->refreshMagicSlots();
        switch (c.place) {
        case Place::GoodsButton:
            ASSERT_TRUE(bar->focusElement(bar->goodsButton));
            EXPECT_TRUE(bar->onHandleUIAction(UIAction::Confirm));
            EXPECT_TRUE(menus.goodsMenu->visible);
            EXPECT_TRUE(bar->goodsButton->ticked);
            break;
        case Place::HerbSlot:
            ASSERT_TRUE(bar->focusElement(bar->goodsItem(0)));
            EXPECT_TRUE(bar->onHandleUIAction(UIAction::Confirm));
            EXPECT_EQ(bars.record(quick0).count, 2);
            break;
        case Place::HerbSlotWithPickUp:
            ASSERT_TRUE(bar->focusElement(bar->goodsItem(0)));
            // Secondary picks the stack up. The transfer stays active while the focus moves to
            // slot 2, where Confirm means drop and no longer use.
            EXPECT_TRUE(bar->onHandleUIAction(UIAction::Secondary));
            ASSERT_TRUE(menus.slotTransfer()->isActive());
            ASSERT_TRUE(bar->focusElement(bar->goodsItem(2)));
            EXPECT_TRUE(bar->onHandleUIAction(UIAction::Confirm));
            EXPECT_FALSE(menus.slotTransfer()->isActive());
            EXPECT_EQ(bars.record(quick2).count, 3) << "dropped, not used";
            EXPECT_TRUE(bars.record(quick0).isEmpty());
            break;
        case Place::MagicSlot:
        case Place::ThemedMagicSlot: {
            const bool themed = c.place == Place::ThemedMagicSlot;
            ASSERT_TRUE(bar->focusElement(bar->magicItem(1)));
            // The return value is left unchecked, as both magic cases share this code and are told
            // apart by what the magic window shows.
            bar->onHandleUIAction(UIAction::Confirm);
            EXPECT_EQ(menus.magicMenu->visible != 0, themed);
            EXPECT_EQ(menus.magicMenu->detailOpen, themed);
            if (themed) {
                // The detail page is identified by the magic list's index, not by the quick slot
                // number 1.
                EXPECT_EQ(menus.magicMenu->detailIndex, bars.magicIndex(1));
            }
            break;
        }
        }
    }
}

// The pad through the menu controller's routing: West picks the herb of
// quick slot 0 up and drops it on slot 2, North shows the slot's tooltip
// and moving off the pane hides it; the marks and the focus frame are read
// back from the screen.
TEST_F(BottomMenuFocusTest, ThePadPicksUpAndDropsOnTheQuickSlots)
{
    BarsWorld bars(withRealWindows());
    MenuController& menus = bars.world.controller();
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    const std::int32_t quick0 = bars.goodsIndex(0);
    const std::int32_t quick2 = bars.goodsIndex(2);
    bars.put(quick0, kHerb, 3);
    // The target slot is filled too, so the drop has to swap: the herb ends in slot 2 and the
    // blade in slot 0.
    bars.put(quick2, kBlade, 1);
    bar->refreshGoodsSlots();
    // The pad must exist before the frames run, because pressButton's lambdas reach through
    // bars.world.pad.
    bars.world.connectPad();
    // The focus is given through the menu controller, not the bar alone, since the pad's presses
    // are routed from there.
    ASSERT_TRUE(menus.focusMenuElement(bar, bar->goodsItem(0)));
    std::vector<Frame> frames;
    bool marked = false;
    bool framed = false;
    bool markGone = false;
    bool held = true;
    bool tipShown = false;
    bool tipHidden = false;
    pressButton(frames, bars, SDL_GAMEPAD_BUTTON_WEST);
    // A frame without input, in which the mark is read both from the slot's flag and from the
    // drawn screen.
    frames.push_back({{}, [&] {
                          const Item& slot = *bar->goodsItem(0);
                          marked = slot.marked && bars.showsTransferMark(bar, slot);
                          held = menus.slotTransfer()->isActive();
                      }});
    // Two steps right, from slot 0 over slot 1 to slot 2, while the herb is held.
    pressButton(frames, bars, SDL_GAMEPAD_BUTTON_DPAD_RIGHT);
    pressButton(frames, bars, SDL_GAMEPAD_BUTTON_DPAD_RIGHT);
    frames.push_back({{}, [&] { framed = bars.showsFocusFrame(bar, *bar->goodsItem(2)); }});
    pressButton(frames, bars, SDL_GAMEPAD_BUTTON_WEST);
    frames.push_back({{}, [&] {
                          const Item& slot = *bar->goodsItem(0);
                          // The drop must clear the flag, the drawn mark and the transfer
                          // together.
                          markGone = !slot.marked && !bars.showsTransferMark(bar, slot) &&
                                     !menus.slotTransfer()->isActive();
                      }});
    // The tooltip's source element is compared as well, so a tooltip left over from another slot
    // would not pass.
    pressButton(frames, bars, SDL_GAMEPAD_BUTTON_NORTH, [&] {
        tipShown = menus.toolTip->visible && menus.toolTip->sourceElement() == bar->goodsItem(2);
    });
    // Slot 2 ends the goods row, so this step crosses into the magic pane and takes the focus away
    // from the tooltip's slot.
    pressButton(frames, bars, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, [&] {
        tipHidden = !menus.toolTip->visible && bar->paneRouter.currentPane() == BottomMenu::kMagicPane;
    });
    // Everything queued above happens only now, in order; the flags are judged once the run is
    // over.
    bars.world.runFrames(std::move(frames));
    EXPECT_TRUE(marked);
    EXPECT_TRUE(held);
    EXPECT_TRUE(framed);
    EXPECT_TRUE(markGone);
    EXPECT_EQ(bars.record(quick2).iniFile, kHerb);
    EXPECT_EQ(bars.record(quick0).iniFile, kBlade);
    EXPECT_TRUE(tipShown);
    EXPECT_TRUE(tipHidden);
}

// A herb picked up in the goods window, carried into the bar's goods area
// with the right shoulder, drops on the quick slot the bar focuses.
TEST_F(BottomMenuFocusTest, APickUpCarriedIntoTheBarDropsOnAQuickSlot)
{
    BarsWorld bars(withRealWindows());
    MenuController& menus = bars.world.controller();
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    // The first store index is the record behind the goods window's first cell, items.at(0), which
    // is focused below.
    const std::int32_t bag = bars.inventory().storeIndexBegin();
    bars.put(bag, kHerb, 4);
    bars.world.connectPad();
    // The window is opened before one of its cells is given the focus.
    menus.toggleGoodsMenu();
    ASSERT_TRUE(menus.focusMenuElement(menus.goodsMenu, menus.goodsMenu->items.at(0)));
    std::vector<Frame> frames;
    bool inBar = false;
    pressButton(frames, bars, SDL_GAMEPAD_BUTTON_WEST);
    pressButton(frames, bars, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, [&] {
        inBar = bar->paneRouter.hasFocus() && bar->paneRouter.currentPane() == BottomMenu::kGoodsPane;
    });
    pressButton(frames, bars, SDL_GAMEPAD_BUTTON_WEST);
    bars.world.runFrames(std::move(frames));
    EXPECT_TRUE(inBar);
    // The whole stack of four moves to quick slot 0 and the bag cell is left empty.
    EXPECT_EQ(bars.record(bars.goodsIndex(0)).count, 4);
    EXPECT_TRUE(bars.record(bag).isEmpty());
}

// A logical-size change rebuilds the bar: the focused button (by entry
// name) or pane comes back; a bar without focus stays without.
TEST_F(BottomMenuFocusTest, ARebuildKeepsTheFocusWhereItWas)
{
    enum class Before { Button, GoodsSlot, MagicPane, Nothing };
    const struct {
        const char* name;
        Before before;
    } cases[] = {
        {"a button", Before::Button},
        {"a goods slot", Before::GoodsSlot},
        {"the magic pane", Before::MagicPane},
        {"no focus", Before::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarsWorld bars;
        const std::shared_ptr<BottomMenu> bar = bars.bar();
        switch (c.before) {
        case Before::Button:
            ASSERT_TRUE(bar->focusElement(bar->notesButton));
            break;
        case Before::GoodsSlot:
            ASSERT_TRUE(bar->focusElement(bar->goodsItem(1)));
            break;
        case Before::MagicPane:
            ASSERT_TRUE(bar->enterControllerFocus(5));
            break;
        case Before::Nothing:
            break;
        }
        // Holding the old button keeps its address in use. The rebuilt button therefore cannot be
        // placed there, and the comparison below is a true sign of a rebuild.
        const std::shared_ptr<CheckBox> oldNotes = bar->notesButton;
        bars.world.controller().relayoutTree(MenuWorld::kScreenWidth, MenuWorld::kScreenHeight);
        ASSERT_NE(bar->notesButton, oldNotes) << "built anew";
        switch (c.before) {
        case Before::Button:
            EXPECT_TRUE(bar->buttonsFocused);
            EXPECT_EQ(bar->focusScope.focusedName(), "bottom-memo");
            // The focus must be on the new button object, found again by its entry name, and not
            // on the old one still held above.
            EXPECT_EQ(bar->focusedElement(), bar->notesButton);
            break;
        case Before::GoodsSlot:
            EXPECT_FALSE(bar->buttonsFocused);
            // goodsItem(1) is asked for again after the rebuild, so this compares with the slot
            // the bar has now.
            EXPECT_EQ(bar->focusedElement(), bar->goodsItem(1));
            break;
        case Before::MagicPane:
            EXPECT_EQ(bar->paneRouter.currentPane(), BottomMenu::kMagicPane);
            EXPECT_EQ(bar->focusedElement(), bar->magicItem(0));
            break;
        case Before::Nothing:
            EXPECT_FALSE(bar->buttonsFocused);
            EXPECT_FALSE(bar->hasControllerFocus());
            // With no focus before, the rebuild must not wake the router either.
            EXPECT_FALSE(bar->paneRouter.isActive());
            break;
        }
    }
}

// Hiding the bars leaves the bar's focus: the highlight goes from the
// drawn slot and the tooltip it showed is hidden.
TEST_F(BottomMenuFocusTest, HidingTheInterfaceLeavesTheBar)
{
    BarsWorld bars(withRealWindows());
    MenuController& menus = bars.world.controller();
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    bars.put(bars.goodsIndex(1), kHerb, 2);
    bar->refreshGoodsSlots();
    bars.world.connectPad();
    ASSERT_TRUE(menus.focusMenuElement(bar, bar->goodsItem(1)));
    std::vector<Frame> frames;
    bool framed = false;
    bool tipShown = false;
    bool left = false;
    pressButton(frames, bars, SDL_GAMEPAD_BUTTON_NORTH);
    // Reads the state before hiding: the slot's highlight flag, the frame on the screen and the
    // tooltip. Without it, the later check could pass on a bar that never had the focus.
    frames.push_back({{}, [&] {
                          framed = bar->goodsItem(1)->focusHighlight && bars.showsFocusFrame(bar, *bar->goodsItem(1));
                          tipShown = menus.toolTip->visible;
                      }});
    // The hiding and its check share one frame, so highlight, tooltip, focus and bar must all be
    // gone by the end of that same frame.
    frames.push_back({[&menus] { menus.hideInterface(); }, [&] {
                          left = !bar->goodsItem(1)->focusHighlight && !menus.toolTip->visible &&
                                 !bar->hasControllerFocus() && !bar->visible;
                      }});
    bars.world.runFrames(std::move(frames));
    EXPECT_TRUE(framed);
    EXPECT_TRUE(tipShown);
    EXPECT_TRUE(left);
}

}  // namespace
}  // namespace BarsTest
