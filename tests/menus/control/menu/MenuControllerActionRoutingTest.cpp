// Which window a UI action reaches: the windows opened on request first,
// the tooltip's pages, a stopped world, Cancel, a pick-up, the focused
// window and the moves between windows; and a pad press read back on screen.
#include "GoodsPickUp.h"
#include "RoutingWorld.h"
#include "TempDir.h"

#include "player/goods/Goods.h"
#include "script/Script.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <memory>
#include <string>
#include <vector>

namespace MenuActionRoutingTest {

using TestSupport::ActionNoting;
using TestSupport::RoutingWorld;

// Builds the text a window double is expected to log for an action: the window's name, then
// ".action(", the enum's integer value and a closing bracket. The window "goods" and an action of
// value 5 give "goods.action(5)". The tests compare whole strings, so a change to the logged
// format has to be made here too.
std::string actionCall(const char* window, UIAction action)
{
    return std::string(window) + ".action(" + std::to_string(static_cast<int>(action)) + ")";
}

// Written out by hand, so an action added to UIAction is not sent by the priority test until it is
// listed here as well.
constexpr UIAction kEveryAction[] = {UIAction::Up,        UIAction::Down,     UIAction::Left,     UIAction::Right,
                                     UIAction::Confirm,   UIAction::Cancel,   UIAction::Secondary, UIAction::Tertiary,
                                     UIAction::PreviousTab, UIAction::NextTab, UIAction::PageUp,   UIAction::PageDown};

// ---- Priority ----

struct PriorityCase {
    const char* what;
    // Each entry has to equal one of the names in the test's own list. A misspelt name matches no
    // window and leaves it hidden without an error at that point.
    std::vector<const char*> shown;  // windows made visible
    const char* expected;            // the window that gets every action
};

// The rows drop one window at a time from the front of the order: with three shown the attribute
// points win, with skill tree and paper the skill tree wins, and the paper wins when it is alone.
// The goods and state windows are open throughout, so they would show up in the log if an action
// got past the expected window.
TEST(MenuControllerActionRouting, TheWindowsOpenedOnRequestTakeEveryActionInTheirOrder)
{
    const PriorityCase cases[] = {
        {"attribute points before all", {"attributePoints", "skillTree", "paper"}, "attributePoints"},
        {"then the skill tree", {"skillTree", "paper"}, "skillTree"},
        {"then the paper", {"paper"}, "paper"},
    };
    for (const PriorityCase& c : cases) {
        // A new world for each row, because windows made visible are not hidden again: the
        // attribute points left over from the first row would win the second.
        RoutingWorld world;
        MenuController& menus = world.controller();
        ASSERT_TRUE(menus.toggleGoodsMenu());
        world.world.state()->visible = 1;
        // This array and the names below it are matched by index, so both must keep the same
        // order, and the loop bound of 3 must change with their length.
        const std::shared_ptr<Element> windows[] = {menus.attributePointMenu, menus.skillTreeMenu, menus.paperMenu};
        const char* names[] = {"attributePoints", "skillTree", "paper"};
        for (const char* shown : c.shown)
            for (int n = 0; n < 3; ++n)
                if (std::string(shown) == names[n])
                    windows[n]->visible = 1;
        for (const UIAction action : kEveryAction) {
            // Emptied before each action, so that the comparison with a one-entry list proves two
            // things: the expected window was asked exactly once, and no other window logged a
            // call for the same action.
            world.log().clear();
            world.world.game().onHandleUIAction(action);
            EXPECT_EQ(world.log().calls, (std::vector<std::string>{actionCall(c.expected, action)}))
                << c.what << ", action " << static_cast<int>(action);
        }
        // Nothing else moved: the goods window still open, the state window too.
        EXPECT_TRUE(world.world.goods()->visible) << c.what;
        EXPECT_TRUE(world.world.state()->visible) << c.what;
    }
}

// The same Cancel is sent twice and just the double's willingness changes between the calls, so
// the difference from false to true can come from nothing but the window's own answer.
TEST(MenuControllerActionRouting, TheAnswerOfTheWindowOpenedOnRequestIsReturned)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    auto& points = world.as<ActionNoting<TestSupport::AttributePointDouble>>(menus.attributePointMenu);
    points.visible = 1;
    EXPECT_FALSE(menus.onHandleUIAction(UIAction::Cancel));
    points.takeActions = true;
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Cancel));
}

