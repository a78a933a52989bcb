// The goods window under the controller: a virtual pad moves the focus,
// pages, uses, picks up and drops, and shows the tooltip; the participant
// and the bag paging it hands other windows; and goods scripts that rebuild
// the windows while the window is handling the button.
#include "GoodsWorld.h"

#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/slots/ControllerSlotTransfer.h"
#include "ui/components/items/Item.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GoodsMenuTest {
namespace {

using Frame = MenuWorld::Frame;

// A press and release of the button, and a check after the release.
void pressButton(std::vector<Frame>& frames, GoodsWorld& w, SDL_GamepadButton button,
                 std::function<void()> check = {})
{
    // Press and release go into separate frames, so the window gets one frame with the button down
    // and one with it up again. The check is the second half of the release frame and runs after
    // that frame's input. The lambdas hold the world by reference, so w must outlive runFrames().
    frames.push_back({[&w, button] { w.world.pad->setButton(button, true); }, {}});
    frames.push_back({[&w, button] { w.world.pad->setButton(button, false); }, std::move(check)});
}

// A trigger is an axis, so the pull is a frame at 1.0 and the release a frame at 0.0. Without the
// return to rest a later pull would not start from a released trigger.
void pullTrigger(std::vector<Frame>& frames, GoodsWorld& w, SDL_GamepadAxis trigger, std::function<void()> check = {})
{
    frames.push_back({[&w, trigger] { w.world.pad->setTrigger(trigger, 1.0f); }, {}});
    frames.push_back({[&w, trigger] { w.world.pad->setTrigger(trigger, 0.0f); }, std::move(check)});
}

// Gives the focused cell's place in the grid, not the inventory slot it shows: with the bar at 1,
// cell 0 shows slot 9. The result is -1 when the focus lies on none of the cells.
std::int32_t focusedPosition(GoodsWorld& w)
{
    const std::shared_ptr<Element> focused = w.goods().focusedElement();
    for (std::size_t i = 0; i < w.goods().items.size(); ++i)
        if (w.goods().items[i] == focused)
            return static_cast<std::int32_t>(i);
    return -1;
}

class PadGoodsWorld : public GoodsWorld {
public:
    using GoodsWorld::GoodsWorld;
    // Tests put their goods in the bag before start(), so the window is already filled when it
    // opens. The pad is connected first, ahead of the frames that drive it.
    void start()
    {
        world.connectPad();
        open();
    }
};

TEST_F(GoodsWindowTest, TheDpadMovesAndPagesAtTheEdges)
{
    PadGoodsWorld w;
    w.start();
    std::vector<Frame> frames;
    std::vector<std::int32_t> positions;
    std::vector<std::int32_t> scrolls;
    // Focus and bar position are noted together after each release, so entry n of both lists
    // belongs to the same press.
    const auto note = [&w, &positions, &scrolls] {
        positions.push_back(focusedPosition(w));
        scrolls.push_back(w.goods().scrollbar->position);
    };
    bool highlighted = false;
    pressButton(frames, w, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, [&] {
        note();
        highlighted = w.cell(1)->focusHighlight != 0;
    });
    // From cell 1 three presses go down a row each, to 10, 19 and 28. Cell 28 is in the last of
    // the four rows, so the fourth press moves the bar from 0 to 1 and leaves the focus at 28.
    for (int i = 0; i < 4; ++i)
        pressButton(frames, w, SDL_GAMEPAD_BUTTON_DPAD_DOWN, note);
    pressButton(frames, w, SDL_GAMEPAD_BUTTON_DPAD_UP, note);
    // With the first up these make 19, 10, 1, 1: the last press finds the focus in the top row and
    // moves the bar back from 1 to 0 instead.
    for (int i = 0; i < 3; ++i)
        pressButton(frames, w, SDL_GAMEPAD_BUTTON_DPAD_UP, note);
    w.world.runFrames(frames);
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(positions, (std::vector<std::int32_t>{1, 10, 19, 28, 28, 19, 10, 1, 1}));
    EXPECT_EQ(scrolls, (std::vector<std::int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 0}));
}

