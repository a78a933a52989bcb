// The shoulder buttons' turn through a group's windows, Cancel closing the
// focused window or an unfocused panel, and the map window borrowing the
// controller focus.
#include "GoodsPickUp.h"
#include "MenuWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MenuCyclingTest {

using TestSupport::MenuWorld;
using TestSupport::startGoodsPickUp;

// The log names of the visible windows among the group windows, in order.
std::vector<std::string> shownWindows(MenuWorld& world)
{
    MenuController& menus = world.controller();
    // The order here is the order of the returned names, so expected lists must follow it: with
    // goods and state both open the result is "state", "goods", whichever was opened first. The
    // portraits, the bottom bar and the map are not listed and so do not show up.
    const std::pair<const char*, Element*> windows[] = {
        {"state", menus.stateMenu.get()}, {"equip", menus.equipMenu.get()}, {"practice", menus.practiceMenu.get()},
        {"goods", menus.goodsMenu.get()}, {"magic", menus.magicMenu.get()}, {"memo", menus.memoMenu.get()}};
    std::vector<std::string> shown;
    // The pointer is tested first because a window may be missing from the controller, as the
    // magic window is in one test below. A missing window counts as not shown.
    for (const auto& [name, window] : windows)
        if (window && window->visible)
            shown.push_back(name);
    return shown;
}

// ---- Cycling ----

TEST(MenuControllerCycling, TheRightGroupTurnsThroughGoodsMagicAndMemoBothWays)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    struct Step {
        std::int32_t step;
        std::int32_t id;
        const char* shown;
    };
    // Starting at goods, three steps forward give magic, memo and, past the end, goods again. The
    // first step back wraps from goods to memo, the second reaches magic. The run ends there,
    // which is why the toolbar is expected to show the magic button pressed and the goods button
    // released.
    const Step steps[] = {{+1, MenuController::kMagicListId, "magic"}, {+1, MenuController::kMemoMenuId, "memo"},
                          {+1, MenuController::kGoodsMenuId, "goods"}, {-1, MenuController::kMemoMenuId, "memo"},
                          {-1, MenuController::kMagicListId, "magic"}};
    for (const Step& step : steps) {
        EXPECT_TRUE(menus.cycleMenuInGroup(step.step)) << step.shown;
        EXPECT_EQ(shownWindows(world), std::vector<std::string>{step.shown});
        EXPECT_EQ(menus.controllerFocusDescriptorId(), step.id) << step.shown;
    }
    EXPECT_TRUE(TestSupport::isToolbarPressed(menus.bottomMenu.get(), "magicBtn"));
    EXPECT_FALSE(TestSupport::isToolbarPressed(menus.bottomMenu.get(), "goodsBtn"));
    // A step of zero has no direction and is declined instead of being taken as a turn that stays
    // in place.
    EXPECT_FALSE(menus.cycleMenuInGroup(0));
}

// Starting at equipment, a step forward passes over practice to the portraits, and a step back
// passes over it again to equipment. Two more steps back go to state and then wrap round to the
// portraits, so both the gap and the end of the group are crossed.
TEST(MenuControllerCycling, UnavailableWindowsAreSkippedBothWays)
{
    // Without the practice window group 1 is state, equipment, portraits.
    MenuWorld world({.configure = [](Global& global) { global.practiceMenuDisabled = true; }});
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleMenu(MenuController::kEquipMenuId));
    ASSERT_EQ(menus.controllerFocusDescriptorId(), MenuController::kEquipMenuId);

    EXPECT_TRUE(menus.cycleMenuInGroup(+1));
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kPartnerHeadsId);
    EXPECT_EQ(menus.controllerFocusElement(), menus.partnerHeadMenu);
    // The portraits are part of the turn but not of the listed windows, so an empty list here
    // means that equipment was closed when the focus moved on to them.
    EXPECT_TRUE(shownWindows(world).empty());

    EXPECT_TRUE(menus.cycleMenuInGroup(-1));
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kEquipMenuId);
    EXPECT_EQ(shownWindows(world), std::vector<std::string>{"equip"});
    EXPECT_FALSE(world.partnerHeads()->hasControllerFocus());

    EXPECT_TRUE(menus.cycleMenuInGroup(-1));
    EXPECT_EQ(shownWindows(world), std::vector<std::string>{"state"});
    EXPECT_TRUE(menus.cycleMenuInGroup(-1));
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kPartnerHeadsId);
    // Checks that the practice window was not entered even for a moment; looking at the focus
    // after each turn would miss a window that was entered and left again.
    EXPECT_EQ(world.practice()->enteredSections.size(), 0u);
}

