// The controller focus record: which window holds the focus, the default
// window when none does, the pick-up's hold on it, and the input reset.
#include "ControllerHerbPickUp.h"
#include "MenuWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MenuFocusRecordTest {

using TestSupport::MenuWorld;

using TestSupport::pickUpHerb;
using TestSupport::registerGoodsTransfer;

TEST(MenuControllerFocusRecord, WithNothingFocusedGoodsComesBeforeState)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    world.state()->visible = 1;
    world.goods()->visible = 1;
    EXPECT_EQ(menus.resolveControllerFocus(), menus.goodsMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kGoodsMenuId);
    EXPECT_EQ(world.goods()->enteredSections, std::vector<std::int32_t>{1});
    EXPECT_TRUE(world.state()->enteredSections.empty());
    // Entering goods made the other windows give the focus up.
    EXPECT_GE(world.state()->leaves, 1);
    // Asked again, the recorded window still holds it.
    EXPECT_EQ(menus.resolveControllerFocus(), menus.goodsMenu);
    EXPECT_EQ(world.goods()->enteredSections.size(), 1u);
}

struct DefaultOrderCase {
    const char* what;
    bool magicOpensEquip;
    std::vector<std::string> expected;
};

TEST(MenuControllerFocusRecord, TheDefaultFocusFollowsTheWindowOrder)
{
    const DefaultOrderCase cases[] = {
        {"separate windows", false, {"goods", "magic", "memo", "equip", "practice", "state"}},
        {"the magic button opens the equipment", true, {"goods", "memo", "equip", "practice", "state"}},
    };
    for (const DefaultOrderCase& c : cases) {
        MenuWorld world({.configure = [&c](Global& global) {
            global.stateEquipIntegratedLayout = c.magicOpensEquip;
            global.magicButtonOpensIntegratedEquip = c.magicOpensEquip;
        }});
        MenuController& menus = world.controller();
        if (c.magicOpensEquip)
            world.equip()->addStatusLabel();
        const std::map<std::string, std::shared_ptr<Element>> windows = {
            {"goods", menus.goodsMenu},       {"magic", menus.magicMenu}, {"memo", menus.memoMenu},
            {"equip", menus.equipMenu},       {"practice", menus.practiceMenu}, {"state", menus.stateMenu}};
        for (const auto& [name, window] : windows)
            window->visible = 1;
        std::vector<std::string> order;
        // Each chosen window is hidden in turn; the record then lost its
        // window and the next one in the order takes the focus.
        while (const std::shared_ptr<Element> focused = menus.resolveControllerFocus()) {
            for (const auto& [name, window] : windows)
                if (window == focused)
                    order.push_back(name);
            focused->visible = 0;
            if (order.size() > windows.size())
                break;
        }
        EXPECT_EQ(order, c.expected) << c.what;
        EXPECT_EQ(menus.controllerFocusDescriptorId(), 0) << c.what;
    }
}

TEST(MenuControllerFocusRecord, PartnerHeadsWithoutAUsablePartnerLoseTheFocus)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.openMenu(MenuController::kPartnerHeadsId));
    EXPECT_EQ(menus.controllerFocusElement(), menus.partnerHeadMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kPartnerHeadsId);
    EXPECT_TRUE(menus.isAnyPanelOpen());

    world.goods()->visible = 1;
    world.partnerHeads()->usablePartner = false;
    const int leavesBefore = world.partnerHeads()->leaves;
    EXPECT_EQ(menus.resolveControllerFocus(), menus.goodsMenu);
    EXPECT_GT(world.partnerHeads()->leaves, leavesBefore);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kGoodsMenuId);
    EXPECT_FALSE(menus.openMenu(MenuController::kPartnerHeadsId));
}

