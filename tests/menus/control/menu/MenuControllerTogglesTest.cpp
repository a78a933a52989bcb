// Opening, closing and toggling the windows by descriptor: the group rules,
// the integrated equipment layouts, the toolbar buttons, and closing all.
#include "MenuWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace MenuTogglesTest {

using TestSupport::isToolbarPressed;
using TestSupport::MenuWorld;

// The integrated equipment-and-status layout: the equipment window with
// its status labels takes the state window's place.
MenuWorld::Options integratedLayout(bool hideRightMenus, bool magicButtonOpensEquip)
{
    MenuWorld::Options options;
    // The flags are captured by value because the world calls this only after the function has
    // returned.
    options.configure = [hideRightMenus, magicButtonOpensEquip](Global& global) {
        global.topButtonsLayout = true;
        global.stateEquipIntegratedLayout = true;
        global.hideRightMenusWithIntegratedEquip = hideRightMenus;
        global.magicButtonOpensIntegratedEquip = magicButtonOpensEquip;
    };
    return options;
}

// Follows one pair of windows that exclude each other. Closing the magic window cancels its
// transfer, tells it that the focus has left and releases its button, and then the goods window is
// refreshed, shown and focused.
TEST(MenuControllerToggles, OpeningGoodsHidesMagicRunsItsHookAndReleasesItsButton)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleMagicMenu());
    EXPECT_TRUE(world.magic()->visible);
    EXPECT_TRUE(isToolbarPressed(world.bottom().get(), "magicBtn"));
    EXPECT_EQ(world.log.count("magic.refresh"), 1);
    EXPECT_EQ(menus.controllerFocusElement(), menus.magicMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kMagicListId);

    ASSERT_TRUE(menus.toggleGoodsMenu());
    EXPECT_FALSE(world.magic()->visible);
    EXPECT_EQ(world.log.count("magic.cancelControllerTransfer"), 1);
    EXPECT_GE(world.magic()->leaves, 1);
    EXPECT_FALSE(isToolbarPressed(world.bottom().get(), "magicBtn"));
    EXPECT_TRUE(isToolbarPressed(world.bottom().get(), "goodsBtn"));
    EXPECT_TRUE(world.goods()->visible);
    EXPECT_EQ(world.log.count("goods.refresh"), 1);
    EXPECT_EQ(world.log.count("goods.refreshMoney"), 1);
    // The section number the goods window is entered with. Other windows get other numbers, such
    // as 3 for equipment and 6 for practice.
    EXPECT_EQ(world.goods()->enteredSections.back(), 1);
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);

    // The same toggle closes it again; the focus has no window left.
    ASSERT_TRUE(menus.toggleGoodsMenu());
    EXPECT_FALSE(world.goods()->visible);
    EXPECT_FALSE(isToolbarPressed(world.bottom().get(), "goodsBtn"));
    EXPECT_EQ(world.log.count("goods.cancelControllerTransfer"), 1);
    // No window remains to take the focus, so the element is null and the descriptor falls back to
    // 0.
    EXPECT_EQ(menus.controllerFocusElement(), nullptr);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), 0);
}

struct EquipGoodsCase {
    const char* what;
    // Sets both layout settings in the test, so the integrated layout and the hiding of the right
    // windows are switched together.
    bool hideRightMenus;
    bool showsPartner;
    bool goodsStaysOpen;
};

// The goods window is opened first and the equipment second. Goods must give way only when the
// equipment takes over the right side for the player. With a partner shown it stays open, so the
// two can be used side by side.
TEST(MenuControllerToggles, EquipmentClosesGoodsOnlyInTheIntegratedLayoutWithoutPartner)
{
    const EquipGoodsCase cases[] = {
        {"separate right windows", false, false, true},
        {"integrated, the player shown", true, false, false},
        {"integrated, a partner shown", true, true, true},
    };
    for (const EquipGoodsCase& c : cases) {
        MenuWorld world({.configure = [&c](Global& global) {
            global.stateEquipIntegratedLayout = c.hideRightMenus;
            global.hideRightMenusWithIntegratedEquip = c.hideRightMenus;
        }});
        MenuController& menus = world.controller();
        if (c.showsPartner)
            world.equip()->partner = std::make_shared<NPC>();
        ASSERT_TRUE(menus.toggleGoodsMenu()) << c.what;
        ASSERT_TRUE(menus.toggleEquipMenu()) << c.what;
        EXPECT_TRUE(world.equip()->visible) << c.what;
        EXPECT_EQ(world.equip()->enteredSections.back(), 3) << c.what;
        EXPECT_EQ(world.goods()->visible != 0, c.goodsStaysOpen) << c.what;
        // The transfer is cancelled only as part of closing, so a goods window that stays open
        // keeps what it was doing.
        EXPECT_EQ(world.log.count("goods.cancelControllerTransfer"), c.goodsStaysOpen ? 0 : 1) << c.what;
        // In the integrated layout the magic button shows the equipment window.
        EXPECT_EQ(isToolbarPressed(world.bottom().get(), "magicBtn"), c.hideRightMenus) << c.what;
        EXPECT_TRUE(isToolbarPressed(world.bottom().get(), "equipBtn")) << c.what;
    }
}