TEST(MenuControllerCycling, WithOneAvailableWindowTheTurnIsTakenAndNothingChanges)
{
    // The equipment window stands in for the state window, there is no
    // practice window and no partner to choose.
    MenuWorld world({.configure = [](Global& global) {
        global.stateEquipIntegratedLayout = true;
        global.practiceMenuDisabled = true;
    }});
    MenuController& menus = world.controller();
    world.equip()->addStatusLabel();
    world.partnerHeads()->usablePartner = false;
    ASSERT_TRUE(menus.toggleStateMenu());
    ASSERT_EQ(menus.controllerFocusDescriptorId(), MenuController::kEquipMenuId);
    // The count is taken and the log emptied after the window has been opened, so that the
    // comparisons below measure the two turns alone. Both turns answer true, yet they must not
    // close, refresh or enter the equipment window again.
    const std::size_t entered = world.equip()->enteredSections.size();
    world.log.clear();

    EXPECT_TRUE(menus.cycleMenuInGroup(+1));
    EXPECT_TRUE(menus.cycleMenuInGroup(-1));
    EXPECT_EQ(shownWindows(world), std::vector<std::string>{"equip"});
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kEquipMenuId);
    EXPECT_EQ(world.equip()->enteredSections.size(), entered);
    EXPECT_TRUE(world.log.calls.empty());
}

// A magic window that goes away while it is made ready: the controller
// then has none to show.
class VanishingMagic : public TestSupport::MagicDouble {
public:
    using MagicDouble::MagicDouble;
    // Runs the double's own refresh first, so that the call is still logged, and then clears the
    // controller's pointer. The controller thus loses the window in the middle of opening it,
    // which is the failure the next test needs.
    void refresh() override
    {
        MagicDouble::refresh();
        // The UI root still holds the window; only the controller lets go.
        if (const auto game = GameManager::getInstance(); game && game->menuController())
            game->menuController()->magicMenu.reset();
    }
};

TEST(MenuControllerCycling, AWindowThatFailsToOpenBringsThePreviousOneBack)
{
    // Declared before the world and therefore destroyed after it, because the window factory
    // captures this log by reference. The magic window's calls are to be looked up here and not in
    // the world's own log.
    TestSupport::MenuCallLog magicLog;
    MenuWorld world({.adjust = [&magicLog](MenuController::WindowFactories& factories) {
        factories.magicMenu = [&magicLog] {
            auto magic = std::make_shared<VanishingMagic>(magicLog, "magic", MenuWorld::kRightWindow);
            magic->addSlot({MenuWorld::kRightWindow.x + 20, MenuWorld::kRightWindow.y + 20, 40, 40});
            magic->visible = 0;
            return magic;
        };
    }});
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    const std::size_t goodsEntered = world.goods()->enteredSections.size();

    // The turn leaves goods, tries magic, finds it gone and goes back. The single logged refresh
    // proves that magic was really tried, and the higher count of entered sections below proves
    // that goods was entered again and not simply left alone.
    EXPECT_FALSE(menus.cycleMenuInGroup(+1));
    EXPECT_EQ(magicLog.count("magic.refresh"), 1);
    EXPECT_EQ(shownWindows(world), std::vector<std::string>{"goods"});
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kGoodsMenuId);
    EXPECT_GT(world.goods()->enteredSections.size(), goodsEntered);
    EXPECT_TRUE(TestSupport::isToolbarPressed(menus.bottomMenu.get(), "goodsBtn"));
}

