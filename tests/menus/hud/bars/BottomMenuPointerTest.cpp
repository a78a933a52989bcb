// The bottom bar's slots under the pointer, by real mouse and finger
// events: long presses show the tooltip until they end, a right click uses
// goods, a click opens the detail view of the goods or, with the theme, the
// magic window's detail page, and every press, click, right click, drop or
// drag ends a controller pick-up.
#include "BarsWorld.h"

#include "menus/control/slots/ControllerSlotTransfer.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace BarsTest {
namespace {

class BottomMenuPointerTest : public BarsTestBase {};

constexpr int kAwayX = 320;
constexpr int kAwayY = 200;
// More than the slots' 300 ms long-press time, in 20 ms frames.
constexpr int kLongPressFrames = 17;

enum class Gesture {
    MouseLongPress,
    FingerLongPress,
    RightClick,
    Click,
    FingerTap,
};

// A finger, or the mouse, goes down on the point: the mouse rests there,
// and presses its button when `press`.
void pointerDown(bool finger, bool press, int x, int y)
{
    if (finger) {
        TestSupport::restMouseAt(kAwayX, kAwayY);
        touchAt(SDL_EVENT_FINGER_DOWN, x, y);
        return;
    }
    TestSupport::restMouseAt(x, y);
    if (press)
        TestSupport::pushMouseButton(true, x, y);
}

// The finger lifts, or the mouse releases its button (`press`) or moves away.
void pointerUp(bool finger, bool press, int x, int y)
{
    if (finger)
        touchAt(SDL_EVENT_FINGER_UP, x, y);
    else if (press)
        TestSupport::pushMouseButton(false, x, y);
    else
        TestSupport::restMouseAt(kAwayX, kAwayY);
}

// The frames of one gesture on the slot: `held` runs while it is held (for
// a click: after the release, inside a view the click opened), `after`
// once it is over and the pointer is away. A pinned view the click opened
// is closed with Escape.
std::vector<Frame> gestureFrames(Gesture gesture, const Element& slot, MenuController& menus,
                                 const std::function<void()>& held, const std::function<void()>& after)
{
    const int x = centreX(slot);
    const int y = centreY(slot);
    const bool finger = gesture == Gesture::FingerLongPress || gesture == Gesture::FingerTap;
    std::vector<Frame> frames;
    switch (gesture) {
    case Gesture::MouseLongPress:
    case Gesture::FingerLongPress:
        frames.push_back({[=] { pointerDown(finger, false, x, y); }, {}});
        for (int i = 0; i < kLongPressFrames; ++i)
            frames.push_back({{}, held});
        frames.push_back({[=] { pointerUp(finger, false, x, y); }, {}});
        break;
    case Gesture::RightClick:
        frames.push_back({[=] { TestSupport::restMouseAt(x, y); }, {}});
        frames.push_back({[=] { TestSupport::pushMouseButton(true, x, y, SDL_BUTTON_RIGHT); }, {}});
        frames.push_back({[=] { TestSupport::pushMouseButton(false, x, y, SDL_BUTTON_RIGHT); }, held});
        frames.push_back({[] { TestSupport::restMouseAt(kAwayX, kAwayY); }, {}});
        break;
    case Gesture::Click:
    case Gesture::FingerTap:
        frames.push_back({[=] { pointerDown(finger, true, x, y); }, {}});
        frames.push_back({[=] { pointerUp(finger, true, x, y); }, {}});
        frames.push_back({{}, held});
        frames.push_back({[&menus] {
                              if (menus.toolTip && menus.toolTip->isPinned())
                                  TestSupport::pushKey(SDL_SCANCODE_ESCAPE, true);
                              TestSupport::restMouseAt(kAwayX, kAwayY);
                          },
                          {}});
        break;
    }
    frames.push_back({{}, {}});
    frames.push_back({{}, after});
    return frames;
}

TEST_F(BottomMenuPointerTest, GoodsSlotGestures)
{
    const struct {
        const char* name;
        bool herb;         // three herbs in quick slot 0
        Gesture gesture;
        bool tipBefore;    // the tooltip shows another slot's herb first
        bool pinWhileHeld; // the shown tooltip is pinned while the press lasts
        bool shownHeld;    // the herb's tooltip beside the slot while held (or the view runs)
        bool pinnedHeld;   // the pinned view runs after the click
        bool shownAfter;
        std::int32_t countAfter;
    } cases[] = {
        {"a mouse long press", true, Gesture::MouseLongPress, false, false, true, false, false, 3},
        {"a finger long press", true, Gesture::FingerLongPress, false, false, true, false, false, 3},
        {"its end hides a pinned tooltip", true, Gesture::MouseLongPress, false, true, true, false, false, 3},
        {"a long press on an empty slot", false, Gesture::MouseLongPress, true, false, false, false, false, 0},
        {"a right click", true, Gesture::RightClick, true, false, false, false, false, 2},
        {"a click with detail pages", true, Gesture::Click, false, false, true, true, false, 3},
        {"a click on an empty slot", false, Gesture::Click, true, false, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarsWorld bars(withRealWindows());
        MenuController& menus = bars.world.controller();
        const std::shared_ptr<ToolTip> tip = menus.toolTip;
        const std::shared_ptr<BottomMenu> bar = bars.bar();
        const std::int32_t index = bars.goodsIndex(0);
        if (c.herb)
            bars.put(index, kHerb, 3);
        bars.put(bars.goodsIndex(2), kHerb, 1);
        bar->refreshGoodsSlots();
        const std::shared_ptr<Item> slot = bar->goodsItem(0);
        ASSERT_TRUE(slot && tip && tip->hasDetailPages());
        if (c.tipBefore) {
            ASSERT_TRUE(menus.showSlotToolTip(bar, bars.record(bars.goodsIndex(2)).goods, bar->goodsItem(2), false));
        }
        bool shownHeld = false;
        bool herbHeld = false;
        bool besideHeld = false;
        bool pinnedHeld = false;
        std::int64_t timerAtView = -1;
        bool shownAfter = true;
        const auto held = [&] {
            if (tip->visible && tip->sourceElement() == slot) {
                shownHeld = true;
                herbHeld = tip->nameLabel && tip->nameLabel->text == "止血草";
                // Beside the slot, not over it.
                besideHeld = tip->y + tip->h <= slot->y || tip->y >= slot->y + slot->h ||
                             tip->x + tip->w <= slot->x || tip->x >= slot->x + slot->w;
                if (c.pinWhileHeld)
                    tip->pinned = true;
            }
            if (tip->isPinned() && !c.pinWhileHeld) {
                pinnedHeld = true;
                timerAtView = slot->enterTime;
            }
        };
        const auto after = [&] {
            shownAfter = tip->visible;
            tip->pinned = false;
        };
        bars.world.runFrames(gestureFrames(c.gesture, *slot, menus, held, after));
        EXPECT_EQ(shownHeld, c.shownHeld);
        if (c.shownHeld) {
            EXPECT_TRUE(herbHeld);
            EXPECT_TRUE(besideHeld);
        }
        EXPECT_EQ(pinnedHeld, c.pinnedHeld);
        EXPECT_EQ(shownAfter, c.shownAfter);
        EXPECT_EQ(bars.record(index).count, c.countAfter);
        if (c.pinnedHeld) {
            EXPECT_GT(slot->enterTime, timerAtView) << "the press timer starts anew once the view closed";
        }
    }
}

TEST_F(BottomMenuPointerTest, MagicSlotGestures)
{
    const struct {
        const char* name;
        bool fireball;  // the fire ball at level 2 in quick magic slot 1
        Gesture gesture;
        bool tipBefore;
        bool detailAfter;  // the magic window shows the slot's detail page
        bool shownHeld;    // the magic's tooltip at the slot's level while held
        bool shownAfter;
    } cases[] = {
        {"a themed click opens the detail page", true, Gesture::Click, false, true, false, false},
        {"a themed finger tap opens it too", true, Gesture::FingerTap, false, true, false, false},
        {"a long press shows the magic", true, Gesture::MouseLongPress, false, false, true, false},
        {"a finger long press shows it too", true, Gesture::FingerLongPress, false, false, true, false},
        {"a right click only hides the tooltip", true, Gesture::RightClick, true, false, false, false},
        {"a long press on an empty slot hides it", false, Gesture::MouseLongPress, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThemeFolder theme;
        BarsWorld bars(theme.options());
        MenuController& menus = bars.world.controller();
        const std::shared_ptr<ToolTip> tip = menus.toolTip;
        const std::shared_ptr<BottomMenu> bar = bars.bar();
        const std::int32_t index = bars.magicIndex(1);
        if (c.fireball) {
            bars.putFireball(index);
            bars.magicRecord(index).Level = 2;
        }
        bars.putFireball(bars.magicIndex(3));
        bar->refreshMagicSlots();
        const std::shared_ptr<Item> slot = bar->magicItem(1);
        ASSERT_TRUE(slot && tip);
        if (c.tipBefore) {
            const MagicSlot& other = bars.magicRecord(bars.magicIndex(3));
            ASSERT_TRUE(menus.showToolTipAt(bar, other.magic, other.Level, bar->magicItem(3)));
        }
        bool shownHeld = false;
        bool detailAfter = false;
        bool shownAfter = true;
        bool stillInSlot = false;
        const auto held = [&] {
            if (tip->visible && tip->sourceElement() == slot)
                shownHeld = shownHeld || (tip->costLabel && tip->costLabel->text == "等级： 2");
        };
        const auto after = [&] {
            const std::shared_ptr<MagicMenu> window = menus.magicMenu;
            detailAfter = window && window->visible && window->detailOpen && window->detailIndex == index;
            shownAfter = tip->visible;
            stillInSlot = !c.fireball || bars.magics().hasMagicAt(index);
        };
        bars.world.runFrames(gestureFrames(c.gesture, *slot, menus, held, after));
        EXPECT_EQ(detailAfter, c.detailAfter);
        EXPECT_EQ(shownHeld, c.shownHeld);
        EXPECT_EQ(shownAfter, c.shownAfter);
        EXPECT_TRUE(stillInSlot);
    }
}

TEST_F(BottomMenuPointerTest, WithoutTheThemeAClickOnAMagicSlotOpensNothing)
{
    BarsWorld bars(withRealWindows());
    MenuController& menus = bars.world.controller();
    bars.putFireball(bars.magicIndex(0));
    bars.bar()->refreshMagicSlots();
    bool opened = true;
    bars.world.runFrames(gestureFrames(Gesture::Click, *bars.bar()->magicItem(0), menus, {},
                                       [&] { opened = menus.magicMenu->visible; }));
    EXPECT_FALSE(opened);
}

// Each pointer result on a quick slot, and a pointer drag anywhere, ends
// the pick-up of a herb the controller took from the goods window: its
// mark goes from the drawn cell. (A slot reports no bare press: a press
// ends the pick-up once it becomes a click or a drag.)
TEST_F(BottomMenuPointerTest, PointerResultsEndAControllerPickUp)
{
    enum class Input { Click, RightClick, Drop, DragElsewhere };
    const struct {
        const char* name;
        Input input;
    } cases[] = {
        {"a click", Input::Click},
        {"a right click", Input::RightClick},
        {"a drop from another quick slot", Input::Drop},
        {"a drag in the goods window", Input::DragElsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarsWorld bars(withRealWindows());
        MenuController& menus = bars.world.controller();
        const std::int32_t bag = bars.inventory().storeIndexBegin();
        bars.put(bag, kHerb, 5);
        bars.put(bag + 1, kHerb, 2);
        bars.put(bars.goodsIndex(1), kHerb, 1);
        bars.bar()->refreshGoodsSlots();
        menus.toggleGoodsMenu();
        const std::shared_ptr<Item> cell = menus.goodsMenu->items.at(0);
        const std::shared_ptr<Item> slot = bars.bar()->goodsItem(0);
        const int x = centreX(*slot);
        const int y = centreY(*slot);
        bool markedBefore = false;
        bool heldAfter = true;
        bool markedAfter = true;
        // The pointer moves first: the move into pointer input would end
        // the pick-up by itself.
        std::vector<Frame> frames{{[] { TestSupport::restMouseAt(kAwayX, kAwayY); }, {}},
                                  {[&menus, bag] {
                                       std::string message;
                                       EXPECT_TRUE(menus.slotTransfer()->activateSlot(
                                           {ControllerSlotKind::GoodsKind, ControllerSlotDomain::GoodsStore, bag,
                                            nullptr},
                                           message))
                                           << message;
                                   },
                                   [&] {
                                       markedBefore =
                                           cell->marked && bars.showsTransferMark(menus.goodsMenu, *cell);
                                   }}};
        switch (c.input) {
        case Input::Click:
        case Input::RightClick: {
            const Uint8 button = c.input == Input::Click ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
            frames.push_back({[=] { TestSupport::restMouseAt(x, y); }, {}});
            frames.push_back({[=] { TestSupport::pushMouseButton(true, x, y, button); }, {}});
            frames.push_back({[=] { TestSupport::pushMouseButton(false, x, y, button); }, {}});
            break;
        }
        case Input::Drop:
            for (Frame& frame : mouseDrag(*bars.bar()->goodsItem(1), *slot))
                frames.push_back(std::move(frame));
            break;
        case Input::DragElsewhere: {
            const std::shared_ptr<Item> other = menus.goodsMenu->items.at(1);
            const int ox = centreX(*other);
            const int oy = centreY(*other);
            frames.push_back({[=] { TestSupport::restMouseAt(ox, oy); }, {}});
            frames.push_back({[=] { TestSupport::pushMouseButton(true, ox, oy); }, {}});
            frames.push_back({[=] { TestSupport::restMouseAt(ox + 8, oy); }, {}});
            frames.push_back({[=] { TestSupport::restMouseAt(ox + 16, oy); }, {}});
            break;
        }
        }
        frames.push_back({{}, [&] {
                              heldAfter = menus.slotTransfer()->isActive();
                              markedAfter = cell->marked || bars.showsTransferMark(menus.goodsMenu, *cell);
                          }});
        frames.push_back({[=] {
                              TestSupport::pushMouseButton(false, kAwayX, kAwayY);
                              TestSupport::restMouseAt(kAwayX, kAwayY);
                          },
                          {}});
        bars.world.runFrames(std::move(frames));
        EXPECT_TRUE(markedBefore);
        EXPECT_FALSE(heldAfter);
        EXPECT_FALSE(markedAfter);
    }
}

}  // namespace
}  // namespace BarsTest