// The magic toggle is sent to the equipment window, which is entered at section 4, its magic list,
// and not at section 3 as its own toggle does. Both window groups are open beforehand and have to
// close.
TEST(MenuControllerToggles, TheMagicButtonOpensTheIntegratedEquipmentsMagicList)
{
    MenuWorld world(integratedLayout(false, true));
    MenuController& menus = world.controller();
    world.equip()->addStatusLabel("labLife");
    ASSERT_TRUE(menus.magicOpensIntegratedEquip());
    ASSERT_TRUE(menus.togglePracticeMenu());  // the left group is open
    ASSERT_TRUE(menus.toggleGoodsMenu());     // and so is the right one
    ASSERT_FALSE(world.equip()->visible);
    world.log.clear();

    ASSERT_TRUE(menus.toggleMagicMenu());
    EXPECT_TRUE(world.equip()->visible);
    EXPECT_FALSE(world.practice()->visible);
    EXPECT_FALSE(world.goods()->visible);
    EXPECT_FALSE(world.magic()->visible);
    EXPECT_EQ(world.equip()->enteredSections.back(), 4);
    EXPECT_EQ(world.log.count("equip.refreshMagicList"), 1);
    // The separate magic window is left out altogether: it is neither shown nor refreshed.
    EXPECT_EQ(world.log.count("magic.refresh"), 0);
    EXPECT_EQ(menus.controllerFocusElement(), menus.equipMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kMagicListId);
    // The two bars are different types, so they are cast to their common base and checked in one
    // loop. Both must show the same buttons pressed.
    for (const ConfigDrivenPanel* bar : {static_cast<ConfigDrivenPanel*>(world.bottom().get()),
                                         static_cast<ConfigDrivenPanel*>(world.top().get())}) {
        EXPECT_TRUE(isToolbarPressed(bar, "magicBtn"));
        EXPECT_TRUE(isToolbarPressed(bar, "equipBtn"));
        EXPECT_FALSE(isToolbarPressed(bar, "goodsBtn"));
    }

    // Toggled again, the equipment window closes and both buttons come up.
    ASSERT_TRUE(menus.toggleMagicMenu());
    EXPECT_FALSE(world.equip()->visible);
    EXPECT_FALSE(isToolbarPressed(world.bottom().get(), "magicBtn"));
    EXPECT_FALSE(isToolbarPressed(world.bottom().get(), "equipBtn"));
}

// The same toggle leads to different windows depending on whether the equipment window has status
// labels. That is looked up at each call, so adding a label to a running world changes the next
// toggle.
TEST(MenuControllerToggles, TheStateToggleOpensTheEquipmentUnderTheStatusLayout)
{
    MenuWorld world(integratedLayout(false, false));
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleStateMenu());
    EXPECT_TRUE(world.state()->visible);  // no status labels yet

    ASSERT_TRUE(menus.toggleStateMenu());
    EXPECT_FALSE(world.state()->visible);
    world.equip()->addStatusLabel("labThew");
    // Opening by descriptor refuses the state window outright, while the toggle below turns to the
    // equipment window instead.
    EXPECT_FALSE(menus.openMenu(MenuController::kStateMenuId));  // not available in this layout
    ASSERT_TRUE(menus.toggleStateMenu());
    EXPECT_FALSE(world.state()->visible);
    EXPECT_TRUE(world.equip()->visible);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kEquipMenuId);
}