// Three refusals are covered: no focus at all, a record that differs from the window that really
// holds the focus, and a focused element outside the groups. After each of the last two, the same
// windows must still be open, so a refused turn may not close anything on its way.
TEST(MenuControllerCycling, NoTurnUnlessTheRecordHoldsTheFocusedWindowOfAGroup)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    EXPECT_FALSE(menus.cycleMenuInGroup(+1)) << "nothing focused";

    // A pick-up holds the focus in the goods window while the record names
    // the state window.
    ASSERT_TRUE(menus.toggleGoodsMenu());
    ASSERT_TRUE(menus.toggleStateMenu());
    startGoodsPickUp(world);
    // These two checks set up the disagreement the case depends on: the pick-up makes the resolved
    // focus the goods window, while the record still names the state window, which was opened
    // last.
    ASSERT_EQ(menus.resolveControllerFocus(), menus.goodsMenu);
    ASSERT_EQ(menus.controllerFocusElement(), menus.stateMenu);
    EXPECT_FALSE(menus.cycleMenuInGroup(+1));
    EXPECT_EQ(shownWindows(world), (std::vector<std::string>{"state", "goods"}));

    // The bottom bar belongs to no group.
    menus.slotTransfer()->cancelPickUp();
    ASSERT_TRUE(menus.focusMenuElement(menus.bottomMenu, world.bottom()->slots.front().item));
    EXPECT_FALSE(menus.cycleMenuInGroup(+1));
    EXPECT_EQ(shownWindows(world), (std::vector<std::string>{"state", "goods"}));
}

// ---- Cancel ----

TEST(MenuControllerCycling, CancelClosesTheFocusedWindowAndFindsTheNextFocus)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleStateMenu());
    ASSERT_TRUE(menus.toggleGoodsMenu());
    EXPECT_FALSE(menus.closeFocusedMenu(nullptr));
    EXPECT_FALSE(menus.closeFocusedMenu(menus.stateMenu)) << "the record names the goods window";

    // The goods window was opened last and so is the one on record, which is why the calls with
    // null and with the state window above are declined. Closing it moves the focus to the state
    // window, still open from before, and releases its toolbar button.
    EXPECT_TRUE(menus.closeFocusedMenu(menus.goodsMenu));
    EXPECT_EQ(shownWindows(world), std::vector<std::string>{"state"});
    EXPECT_EQ(menus.controllerFocusElement(), menus.stateMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kStateMenuId);
    EXPECT_FALSE(TestSupport::isToolbarPressed(menus.bottomMenu.get(), "goodsBtn"));

    // The map window is hidden instead.
    world.map()->visible = 1;
    world.log.clear();
    EXPECT_TRUE(menus.closeFocusedMenu(menus.mapThumbnailMenu));
    EXPECT_FALSE(world.map()->visible);
    EXPECT_EQ(world.log.count("map.hide"), 1);
}

TEST(MenuControllerCycling, ClosingPartnerEquipmentKeepsTheFocusItsCloseFound)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    world.partnerEquip()->visible = 1;
    // Making the partner window visible does not move the focus by itself. Clearing the record
    // lets the next resolve choose anew, and it prefers partner equipment to the open goods
    // window.
    menus.clearControllerFocus();
    ASSERT_EQ(menus.resolveControllerFocus(), menus.partnerEquipMenu);
    // Counted after the resolve above, so that the single extra entry expected at the end can come
    // from nothing but the close.
    const std::size_t goodsEntered = world.goods()->enteredSections.size();

    EXPECT_TRUE(menus.closeFocusedMenu(menus.partnerEquipMenu));
    EXPECT_FALSE(world.partnerEquip()->visible);
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kGoodsMenuId);
    // Closing the window found the goods window once; the record was not
    // cleared and searched again.
    EXPECT_EQ(world.goods()->enteredSections.size(), goodsEntered + 1);
}