TEST(MenuControllerFocusRecord, AShownPartnerEquipmentTakesTheFocusFirst)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    world.goods()->visible = 1;
    world.partnerEquip()->visible = 1;
    EXPECT_EQ(menus.resolveControllerFocus(), menus.partnerEquipMenu);
    EXPECT_EQ(world.partnerEquip()->enteredSections.back(), 9);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kPartnerEquipId);

    // Closing it gives the focus back to the goods window.
    EXPECT_TRUE(menus.closePartnerEquipment(true));
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);
    EXPECT_FALSE(menus.closePartnerEquipment(true));

    // A partner equipment window that declines the focus leaves none.
    world.partnerEquip()->visible = 1;
    world.partnerEquip()->refuseFocus = true;
    menus.clearControllerFocus();
    EXPECT_EQ(menus.resolveControllerFocus(), nullptr);
}

TEST(MenuControllerFocusRecord, AModalWindowCancelsThePickUpAndTakesTheFocusAway)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    registerGoodsTransfer(world);
    pickUpHerb(world);
    world.toolTip()->visible = 1;

    world.controller().dialog->visible = 1;
    EXPECT_EQ(menus.resolveControllerFocus(), nullptr);
    EXPECT_FALSE(menus.slotTransfer()->isActive());
    EXPECT_FALSE(world.toolTip()->visible);
    EXPECT_TRUE(menus.ownsControllerInput());  // the dialog has it

    // A modal window that takes no input does not count.
    world.controller().dialog->inputEnabled = 0;
    EXPECT_EQ(menus.resolveControllerFocus(), menus.goodsMenu);
}

TEST(MenuControllerFocusRecord, AnActivePickUpHoldsTheFocusInItsTargetWindow)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    world.state()->visible = 1;
    registerGoodsTransfer(world);
    pickUpHerb(world);
    // Whatever the record says, the target window is the focus target.
    ASSERT_TRUE(menus.enterElementOwnerFocus(menus.stateMenu, MenuController::kStateMenuId));
    EXPECT_EQ(menus.resolveControllerFocus(), menus.goodsMenu);
    EXPECT_TRUE(menus.slotTransfer()->isActive());
    EXPECT_TRUE(menus.ownsControllerInput());

    // Its window hidden, the pick-up ends and the record decides again.
    world.goods()->visible = 0;
    EXPECT_EQ(menus.resolveControllerFocus(), menus.stateMenu);
    EXPECT_FALSE(menus.slotTransfer()->isActive());
}

TEST(MenuControllerFocusRecord, EnteringAnOwnerChecksTheDescriptorsWindow)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    world.goods()->visible = 1;
    world.state()->visible = 1;
    // Descriptor 1 belongs to the state window, not the goods window.
    EXPECT_FALSE(menus.enterElementOwnerFocus(menus.goodsMenu, MenuController::kStateMenuId));
    EXPECT_TRUE(world.goods()->enteredSections.empty());
    // Without a descriptor the section is 0.
    EXPECT_TRUE(menus.enterElementOwnerFocus(menus.goodsMenu, 0));
    EXPECT_EQ(world.goods()->enteredSections.back(), 0);
    EXPECT_TRUE(menus.ownerHasControllerFocus(menus.goodsMenu));
    EXPECT_FALSE(menus.ownerHasControllerFocus(menus.stateMenu));
    // A window without participant cannot take it.
    EXPECT_FALSE(menus.enterElementOwnerFocus(menus.dialog, 0));

    // The descriptor of a target: the section the window claims it for,
    // else the recorded one, else the window's first.
    const auto goodsSlot = world.goods()->addSlot({400, 200, 40, 40}, 1);
    const ControllerMenuOwner goods = menus.menuOwnerOf(menus.goodsMenu);
    EXPECT_EQ(menus.descriptorIdForTarget(goods, goodsSlot), MenuController::kGoodsMenuId);
    // Entered under id 0, the record names no descriptor: the window's first.
    EXPECT_EQ(menus.descriptorIdForOwner(goods), MenuController::kGoodsMenuId);
    EXPECT_EQ(menus.descriptorIdForOwner(menus.menuOwnerOf(menus.memoMenu)), MenuController::kMemoMenuId);
    EXPECT_EQ(menus.descriptorIdForOwner({}), 0);
}