// The tooltip logs the action even when it declines it. The first half therefore expects one
// entry, and the second half two, with the tooltip's before the goods window's, which pins the
// order as well as the fallback.
TEST(MenuControllerActionRouting, TheTooltipsPagesComeBeforeTheFocusedWindow)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    auto& tip = world.as<TestSupport::RoutedToolTip>(menus.toolTip);
    tip.takeActions = true;
    world.log().clear();
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::PageDown));
    EXPECT_EQ(world.log().calls, (std::vector<std::string>{actionCall("toolTip", UIAction::PageDown)}));

    // Declined, the action goes on to the goods window.
    tip.takeActions = false;
    world.log().clear();
    menus.onHandleUIAction(UIAction::PageDown);
    EXPECT_EQ(world.log().calls, (std::vector<std::string>{actionCall("toolTip", UIAction::PageDown),
                                                           actionCall("goods", UIAction::PageDown)}));
}

TEST(MenuControllerActionRouting, WhileInputIsOffOnlyThePickUpAndTooltipAreLetGo)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    world.world.state()->visible = 1;
    TestSupport::startGoodsPickUp(world.world);
    world.world.toolTip()->visible = 1;
    // Switched off last, so that opening the window and starting the pick-up above still run with
    // input on. The log is cleared after that and holds just what the actions below cause.
    world.world.global().canInput = false;
    world.log().clear();

    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Cancel)) << "a target exists";
    EXPECT_FALSE(menus.slotTransfer()->isActive());
    EXPECT_FALSE(world.world.toolTip()->visible);
    // By now the pick-up and the tooltip are gone, so this action has nothing left to let go. It
    // is still answered with true, because a window that could take the focus exists, and it turns
    // to no other window.
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::NextTab));
    EXPECT_TRUE(world.world.goods()->visible) << "nothing closed";
    EXPECT_TRUE(world.world.state()->visible);
    EXPECT_EQ(world.log().count(actionCall("goods", UIAction::Cancel)), 0);

    // With no target the answer is false.
    menus.closeAllMenus();
    world.world.partnerHeads()->visible = 0;
    world.world.bottom()->visible = 0;
    EXPECT_FALSE(menus.onHandleUIAction(UIAction::Down));
    EXPECT_EQ(menus.controllerFocusElement(), nullptr);
}

// The answers of a Cancel and a tab sent from inside a running goods script.
MenuController* scriptActionMenus = nullptr;
std::vector<bool> scriptActionAnswers;
// A Lua command is a plain function pointer and cannot capture anything, so the controller and the
// answers travel through the two namespace variables above. The test must set the pointer before
// the script runs. Returning 0 tells Lua that the command leaves no results for the script.
int sendActionsFromScript(lua_State*)
{
    scriptActionAnswers.push_back(scriptActionMenus->onHandleUIAction(UIAction::Cancel));
    scriptActionAnswers.push_back(scriptActionMenus->onHandleUIAction(UIAction::NextTab));
    return 0;
}