TEST(MenuControllerCycling, AnUnfocusedMemoClosesBeforeTheStateWindowAndTheMapNever)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleMemoMenu());
    ASSERT_TRUE(menus.toggleStateMenu());  // the memo window gives the focus up
    world.map()->visible = 1;

    // Passed the map, the call closes nothing, although an unfocused memo and the state window are
    // both open. The map is then hidden so that the calls below can close them.
    EXPECT_FALSE(menus.closeUnfocusedPanel(menus.mapThumbnailMenu));
    EXPECT_EQ(shownWindows(world), (std::vector<std::string>{"state", "memo"}));
    world.map()->visible = 0;

    EXPECT_TRUE(menus.closeUnfocusedPanel(menus.stateMenu));
    EXPECT_EQ(shownWindows(world), std::vector<std::string>{"state"});
    EXPECT_EQ(menus.controllerFocusElement(), menus.stateMenu);

    // With the memo gone, the same call now closes the state window, even though it is the focused
    // one that was passed in. Nothing else is open after that, so no focus is found, and a further
    // call with null has nothing to close.
    EXPECT_TRUE(menus.closeUnfocusedPanel(menus.stateMenu));
    EXPECT_TRUE(shownWindows(world).empty());
    EXPECT_EQ(menus.controllerFocusElement(), nullptr);
    EXPECT_FALSE(menus.closeUnfocusedPanel(nullptr));

    // A focused memo stays; the state window goes.
    ASSERT_TRUE(menus.toggleStateMenu());
    ASSERT_TRUE(menus.toggleMemoMenu());
    EXPECT_TRUE(menus.closeUnfocusedPanel(menus.memoMenu));
    EXPECT_EQ(shownWindows(world), std::vector<std::string>{"memo"});
    EXPECT_EQ(menus.controllerFocusElement(), menus.memoMenu);
}

// ---- The map window ----

// A map window that takes the focus on its map area when shown, as the
// map window does.
class FocusTakingMap : public TestSupport::MapThumbnailDouble {
public:
    using MapThumbnailDouble::MapThumbnailDouble;
    // The base call comes first, so that the window is already shown and logged when it asks for
    // the focus. Hiding asks for nothing, because handing the focus back is the controller's part.
    // The first slot is used without a check, so a window of this type needs a slot before it is
    // shown.
    void setShown(bool shown) override
    {
        MapThumbnailDouble::setShown(shown);
        const auto game = GameManager::getInstance();
        if (shown && game && game->menuController())
            game->menuController()->focusMenuElement(sharedFromThis(), slots.front().item);
    }
};

// The options keep a reference to the log, so the caller has to declare the log before the world
// that is built from them. The factory adds the one slot that the window's setShown relies on.
MenuWorld::Options focusTakingMapWorld(TestSupport::MenuCallLog& mapLog)
{
    return {.adjust = [&mapLog](MenuController::WindowFactories& factories) {
        factories.mapThumbnailMenu = [&mapLog] {
            auto map = std::make_shared<FocusTakingMap>(mapLog, "map", MenuWorld::kMiddleWindow);
            map->addSlot({MenuWorld::kMiddleWindow.x + 20, MenuWorld::kMiddleWindow.y + 20, 40, 40});
            return map;
        };
    }};
}