// Tries the three ways in: the window's own toggle, opening by descriptor and toggling by
// descriptor. The refusal comes before the refresh, so the window's log stays empty.
TEST(MenuControllerToggles, ADisabledPracticeWindowIsNeverShown)
{
    MenuWorld world({.configure = [](Global& global) { global.practiceMenuDisabled = true; }});
    MenuController& menus = world.controller();
    EXPECT_FALSE(menus.togglePracticeMenu());
    EXPECT_FALSE(world.practice()->visible);
    EXPECT_FALSE(menus.openMenu(MenuController::kPracticeMenuId));
    EXPECT_FALSE(menus.toggleMenu(MenuController::kPracticeMenuId));
    EXPECT_FALSE(world.practice()->visible);
    EXPECT_EQ(world.log.count("practice.refresh"), 0);

    // One left open by other means is closed by its button.
    world.practice()->visible = 1;
    menus.setToolbarButtonStates(false, false, true);
    // Answers false although it did something: the window was closed, and no window was opened.
    EXPECT_FALSE(menus.togglePracticeMenu());
    EXPECT_FALSE(world.practice()->visible);
    EXPECT_FALSE(isToolbarPressed(world.bottom().get(), "xiulianBtn"));

    // Without the setting it opens as any other.
    world.global().practiceMenuDisabled = false;
    EXPECT_TRUE(menus.togglePracticeMenu());
    EXPECT_TRUE(world.practice()->visible);
    EXPECT_EQ(world.practice()->enteredSections.back(), 6);
}

// A controller whose partner equipment window refuses to close.
class StuckPartnerEquipment : public MenuController {
public:
    using MenuController::MenuController;
    // Counts each request before answering. While refuse is set it returns false without calling
    // the base class, so the window stays as it is.
    bool closePartnerEquipment(bool byUser) override
    {
        ++closeCalls;
        return refuse ? false : MenuController::closePartnerEquipment(byUser);
    }
    bool refuse = false;
    int closeCalls = 0;
};

// The toggle asks the partner's window to close before it touches its own. A refusal stops it
// there, with goods still hidden. Once the partner's window agrees, the same toggle goes through.
TEST(MenuControllerToggles, AToggleClosesThePartnerEquipmentFirst)
{
    MenuWorld world({.makeController = [](MenuController::WindowFactories factories) {
        return std::make_shared<StuckPartnerEquipment>(std::move(factories));
    }});
    auto& menus = static_cast<StuckPartnerEquipment&>(world.controller());
    world.partnerEquip()->visible = 1;

    menus.refuse = true;
    EXPECT_FALSE(menus.toggleGoodsMenu());
    EXPECT_FALSE(world.goods()->visible);
    EXPECT_TRUE(world.partnerEquip()->visible);

    menus.refuse = false;
    EXPECT_TRUE(menus.toggleGoodsMenu());
    EXPECT_FALSE(world.partnerEquip()->visible);
    EXPECT_GE(world.partnerEquip()->leaves, 1);
    EXPECT_TRUE(world.goods()->visible);
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);
    // One request for each of the two toggles, the refused one included.
    EXPECT_EQ(menus.closeCalls, 2);
}

TEST(MenuControllerToggles, OpenMenuResolvesTheWindowAgainAfterItsRefresh)
{
    // The state window's refresh lets the window go: nothing is left to show.
    struct VanishingState : TestSupport::StateDouble {
        using StateDouble::StateDouble;
        // Replaces the controller's own pointer while the controller is in the middle of opening
        // this window. A pointer taken before the refresh would then name the wrong window.
        void refresh() override
        {
            note("refresh");
            if (MenuController* menus = GameManager::getInstance()->menuController().get())
                menus->stateMenu = replacement;
        }
        // Null by default, which makes the state window disappear; when set, it is the window that
        // takes over.
        std::shared_ptr<StateMenu> replacement;
    };
    MenuWorld world({.adjust = [&world](MenuController::WindowFactories& factories) {
        factories.stateMenu = [&world] {
            auto state = std::make_shared<VanishingState>(world.log, "state", MenuWorld::kLeftWindow);
            state->addSlot({40, 80, 40, 40});
            state->visible = 0;
            return state;
        };
    }});
    MenuController& menus = world.controller();
    EXPECT_FALSE(menus.openMenu(MenuController::kStateMenuId));
    // The refresh did run, so the failure comes from looking the window up again afterwards and
    // not from an early refusal.
    EXPECT_EQ(world.log.count("state.refresh"), 1);
    EXPECT_EQ(menus.controllerFocusElement(), nullptr);

    // Made anew instead, the new window is the one shown.
    auto fresh = std::make_shared<TestSupport::StateDouble>(world.log, "freshState", MenuWorld::kLeftWindow);
    fresh->addSlot({40, 80, 40, 40});
    fresh->visible = 0;
    // The root has to hold both windows: the new one so that it can be shown and focused, and the
    // old one so that it stays alive after the controller's pointer has moved on.
    menus.uiRoot->addChild(fresh);
    auto vanishing = std::make_shared<VanishingState>(world.log, "state", MenuWorld::kLeftWindow);
    vanishing->visible = 0;
    vanishing->replacement = fresh;
    menus.uiRoot->addChild(vanishing);
    menus.stateMenu = vanishing;
    EXPECT_TRUE(menus.openMenu(MenuController::kStateMenuId));
    EXPECT_TRUE(fresh->visible);
    EXPECT_FALSE(vanishing->visible);
    EXPECT_EQ(menus.controllerFocusElement(), fresh);
}