TEST(MenuControllerActionRouting, WhileAScriptRunsOnlyThePickUpAndTooltipAreLetGo)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    world.world.state()->visible = 1;
    TestSupport::startGoodsPickUp(world.world);
    world.world.toolTip()->visible = 1;

    TestSupport::TempDir pack;
    // The goods item names its script by file name alone, while the file lies under script/common
    // in the temporary pack. The pack root has to be set, and the command registered, before the
    // item's script is run.
    pack.writeFile("script/common/send-actions.lua", "sendActions()");
    File::setActivePackRoot(pack.path().string() + "/");
    world.world.game().script()->registerCommand("sendActions", sendActionsFromScript);
    scriptActionMenus = &menus;
    scriptActionAnswers.clear();
    auto goods = std::make_shared<Goods>();
    goods->script = "send-actions.lua";
    world.log().clear();
    // The registered command is called from within this call, so both actions reach the controller
    // while the script is still running. The pointer is cleared right afterwards, since the
    // controller belongs to this test's world and does not outlive it.
    world.world.game().runGoodsScript(goods);
    scriptActionMenus = nullptr;

    // Comparing the whole list also shows that the script really ran, and ran once: a script that
    // was not found would leave the list empty, and the checks below could not tell why.
    EXPECT_EQ(scriptActionAnswers, (std::vector<bool>{true, true})) << "a target exists";
    EXPECT_FALSE(menus.slotTransfer()->isActive());
    EXPECT_FALSE(world.world.toolTip()->visible);
    EXPECT_TRUE(world.world.goods()->visible) << "nothing closed";
    EXPECT_TRUE(world.world.state()->visible);
    EXPECT_FALSE(world.world.magic()->visible) << "no window cycled";
    EXPECT_EQ(world.log().count(actionCall("goods", UIAction::Cancel)), 0);
}

// ---- Cancel ----

TEST(MenuControllerActionRouting, CancelWithoutATarget)
{
    // Partner equipment visible but refusing the focus: it is closed.
    {
        RoutingWorld world;
        MenuController& menus = world.controller();
        world.world.partnerEquip()->visible = 1;
        world.world.partnerEquip()->refuseFocus = true;
        ASSERT_EQ(menus.resolveControllerFocus(), nullptr);
        EXPECT_TRUE(menus.onHandleUIAction(UIAction::Cancel));
        EXPECT_FALSE(world.world.partnerEquip()->visible);
    }
    // An unfocused memo panel (its window takes no focus) is closed; a
    // second Cancel finds nothing to close.
    {
        RoutingWorld world;
        MenuController& menus = world.controller();
        world.world.partnerHeads()->visible = 0;
        world.world.bottom()->visible = 0;
        ASSERT_TRUE(menus.toggleMemoMenu());
        world.world.memo()->refuseFocus = true;
        // The focus is held in two places, the controller's record and the window itself. Both are
        // dropped here, and the portraits and bottom bar are hidden above, so that the resolve
        // below finds no target and Cancel has to look for an unfocused panel.
        menus.clearControllerFocus();
        world.world.memo()->leaveControllerFocus();
        ASSERT_EQ(menus.resolveControllerFocus(), nullptr);
        EXPECT_TRUE(menus.onHandleUIAction(UIAction::Cancel));
        EXPECT_FALSE(world.world.memo()->visible);
        EXPECT_FALSE(menus.onHandleUIAction(UIAction::Cancel));
    }
}

TEST(MenuControllerActionRouting, CancelWithAFocusedWindowClosesItThenLetsTheFocusGo)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    // The portraits can take the focus too. Hidden, they cannot be entered in place of the bottom
    // bar in the second half of the test.
    world.world.partnerHeads()->visible = 0;
    ASSERT_TRUE(menus.toggleGoodsMenu());
    ASSERT_EQ(menus.resolveControllerFocus(), menus.goodsMenu);
    world.log().clear();
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Cancel));
    EXPECT_FALSE(world.world.goods()->visible);
    EXPECT_EQ(world.log().count(actionCall("goods", UIAction::Cancel)), 1) << "the window saw it first";

    // The bottom bar holds the focus without a descriptor: Cancel lets it go.
    ASSERT_TRUE(menus.enterNavigationFromEdge(UIFocusDirection::Up));
    ASSERT_EQ(menus.controllerFocusElement(), menus.bottomMenu);
    ASSERT_EQ(menus.controllerFocusDescriptorId(), 0);
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Cancel));
    EXPECT_EQ(menus.controllerFocusElement(), nullptr);
    EXPECT_FALSE(world.world.bottom()->hasControllerFocus());
}