TEST(MenuControllerFocusRecord, AnInputResetCancelsThePickUpAndForgetsCapturedPointers)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    registerGoodsTransfer(world);
    pickUpHerb(world);
    menus.capturePointer(Element::kMousePointer);
    menus.capturePointer(7);

    // Nothing changed: the check leaves both alone (the pick-up takes the action).
    EXPECT_TRUE(world.game().onHandleUIAction(UIAction::Up));
    EXPECT_TRUE(menus.slotTransfer()->isActive());
    EXPECT_TRUE(menus.isPointerCaptured(Element::kMousePointer));

    // The engine's input went away and came back (the window lost the
    // focus): every action state was cleared and the reset serial moved.
    ControllerInput& input = world.engine.getControllerInput();
    input.suspend();
    input.resume();
    world.game().onHandleUIAction(UIAction::Up);
    EXPECT_FALSE(menus.slotTransfer()->isActive());
    EXPECT_FALSE(menus.isPointerCaptured(Element::kMousePointer));
    EXPECT_FALSE(menus.isPointerCaptured(7));

    // A pointer reset forgets them too.
    menus.capturePointer(7);
    menus.onPointersReset();
    EXPECT_FALSE(menus.isPointerCaptured(7));
}

TEST(MenuControllerFocusRecord, FreeingTheWindowsEmptiesTheRecordsAndTheTransfer)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    registerGoodsTransfer(world);
    pickUpHerb(world);
    menus.capturePointer(3);
    const std::weak_ptr<Element> goods = menus.goodsMenu;

    menus.freeResource();
    EXPECT_TRUE(goods.expired());
    EXPECT_FALSE(menus.slotTransfer()->isActive());
    EXPECT_EQ(menus.controllerFocusElement(), nullptr);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), 0);
    EXPECT_FALSE(menus.isPointerCaptured(3));
    EXPECT_TRUE(menus.children.empty());
    // Everything still answers without windows.
    EXPECT_EQ(menus.resolveControllerFocus(), nullptr);
    EXPECT_FALSE(menus.toggleGoodsMenu());
}

}  // namespace MenuFocusRecordTest

namespace MenuFocusRecordTest {

// A controller that notes the UI actions the game manager hands it.
class ActionNotingController : public MenuController {
public:
    using MenuController::MenuController;
    bool onHandleUIAction(UIAction action) override
    {
        actions.push_back(action);
        return MenuController::onHandleUIAction(action);
    }
    std::vector<UIAction> actions;
};

TEST(MenuControllerFocusRecord, TheWorldsFramesBringPadAndPointerInputToTheMenus)
{
    MenuWorld world({.makeController = [](MenuController::WindowFactories factories) {
        return std::make_shared<ActionNotingController>(std::move(factories));
    }});
    auto& menus = static_cast<ActionNotingController&>(world.controller());
    world.connectPad();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    const std::shared_ptr<Item> slot = world.goods()->slots.front().item;
    const int slotX = slot->x + slot->w / 2;
    const int slotY = slot->y + slot->h / 2;
    bool pressedSlot = false;
    world.runFrames({
        {[&world] { world.pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, true); }, {}},
        {[&world, slotX, slotY] {
             world.pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false);
             // The mouse rests on the slot: every poll ends with its position there.
             TestSupport::restMouseAt(slotX, slotY);
             TestSupport::pushMouseButton(true, slotX, slotY);
         },
         [&pressedSlot, slot] { pressedSlot = slot->pressId == Element::kMousePointer; }},
        {[slotX, slotY] { TestSupport::pushMouseButton(false, slotX, slotY); }, {}},
    });
    EXPECT_EQ(menus.actions, std::vector<UIAction>{UIAction::Confirm});
    EXPECT_TRUE(pressedSlot);
}

}  // namespace MenuFocusRecordTest