// The result tells whether the window is visible, not whether it got the focus. The state window
// is made visible directly, to give the declined focus another place to go.
TEST(MenuControllerToggles, AVisibleWindowThatRefusesTheFocusStillCountsAsOpened)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    world.goods()->refuseFocus = true;
    world.state()->visible = 1;
    // Opening the open goods window again: it declines the focus, which
    // then resolves to another open window.
    EXPECT_TRUE(menus.openMenu(MenuController::kGoodsMenuId));
    EXPECT_EQ(menus.controllerFocusElement(), menus.stateMenu);
    EXPECT_TRUE(isToolbarPressed(world.bottom().get(), "goodsBtn"));
}

// Opens two windows through their toggles and shows the others directly, so that closing has to
// find windows that no opener has announced.
TEST(MenuControllerToggles, CloseAllMenusClosesEveryCharacterAndItemWindow)
{
    MenuWorld world({.configure = [](Global& global) { global.topButtonsLayout = true; }});
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleStateMenu());
    ASSERT_TRUE(menus.toggleGoodsMenu());
    menus.mapThumbnailMenu->visible = 1;
    menus.paperMenu->visible = 1;
    menus.partnerEquipMenu->visible = 1;
    world.toolTip()->visible = 1;
    world.log.clear();

    // Called through the game manager, which passes the request to the controller.
    world.game().closeAllMenus();
    for (const auto& window : {std::shared_ptr<Element>(menus.stateMenu), std::shared_ptr<Element>(menus.goodsMenu),
                               std::shared_ptr<Element>(menus.mapThumbnailMenu),
                               std::shared_ptr<Element>(menus.paperMenu),
                               std::shared_ptr<Element>(menus.partnerEquipMenu),
                               std::shared_ptr<Element>(menus.toolTip)})
        EXPECT_FALSE(window->visible) << window->name;
    // The attribute point and skill tree windows were not opened here, but their close is called
    // all the same, once each.
    for (const char* call : {"attributePoints.close", "skillTree.close", "paper.close", "map.hide"})
        EXPECT_EQ(world.log.count(call), 1) << call;
    EXPECT_EQ(menus.controllerFocusElement(), nullptr);
    for (const char* button : {"stateBtn", "goodsBtn"}) {
        EXPECT_FALSE(isToolbarPressed(world.bottom().get(), button)) << button;
        EXPECT_FALSE(isToolbarPressed(world.top().get(), button)) << button;
    }
    EXPECT_FALSE(world.game().isAnyWindowVisible());
}

// Uses the same toggle twice: it opens the goods window with the tip pinned, then closes it with
// the tip free. Only the second one hides the tip.
TEST(MenuControllerToggles, APinnedToolTipStaysThroughOpeningAWindow)
{
    MenuWorld world;
    world.toolTip()->visible = 1;
    world.toolTip()->pinned = true;
    ASSERT_TRUE(world.controller().toggleGoodsMenu());
    EXPECT_TRUE(world.toolTip()->visible);
    world.toolTip()->pinned = false;
    ASSERT_TRUE(world.controller().toggleGoodsMenu());
    EXPECT_FALSE(world.toolTip()->visible);
}

}  // namespace MenuTogglesTest