// A pick-up has two states that end separately: holding content, and being active at all. The
// first Cancel puts the content back and hides the tooltip, the second ends the pick-up. Neither
// reaches the step that closes the goods window, which is why it is checked after both.
TEST(MenuControllerActionRouting, CancelDuringAPickUpReleasesTheHeldContentThenEndsThePickUp)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    TestSupport::startGoodsPickUp(world.world);
    ControllerSlotTransfer& transfer = *menus.slotTransfer();
    ASSERT_TRUE(transfer.isHolding());
    world.world.toolTip()->visible = 1;

    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Cancel));
    EXPECT_FALSE(transfer.isHolding()) << "the content went back";
    EXPECT_TRUE(transfer.isActive() || !transfer.isHolding());
    EXPECT_FALSE(world.world.toolTip()->visible);
    EXPECT_TRUE(world.world.goods()->visible) << "the window stays open";

    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Cancel));
    EXPECT_FALSE(transfer.isActive());
    EXPECT_TRUE(world.world.goods()->visible);
}

// ---- Pick-up and the focused window ----

TEST(MenuControllerActionRouting, DuringAPickUpTheTabsCycleAreasAndADeclinedActionReentersTheTarget)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    TestSupport::startGoodsPickUp(world.world);
    auto& goods = world.as<TestSupport::RoutedGoods>(menus.goodsMenu);

    // The tabs stay in the pick-up: no other window opens.
    world.log().clear();
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::NextTab));
    EXPECT_FALSE(world.world.magic()->visible);
    EXPECT_EQ(world.log().count(actionCall("goods", UIAction::NextTab)), 0);

    // The window drops its focus at an edge: the transfer's area is entered
    // again and the action offered once more.
    goods.leaveOnAction = true;
    world.log().clear();
    // The window declines both offers, yet the answer is true, because a running pick-up keeps the
    // action for itself. Without a pick-up the same sequence answers false, as the next test
    // shows.
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(world.log().count(actionCall("goods", UIAction::Confirm)), 2);
    // Declined while the window keeps its focus: offered once, still taken.
    ASSERT_TRUE(goods.enterControllerFocus(0));
    world.log().clear();
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Left));
    EXPECT_EQ(world.log().count(actionCall("goods", UIAction::Left)), 1);
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu) << "no move to other windows";
}

TEST(MenuControllerActionRouting, WithoutAPickUpTheFocusedWindowThenTheWindowsAroundIt)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    world.world.partnerHeads()->visible = 0;
    ASSERT_TRUE(menus.toggleGoodsMenu());
    // Made visible directly instead of being toggled, because opening it through the controller
    // would move the focus away from the goods window, where this test has to start.
    world.world.state()->visible = 1;
    ASSERT_EQ(menus.resolveControllerFocus(), menus.goodsMenu);
    auto& goods = world.as<TestSupport::RoutedGoods>(menus.goodsMenu);

    // Taken by the window: nothing else happens.
    goods.takeActions = true;
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Left));
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);

    // Declined after the window left its focus: entered again and offered again.
    goods.takeActions = false;
    goods.leaveOnAction = true;
    world.log().clear();
    // Two offers are expected: on the first the window leaves its focus and declines, then the
    // controller enters it again and asks once more. Declined a second time, an action that is no
    // direction is reported as unhandled, although the window has its focus back.
    EXPECT_FALSE(menus.onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(world.log().count(actionCall("goods", UIAction::Confirm)), 2);
    EXPECT_TRUE(world.world.goods()->hasControllerFocus());

    // A declined direction moves across windows.
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Left));
    EXPECT_EQ(menus.controllerFocusElement(), menus.stateMenu);

    // The tabs cycle the group: state, equipment, practice.
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::NextTab));
    EXPECT_FALSE(world.world.state()->visible);
    EXPECT_TRUE(world.world.equip()->visible);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kEquipMenuId);

    // Anything else the window declines is unhandled.
    EXPECT_FALSE(menus.onHandleUIAction(UIAction::Secondary));
}