TEST(MenuControllerCycling, TheMapBorrowsTheFocusAndGivesItBackToTheSameCell)
{
    TestSupport::MenuCallLog mapLog;
    MenuWorld world(focusTakingMapWorld(mapLog));
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    // A second slot, focused by hand. Had the focus been on the window's first slot, a return to
    // the window's default could not be told from a return to the saved cell.
    const auto cell = world.goods()->addSlot({440, 200, 40, 40});
    ASSERT_TRUE(menus.focusMenuElement(menus.goodsMenu, cell));

    menus.showMapThumbnail(true);
    EXPECT_TRUE(world.map()->visible);
    EXPECT_EQ(menus.controllerFocusElement(), menus.mapThumbnailMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), 0);
    EXPECT_FALSE(world.goods()->hasControllerFocus());
    EXPECT_TRUE(menus.ownsControllerInput());
    menus.showMapThumbnail(true);  // already shown: nothing
    EXPECT_EQ(mapLog.count("map.show"), 1);

    menus.showMapThumbnail(false);
    EXPECT_FALSE(world.map()->visible);
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kGoodsMenuId);
    EXPECT_EQ(world.goods()->focusedElement(), cell);

    // The map button toggles it.
    menus.toggleMapThumbnail();
    EXPECT_EQ(menus.controllerFocusElement(), menus.mapThumbnailMenu);
    menus.toggleMapThumbnail();
    EXPECT_EQ(world.goods()->focusedElement(), cell);
    // One showing came from the direct call and one from the button, and the same holds for
    // hiding. The repeated request to show, made while the map was already up, added none.
    EXPECT_EQ(mapLog.count("map.show"), 2);
    EXPECT_EQ(mapLog.count("map.hide"), 2);
}

TEST(MenuControllerCycling, AWindowThatTookTheFocusFromTheMapKeepsItWhenTheMapCloses)
{
    TestSupport::MenuCallLog mapLog;
    MenuWorld world(focusTakingMapWorld(mapLog));
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    world.state()->visible = 1;
    menus.showMapThumbnail(true);
    ASSERT_EQ(menus.controllerFocusElement(), menus.mapThumbnailMenu);

    ASSERT_TRUE(menus.focusMenuElement(menus.stateMenu, world.state()->slots.front().item));
    // Taken while the map is still up and the goods focus is still saved. The equal count after
    // hiding shows that the saved focus was dropped without entering the goods window even
    // briefly.
    const std::size_t goodsEntered = world.goods()->enteredSections.size();
    menus.showMapThumbnail(false);
    EXPECT_EQ(menus.controllerFocusElement(), menus.stateMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kStateMenuId);
    EXPECT_EQ(world.goods()->enteredSections.size(), goodsEntered);

    // The saved goods focus was used up: shown and hidden again, the map
    // gives the focus back to the state window.
    menus.showMapThumbnail(true);
    menus.showMapThumbnail(false);
    EXPECT_EQ(menus.controllerFocusElement(), menus.stateMenu);
}

TEST(MenuControllerCycling, ShowingTheMapDropsThePickUpAndWithoutAMapNothingHappens)
{
    TestSupport::MenuCallLog mapLog;
    MenuWorld world(focusTakingMapWorld(mapLog));
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    startGoodsPickUp(world);
    menus.showMapThumbnail(true);
    EXPECT_FALSE(menus.slotTransfer()->isActive());
    EXPECT_EQ(menus.controllerFocusElement(), menus.mapThumbnailMenu);

    // Without a map window both do nothing (the UI root still holds it).
    const std::shared_ptr<Element> map = menus.mapThumbnailMenu;
    // Just the controller's pointer is cleared; the copy above keeps the window at hand for the
    // checks. Both calls must then leave it untouched: still visible, still on record as the
    // focus, and with no hide logged.
    menus.mapThumbnailMenu.reset();
    menus.toggleMapThumbnail();
    menus.showMapThumbnail(false);
    EXPECT_TRUE(map->visible);
    EXPECT_EQ(menus.controllerFocusElement(), map);
    EXPECT_EQ(mapLog.count("map.hide"), 0);
}

// The plain map double does not ask for the focus when shown, unlike the one used above. The goods
// window therefore keeps the focus while the map is up, and hiding the map must not disturb it or
// its id.
TEST(MenuControllerCycling, AMapThatTakesNoFocusLeavesItWhereItWas)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    menus.showMapThumbnail(true);
    EXPECT_TRUE(world.map()->visible);
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);
    menus.showMapThumbnail(false);
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kGoodsMenuId);
}

}  // namespace MenuCyclingTest