TEST_F(GoodsWindowTest, SouthUsesAndTheGridMovesOffAnEmptiedCell)
{
    PadGoodsWorld w;
    w.put(0, kHerb, 2);
    // Slot 1 stays empty, so once the herbs in slot 0 are gone the nearest filled cell is 2, not
    // 1.
    w.put(2, kBlade, 1);
    w.start();
    std::vector<Frame> frames;
    std::int32_t afterFirst = -1;
    std::int32_t afterLast = -1;
    pressButton(frames, w, SDL_GAMEPAD_BUTTON_SOUTH, [&] {
        afterFirst = focusedPosition(w);
        // This runs between the two presses. One herb is left at this point, so the focus must
        // still be on cell 0.
        w.inventory().slots()[0].cooldown = 0;  // cooled down for the second use
    });
    pressButton(frames, w, SDL_GAMEPAD_BUTTON_SOUTH, [&] { afterLast = focusedPosition(w); });
    w.world.runFrames(frames);
    EXPECT_TRUE(w.fileAt(0).empty());
    EXPECT_EQ(afterFirst, 0);
    EXPECT_EQ(afterLast, 2);  // the nearest cell that shows goods
}

TEST_F(GoodsWindowTest, WestPicksUpAndDropsAndNorthShowsTheTooltip)
{
    PadGoodsWorld w;
    w.put(0, kHerb, 3);
    w.put(1, kBlade, 1);
    w.start();
    std::vector<Frame> frames;
    bool markedAfterPickUp = false;
    bool holding = false;
    bool tipShown = false;
    // Mark and hold are read before the next West press, because that press drops the goods and
    // ends the pick-up.
    pressButton(frames, w, SDL_GAMEPAD_BUTTON_WEST, [&] {
        markedAfterPickUp = w.cell(0)->marked;
        holding = w.world.controller().slotTransfer()->isHolding();
    });
    pressButton(frames, w, SDL_GAMEPAD_BUTTON_DPAD_RIGHT);
    pressButton(frames, w, SDL_GAMEPAD_BUTTON_WEST);
    pressButton(frames, w, SDL_GAMEPAD_BUTTON_NORTH, [&] {
        // The goods pointers are compared, so the tooltip must show the very object in slot 1. The
        // slot is read after the drop, when the herb has already moved there.
        tipShown = w.world.toolTip()->visible && w.world.toolTip()->goods == w.inventory().slots()[1].goods;
    });
    w.world.runFrames(frames);
    EXPECT_TRUE(markedAfterPickUp);
    EXPECT_TRUE(holding);
    EXPECT_EQ(w.fileAt(0), kBlade);
    EXPECT_EQ(w.fileAt(1), kHerb);
    EXPECT_TRUE(tipShown);
}

TEST_F(GoodsWindowTest, TheTriggersPageAScreen)
{
    PadGoodsWorld w;
    w.start();
    std::vector<Frame> frames;
    std::vector<std::int32_t> scrolls;
    const auto note = [&w, &scrolls] { scrolls.push_back(w.goods().scrollbar->position); };
    pullTrigger(frames, w, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, note);
    pullTrigger(frames, w, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, note);
    w.world.runFrames(frames);
    // A screen is 36 cells in rows of 9, which is 4 rows: the right trigger goes from 0 to 4,
    // inside the bar's limit of 5, and the left one goes back to 0.
    EXPECT_EQ(scrolls, (std::vector<std::int32_t>{4, 0}));
}

TEST_F(GoodsWindowTest, OnlyTheBagSectionsTakeTheFocus)
{
    GoodsWorld w;
    // The window is shown by hand and no pad is connected; the focus calls below are made directly
    // on it.
    w.world.controller().goodsMenu->visible = 1;
    EXPECT_FALSE(w.goods().enterControllerFocus(2));
    EXPECT_FALSE(w.goods().hasControllerFocus());
    EXPECT_TRUE(w.goods().enterControllerFocus(0));
    EXPECT_TRUE(w.goods().hasControllerFocus());
    w.goods().leaveControllerFocus();
    EXPECT_FALSE(w.goods().hasControllerFocus());
    EXPECT_TRUE(w.goods().enterControllerFocus(1));
    // No goods were put in the bag, yet all 36 cells can be focused: an empty cell must be
    // reachable as a place to drop on.
    EXPECT_EQ(w.goods().focusableElements().size(), 36u);
}