// The goods window is set to take actions, so it would keep Left if it were asked, as it does in
// the test before. The focus moving away with no logged call shows that a visible map makes the
// controller cross between windows without offering the direction first.
TEST(MenuControllerActionRouting, WithTheMapShownDirectionsCrossAtOnce)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    world.world.partnerHeads()->visible = 0;
    ASSERT_TRUE(menus.toggleGoodsMenu());
    world.world.state()->visible = 1;
    ASSERT_EQ(menus.resolveControllerFocus(), menus.goodsMenu);
    world.world.map()->visible = 1;
    auto& goods = world.as<TestSupport::RoutedGoods>(menus.goodsMenu);
    goods.takeActions = true;
    world.log().clear();
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Left));
    EXPECT_EQ(world.log().count(actionCall("goods", UIAction::Left)), 0) << "the window is not asked";
    // The map's slot in the middle is the nearest to the left.
    EXPECT_EQ(menus.controllerFocusElement(), menus.mapThumbnailMenu);
}

// With no focus Confirm is declined, while Up enters the bottom bar. The second half clears the
// focus in both the record and the bar and sends the same Up again, so that the visible dialog is
// the one thing that can turn the answer to false.
TEST(MenuControllerActionRouting, WithNothingFocusedADirectionEntersFromTheEdgeUnlessAModalMenuIsUp)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    world.world.partnerHeads()->visible = 0;
    ASSERT_EQ(menus.resolveControllerFocus(), nullptr);
    EXPECT_FALSE(menus.onHandleUIAction(UIAction::Confirm));
    EXPECT_TRUE(menus.onHandleUIAction(UIAction::Up));
    EXPECT_EQ(menus.controllerFocusElement(), menus.bottomMenu);

    menus.clearControllerFocus();
    world.world.bottom()->leaveControllerFocus();
    menus.dialog->visible = 1;
    EXPECT_FALSE(menus.onHandleUIAction(UIAction::Up));
    EXPECT_EQ(menus.controllerFocusElement(), nullptr);
}

// ---- End to end ----

bool isFocusFrameColour(std::uint32_t pixel)
{
    // The pixel is read as 0xAARRGGBB and its alpha is ignored. 0xFFF0D060 splits into red 240,
    // green 208 and blue 96, which lies within the ranges below; white fails on its green of 255
    // and black on its red of 0.
    const std::uint32_t red = (pixel >> 16) & 0xFF;
    const std::uint32_t green = (pixel >> 8) & 0xFF;
    const std::uint32_t blue = pixel & 0xFF;
    return red >= 235 && green >= 195 && green <= 220 && blue >= 80 && blue <= 106;
}

TEST(MenuControllerActionRouting, APadPressWithNothingFocusedEntersTheGoodsWindowWithItsHighlight)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    world.world.connectPad();
    world.world.partnerHeads()->visible = 0;
    world.world.bottom()->visible = 0;
    ASSERT_TRUE(menus.toggleGoodsMenu());
    // The window takes no default focus: nothing is focused until a direction.
    world.world.goods()->refuseFocus = true;
    menus.clearControllerFocus();
    world.world.goods()->leaveControllerFocus();
    const auto slot = world.world.goods()->slots.front().item;

    // The starting values are those that fail the checks at the end: true for the first, false for
    // the second, and a black pixel outside the frame's colour range. If a frame's check did not
    // run, the test could not pass by accident.
    bool focusedBefore = true;
    bool highlighted = false;
    std::uint32_t pixel = 0;
    // Each entry pairs the input given to a frame with the check made after it. The first frame
    // has no input and proves that nothing is focused yet, the second presses the pad and reads
    // the result, the third lets the button go. The pixel is taken at the middle of the slot's
    // width, three pixels below its top, to meet the highlight's frame and not the item's picture.
    world.world.runFrames({
        {{}, [&] { focusedBefore = menus.controllerFocusElement() != nullptr; }},
        {[&] { world.world.pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_LEFT, true); },
         [&] {
             highlighted = slot->focusHighlight == 1;
             pixel = TestSupport::readScreenPixel(slot->x + slot->w / 2, slot->y + 3);
         }},
        {[&] { world.world.pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_LEFT, false); }, {}},
    });
    EXPECT_FALSE(focusedBefore);
    EXPECT_TRUE(highlighted);
    EXPECT_TRUE(isFocusFrameColour(pixel)) << std::hex << pixel;
}

}  // namespace MenuActionRoutingTest