TEST_F(GoodsWindowTest, ThePagingRecordOutlivesRebuildAndWindow)
{
    GoodsWorld w;
    // Slot 9 starts the second row, so it reaches cell 0 when the bar stands at 1 (1 * 9 + 0).
    w.put(9, kHerb, 1);
    SlotGridPaging paging = w.goods().controllerBagView();
    ASSERT_EQ(paging.slots.size(), 36u);
    ASSERT_TRUE(paging.scrollbar);
    // Moving the bar alone does not complete the page change; afterPageChange() is what refills
    // the cells and notes the position in lastScroll.
    paging.scrollbar->setPosition(1);
    EXPECT_EQ(paging.slotNumber(0), 9);
    paging.afterPageChange();
    EXPECT_EQ(w.goods().lastScroll, 1);
    EXPECT_EQ(w.cell(0)->text, "1");
    // Cells run from 0 to 35, so 36 is the first position without a cell.
    EXPECT_EQ(paging.slotNumber(36), -1);

    // Rebuilt: the record still answers, but refills nothing.
    w.goods().init();
    EXPECT_EQ(paging.slotNumber(0), 9);
    // The bar's positions run from 0 to 5, so -7 cannot come from a refill. If it is still there
    // after the call, the old record has left the rebuilt window alone.
    w.goods().lastScroll = -7;
    paging.afterPageChange();
    EXPECT_EQ(w.goods().lastScroll, -7);

    // Gone: every slot number is -1 and the refill does nothing.
    w.world.recreateMenus();
    EXPECT_EQ(paging.slotNumber(0), -1);
    paging.afterPageChange();

    // A goods window that is not the controller's gives an empty record.
    const auto other = std::make_shared<GoodsMenu>();
    EXPECT_TRUE(other->controllerBagView().slots.empty());
    // The function itself is empty here, so whoever receives a record must test slotNumber before
    // calling it.
    EXPECT_FALSE(other->controllerBagView().slotNumber);
}

// A game manager whose goods scripts close every window and make them anew.
class RebuildingManager : public TestSupport::BuiltGameManager {
public:
    using BuiltGameManager::BuiltGameManager;
    // The windows are replaced inside the call, so the goods window that started the use is no
    // longer the controller's when control returns to it. No goods are taken from the bag, which
    // is why the herb count stays at 2.
    void runGoodsScript(const std::shared_ptr<Goods>&) override
    {
        ++runs;
        menuController()->closeAllMenus();
        menuController()->createMenus();
    }
    int runs = 0;
};

TEST_F(GoodsWindowTest, AGoodsScriptThatRebuildsTheWindowsDoesNotPullThemFromUnderTheButton)
{
    MenuWorld::Options options;
    // The manager is chosen through the options because it must exist before the windows are
    // built; GoodsWorld adds its own window factories to the same options.
    options.makeManager = [](GameManager::ChildFactories factories) {
        return std::make_shared<RebuildingManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                   std::move(factories));
    };
    PadGoodsWorld w(options);
    w.put(0, kHerb, 2);
    // Goods with a script are used through runGoodsScript(), which leads the button press into the
    // override above.
    w.inventory().slots()[0].goods->script = "rebuild.lua";
    w.start();
    // Holding the old window keeps its address taken, so a different pointer later proves that a
    // new window was made.
    const std::shared_ptr<GoodsMenu> before = w.world.controller().goodsMenu;
    std::vector<Frame> frames;
    bool replaced = false;
    pressButton(frames, w, SDL_GAMEPAD_BUTTON_SOUTH,
                [&] { replaced = w.world.controller().goodsMenu && w.world.controller().goodsMenu != before; });
    // The windows made by the script have not been opened, so this press uses nothing and the run
    // count stays at 1.
    pressButton(frames, w, SDL_GAMEPAD_BUTTON_SOUTH);
    w.world.runFrames(frames);
    EXPECT_EQ(static_cast<RebuildingManager&>(w.world.game()).runs, 1);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(w.countAt(0), 2);

    // The pointer path: a right click whose script rebuilds the windows.
    w.world.recreateMenus();
    w.open();
    // The positions are copied out before the click, because the cells they come from belong to a
    // window that the script replaces.
    const int x = w.cellX(0), y = w.cellY(0);
    w.world.runFrames({
        {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
        {[x, y] { TestSupport::pushMouseButton(true, x, y, SDL_BUTTON_RIGHT); }, {}},
        {[x, y] { TestSupport::pushMouseButton(false, x, y, SDL_BUTTON_RIGHT); }, {}},
    });
    // One run came from the pad and one from the right click; the count goes on across both halves
    // of the test.
    EXPECT_EQ(static_cast<RebuildingManager&>(w.world.game()).runs, 2);
}

}  // namespace
}  // namespace GoodsMenuTest
