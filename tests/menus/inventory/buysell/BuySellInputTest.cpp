// The shop window's input in a running visit: real mouse, wheel and key
// events and the virtual pad; the stack sale by a real drag, the rests and
// clicks on the shop cells, the wheel over each part of the window, the
// two controller grids and the hint band.
#include "BuySellWorld.h"

#include "SdlInput.h"

#include "menus/hud/tooltip/ToolTip.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace BuySellTest {
namespace {


// The halves are cut to whole pixels, which for an element with any width still gives a point
// inside it.
int centreX(const Element& element) { return element.x + element.w / 2; }
int centreY(const Element& element) { return element.y + element.h / 2; }

// A world whose stall sells herbs (limited, 100 % and 100 %) and whose bag
// slot 0 holds `bagHerbs` of them.
struct Stall {
    explicit Stall(std::int32_t shopHerbs = 5, std::int32_t bagHerbs = 0, bool numberValid = true)
    {
        // The sums in the tests rest on this definition: at 100 percent one herb costs 100 to buy
        // and brings 50 when sold.
        w.writeGoods(kHerb, kPricedHerb);
        w.writeList("stall.ini", listText(2, numberValid, 100, 100, {{kHerb, shopHerbs}, {kBlade, 1}}));
        // The bag's first slot has its own index in the player's store, so the tests address it
        // through this value and not through 0.
        bag = w.inventory().storeIndexBegin();
        // With no herbs asked for the slot is left empty, which lets a test read the count after a
        // purchase as the number bought.
        if (bagHerbs > 0)
            w.put(bag, kHerb, bagHerbs);
        w.player().Money = 1000;
    }
    std::size_t visit(std::vector<Frame> frames, bool allowSelling = true)
    {
        // Returns the number of frames drawn. When the visit ends before the script does, this is
        // smaller than the number of frames passed in, and several tests detect the closing that
        // way.
        return w.visit([allowSelling](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, allowSelling); },
                       std::move(frames));
    }
    BuySellMenu& shop() { return w.shop(); }
    // The cells are looked up at each call, and at() throws for a position the layout does not
    // have.
    Item& shopCell(std::size_t position) { return *w.shop().items.at(position); }
    Item& bagCell(std::size_t position) { return *w.goods().items.at(position); }
    std::shared_ptr<TestSupport::ToolTipDouble> tip() { return w.world.toolTip(); }

    ShopWorld w;
    std::int32_t bag = 0;
};

// A mouse press and release of `button` at the centre of what `at` names.
void click(std::vector<Frame>& frames, std::function<Element&()> at, Uint8 button = SDL_BUTTON_LEFT,
           std::function<void()> check = {})
{
    // The element is looked up when the frame runs and not when the script is built, because the
    // position it has during the visit is what counts. Rest, press and release take a frame each.
    frames.push_back({[at] { TestSupport::restMouseAt(centreX(at()), centreY(at())); }, {}});
    frames.push_back({[at, button] { TestSupport::pushMouseButton(true, centreX(at()), centreY(at()), button); }, {}});
    frames.push_back(
        {[at, button] { TestSupport::pushMouseButton(false, centreX(at()), centreY(at()), button); }, {}});
    // The check waits for one more frame, so the release has been handled when it looks.
    frames.push_back({{}, std::move(check)});
}

void pressButton(std::vector<Frame>& frames, Stall& s, SDL_GamepadButton button, std::function<void()> check = {})
{
    // The stall is captured by reference and must outlive the frames. The check runs in the frame
    // of the release, when the press has already taken effect.
    frames.push_back({[&s, button] { s.w.world.pad->setButton(button, true); }, {}});
    frames.push_back({[&s, button] { s.w.world.pad->setButton(button, false); }, std::move(check)});
}

void pressKey(std::vector<Frame>& frames, SDL_Scancode key, std::function<void()> check = {})
{
    // As with the pad, press and release fall in separate frames and the check belongs to the
    // second.
    frames.push_back({[key] { TestSupport::pushKey(key, true); }, {}});
    frames.push_back({[key] { TestSupport::pushKey(key, false); }, std::move(check)});
}

TEST_F(ShopWindowTest, DraggingABagStackOntoAShopCellSellsItWhole)
{
    struct Case {
        const char* label;
        bool allowSelling;
        std::size_t targetCell;  // cell 0 holds herbs, cell 1 the blade, cell 2 nothing
        std::int32_t expectedMoney;
        std::int32_t expectedLeft;
    };
    // Five herbs at 50 each bring 250, so the first case ends with 1250. The other two must change
    // neither the money nor the bag.
    const std::vector<Case> cases{
        {"onto an empty cell: five at the unit price", true, 2, 1000 + 5 * 50, 0},
        {"onto other goods: nothing", true, 1, 1000, 5},
        {"in a buy-only visit: nothing", false, 2, 1000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Stall s(5, 5);
        // The first frame fills these pointers once the visit is open, and the later frames read
        // them through the reference capture.
        Item* source = nullptr;
        Item* target = nullptr;
        std::string targetText;
        std::vector<Frame> frames;
        frames.push_back({{}, [&] {
                              source = &s.bagCell(0);
                              target = &s.shopCell(c.targetCell);
                          }});
        frames.push_back({[&] { TestSupport::restMouseAt(centreX(*source), centreY(*source)); }, {}});
        frames.push_back({[&] { TestSupport::pushMouseButton(true, centreX(*source), centreY(*source)); }, {}});
        // The pointer moves in two steps, six pixels off the press point and then to the target,
        // so the drag starts from the bag cell before it reaches the shop.
        frames.push_back({[&] { TestSupport::restMouseAt(centreX(*source) + 6, centreY(*source)); }, {}});
        frames.push_back({[&] { TestSupport::restMouseAt(centreX(*target), centreY(*target)); }, {}});
        frames.push_back({[&] { TestSupport::pushMouseButton(false, centreX(*target), centreY(*target)); }, {}});
        // The cell's text is read one frame after the drop, while the visit is still open.
        frames.push_back({{}, [&] { targetText = target->text; }});
        s.visit(frames, c.allowSelling);
        EXPECT_EQ(s.w.player().Money, c.expectedMoney);
        EXPECT_EQ(s.w.bagSlot(s.bag).count, c.expectedLeft);
        if (c.expectedLeft == 0) {
            EXPECT_TRUE(s.w.bagSlot(s.bag).isEmpty());
            // The stack lands in the cell it was dropped on with its full count of five. It is not
            // merged into the herbs that slot 0 already holds.
            EXPECT_EQ(s.shop().shopSlots[2].iniFile, kHerb);
            EXPECT_EQ(s.shop().shopSlots[2].count, 5);
            EXPECT_EQ(targetText, "5");
        }
        // A refused drop is silent too: neither the wrong cell nor the buy-only visit puts up a
        // message.
        EXPECT_TRUE(s.w.messages().empty());
    }
}

TEST_F(ShopWindowTest, ALeftClickBuysNothingAndARightClickBuysOne)
{
    Stall s;
    std::vector<Frame> frames;
    std::vector<std::int32_t> counts;
    // Notes the shop's herb count after each click: still 5 after the left one, 4 after the right
    // one.
    const auto note = [&s, &counts] { counts.push_back(s.shop().shopSlots[0].count); };
    frames.push_back({{}, [&s] { EXPECT_TRUE(s.shop().panes.isActive()); }});
    // The lambda has to name Element& as its return type. Without it the cell would be returned as
    // a copy and not as the cell on the screen.
    click(frames, [&s]() -> Element& { return s.shopCell(0); }, SDL_BUTTON_LEFT, note);
    click(frames, [&s]() -> Element& { return s.shopCell(0); }, SDL_BUTTON_RIGHT, note);
    // The visit started with an active controller pane, and using the mouse has switched it off.
    frames.push_back({{}, [&s] { EXPECT_FALSE(s.shop().panes.isActive()); }});
    s.visit(frames);
    EXPECT_EQ(counts, (std::vector<std::int32_t>{5, 4}));
    EXPECT_EQ(s.w.bagSlot(s.bag).count, 1);
    // One herb at 100 was taken from the 1000 the stall starts with.
    EXPECT_EQ(s.w.player().Money, 900);
}

TEST_F(ShopWindowTest, RestingOnAShopCellShowsItsTooltipAndLeavingHidesIt)
{
    Stall s;
    std::vector<Frame> frames;
    frames.push_back({{}, {}});
    frames.push_back({[&s] { TestSupport::restMouseAt(centreX(s.shopCell(0)), centreY(s.shopCell(0))); }, {}});
    // Enough frames to outlast a rest of 300 ms. The division rounds down, so the two extra frames
    // cover the lost remainder: frames of 16 ms would give 18 + 2 = 20.
    for (int i = 0; i < 300 / static_cast<int>(MenuWorld::kFrameMs) + 2; ++i)
        frames.push_back({});
    bool shown = false;
    // Starts as true, so the false expected below can only come from the tooltip.
    bool sale = true;
    std::shared_ptr<Element> anchor;
    std::shared_ptr<Goods> goods;
    frames.push_back({{}, [&] {
                          shown = s.tip()->visible;
                          sale = s.tip()->sale;
                          anchor = s.tip()->anchor;
                          goods = s.tip()->goods;
                      }});
    // Moves the pointer off the cell into the corner of the screen, which must take the tooltip
    // away.
    frames.push_back({[] { TestSupport::restMouseAt(2, 2); }, {}});
    frames.push_back({});
    bool hidden = false;
    frames.push_back({{}, [&] { hidden = !s.tip()->visible; }});
    s.visit(frames);
    EXPECT_TRUE(shown);
    EXPECT_EQ(anchor, s.shop().items.at(0));
    ASSERT_NE(goods, nullptr);
    // Compares pointers: the tooltip gets the very goods object the slot holds, not an equal one.
    EXPECT_EQ(goods, s.shop().shopSlots[0].goods);
    EXPECT_FALSE(sale);
    // Resting shows the plain tooltip only, without turning to its detail pages.
    EXPECT_EQ(s.w.world.log.count("toolTip.openDetailPages"), 0);
    EXPECT_TRUE(hidden);
}

TEST_F(ShopWindowTest, AClickWhileTheTooltipHasDetailPagesOpensThatSlotsDetails)
{
    Stall s;
    std::vector<Frame> frames;
    // The flag is set on the double by hand, so the click meets a tooltip that claims to have
    // pages. The click goes to cell 1 and must bring up that slot's goods.
    frames.push_back({{}, [&s] { s.tip()->detailPages = true; }});
    click(frames, [&s]() -> Element& { return s.shopCell(1); }, SDL_BUTTON_LEFT, [&s] {
        EXPECT_EQ(s.tip()->goods, s.shop().shopSlots[1].goods);
        EXPECT_EQ(s.tip()->anchor, s.shop().items.at(1));
    });
    s.visit(frames);
    EXPECT_EQ(s.w.world.log.count("toolTip.openDetailPages"), 1);
    EXPECT_EQ(s.shop().shopSlots[1].count, 1);  // nothing bought
}

TEST_F(ShopWindowTest, TheCloseButtonEndsTheVisit)
{
    Stall s;
    std::vector<Frame> frames;
    click(frames, [&s]() -> Element& { return *s.shop().closeBtn; });
    // Spare frames that a visit still open would draw. Drawing fewer than the script holds shows
    // that the button ended it.
    for (int i = 0; i < 5; ++i)
        frames.push_back({});
    const std::size_t drawn = s.visit(frames);
    EXPECT_LT(drawn, frames.size());
    EXPECT_FALSE(s.shop().visible);
    EXPECT_FALSE(s.shop().visitOpen());
}

TEST_F(ShopWindowTest, MovingAScrollbarDirectlyOrAnyDragLeavesTheControllerPane)
{
    Stall s(5, 3);
    std::vector<Frame> frames;
    std::vector<bool> active;
    // Notes after each step whether a controller pane is active. Only the first note, taken before
    // anything moved, is expected to be true.
    const auto note = [&s, &active] { active.push_back(s.shop().panes.isActive()); };
    frames.push_back({{}, note});
    // The shop's scroll bar, as its slider leaves it.
    frames.push_back({[&s] { s.shop().scrollbar->setPosition(2); }, {}});
    frames.push_back({{}, [&s, note] {
                          note();
                          EXPECT_EQ(s.shop().lastShopScroll, 2);
                          EXPECT_EQ(s.shop().items.at(0)->dragSourceIndex, 6);
                          // Switches the pane on again, since otherwise the next false would only
                          // repeat this one and prove nothing.
                          EXPECT_TRUE(s.shop().panes.activateFirstAvailable());
                      }});
    // The goods window's scroll bar.
    frames.push_back({[&s] { s.w.goods().scrollbar->setPosition(1); }, {}});
    frames.push_back({{}, [&s, note] {
                          note();
                          EXPECT_TRUE(s.shop().panes.activateFirstAvailable());
                      }});
    // Scrolls the bag back so that its first cell shows the herbs again for the drag below. This
    // move leaves the pane as well, hence the activation in the next frame.
    frames.push_back({[&s] { s.w.goods().scrollbar->setPosition(0); }, {}});
    frames.push_back({{}, [&s] { EXPECT_TRUE(s.shop().panes.activateFirstAvailable()); }});
    // A drag of a bag cell, not yet dropped anywhere.
    frames.push_back({[&s] { TestSupport::restMouseAt(centreX(s.bagCell(0)), centreY(s.bagCell(0))); }, {}});
    frames.push_back({[&s] { TestSupport::pushMouseButton(true, centreX(s.bagCell(0)), centreY(s.bagCell(0))); }, {}});
    frames.push_back({[&s] { TestSupport::restMouseAt(centreX(s.bagCell(0)) + 8, centreY(s.bagCell(0)) + 3); }, {}});
    // The note is taken with the button still down, so it is the drag itself and not the drop that
    // leaves the pane.
    frames.push_back({{}, note});
    frames.push_back({[&s] { TestSupport::pushMouseButton(false, centreX(s.bagCell(0)) + 8, centreY(s.bagCell(0)) + 3); },
                      {}});
    s.visit(frames);
    EXPECT_EQ(active, (std::vector<bool>{true, false, false, false}));
}

// Whether the point lies in the element or a shown part of it.
bool overTree(const Element& element, int px, int py)
{
    // A hidden element takes its children out with it, whatever their own flags say.
    if (!element.visible || !element.drawable)
        return false;
    // The children are asked before the element's own box because they may reach beyond it.
    for (const auto& child : element.children)
        if (overTree(*child, px, py))
            return true;
    // The right and bottom edges are outside: x = 10 with w = 5 covers 10 to 14.
    return px >= element.x && px < element.x + element.w && py >= element.y && py < element.y + element.h;
}

// An element that counts the wheel events it receives.
class WheelProbe : public Element {
public:
    // Returns true to mark the event as taken, so a wheel that did reach the probe would go no
    // further.
    bool onHandleMouseWheel(AEvent&) override
    {
        ++wheels;
        return true;
    }
    int wheels = 0;
};

TEST_F(ShopWindowTest, TheWheelScrollsTheGridUnderThePointer)
{
    enum class Over { PinnedTip, TipOverShopCell, TipOverBagCell, GoodsWindow, Shop, Nowhere };
    struct Case {
        const char* label;
        Over over;
        std::int32_t expectedShop;
        std::int32_t expectedBag;
        int expectedProbe;
    };
    const std::vector<Case> cases{
        // The pinned tooltip takes the wheel itself, before anything it holds.
        {"a pinned tooltip takes it", Over::PinnedTip, 0, 0, 0},
        {"an unpinned tooltip over a shop cell: the shop", Over::TipOverShopCell, 1, 0, 0},
        {"an unpinned tooltip over a bag cell: the bag", Over::TipOverBagCell, 0, 1, 0},
        {"the goods window: the bag", Over::GoodsWindow, 0, 1, 0},
        {"the shop: the shop", Over::Shop, 1, 0, 0},
        {"anywhere else: consumed, nothing scrolls", Over::Nowhere, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Stall s(5, 3);
        auto probe = std::make_shared<WheelProbe>();
        int px = 0;
        int py = 0;
        // Starts at -1, which is no scroll position, so a case whose last frame never ran cannot
        // pass as unscrolled.
        std::int32_t shopScroll = -1;
        std::int32_t bagScroll = -1;
        std::vector<Frame> frames;
        frames.push_back({{}, [&] {
                              BuySellMenu& shop = s.shop();
                              auto tip = s.tip();
                              // The three tooltip cases share their setup and differ in the grid
                              // the tooltip is shown for and in whether it is pinned.
                              const bool tipped = c.over == Over::PinnedTip || c.over == Over::TipOverShopCell ||
                                                  c.over == Over::TipOverBagCell;
                              if (tipped) {
                                  if (c.over == Over::TipOverBagCell)
                                      shop.showBagToolTip(s.bag, 0);
                                  else
                                      shop.showShopToolTip(0, 0);
                                  ASSERT_TRUE(tip->visible);
                                  tip->pinned = c.over == Over::PinnedTip;
                                  // The tooltip is put in a 30 by 30 corner with the probe filling
                                  // it, so the pointer at 10, 10 is over both. An unpinned tooltip
                                  // must then pass the wheel to the grid it was shown for, not to
                                  // whatever lies at that point.
                                  tip->x = 0;
                                  tip->y = 0;
                                  tip->w = 30;
                                  tip->h = 30;
                                  probe->x = 0;
                                  probe->y = 0;
                                  probe->w = 30;
                                  probe->h = 30;
                                  tip->addChild(probe);
                                  px = 10;
                                  py = 10;
                              } else if (c.over == Over::GoodsWindow) {
                                  px = centreX(s.bagCell(0));
                                  py = centreY(s.bagCell(0));
                              } else if (c.over == Over::Shop) {
                                  px = centreX(s.shopCell(0));
                                  py = centreY(s.shopCell(0));
                              } else {
                                  // A corner outside both windows and all they hold.
                                  bool found = false;
                                  // Tries the four screen corners, just inside the edges, and
                                  // keeps the first one that no shown part of the shop covers. The
                                  // goods window counts too, as a child of the shop.
                                  for (const auto& [cx, cy] : {std::pair{1, 1}, std::pair{MenuWorld::kScreenWidth - 2, 1},
                                                               std::pair{1, MenuWorld::kScreenHeight - 2},
                                                               std::pair{MenuWorld::kScreenWidth - 2,
                                                                         MenuWorld::kScreenHeight - 2}})
                                      if (!found && !overTree(shop, cx, cy)) {
                                          found = true;
                                          px = cx;
                                          py = cy;
                                      }
                                  ASSERT_TRUE(found);
                              }
                          }});
        // The coordinates are captured by reference because the frame before sets them. One notch
        // of -1 scrolls a grid down by one row.
        frames.push_back({[&] { TestSupport::pushWheel(px, py, -1.0f); }, {}});
        frames.push_back({{}, [&] {
                              shopScroll = s.shop().scrollbar->position;
                              bagScroll = s.w.goods().scrollbar->position;
                          }});
        s.visit(frames);
        EXPECT_EQ(shopScroll, c.expectedShop);
        EXPECT_EQ(bagScroll, c.expectedBag);
        // The probe stays at zero in every case: a pinned tooltip keeps the wheel to itself, and
        // an unpinned one does not hand it to its children.
        EXPECT_EQ(probe->wheels, c.expectedProbe);
    }
}

TEST_F(ShopWindowTest, TheGamepadBuysSwitchesGridsSellsAndLeaves)
{
    Stall s(5, 2);
    s.w.world.connectPad();
    std::vector<Frame> frames;
    frames.push_back({{}, [&s] {
                          // Pane 0 is the shop grid and pane 1 the bag grid. A visit with the pad
                          // starts on the shop's first cell.
                          EXPECT_EQ(s.shop().panes.currentPane(), 0);
                          EXPECT_EQ(s.shop().shopGrid.focusedSlotIndex(), 0);
                      }});
    // The same button buys or sells depending on the pane: here one herb goes from the shop to the
    // bag, and after the switch below one goes back.
    pressButton(frames, s, SDL_GAMEPAD_BUTTON_SOUTH, [&s] {
        EXPECT_EQ(s.shop().shopSlots[0].count, 4);
        EXPECT_EQ(s.w.bagSlot(s.bag).count, 3);
    });
    pressButton(frames, s, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, [&s] {
        EXPECT_EQ(s.shop().panes.currentPane(), 1);
        // The bag grid counts in store indices, so its first cell is the bag's first slot and not
        // 0.
        EXPECT_EQ(s.shop().bagGrid.focusedSlotNumber(), s.bag);
    });
    pressButton(frames, s, SDL_GAMEPAD_BUTTON_SOUTH, [&s] {
        EXPECT_EQ(s.w.bagSlot(s.bag).count, 2);
        EXPECT_EQ(s.shop().shopSlots[0].count, 5);
    });
    pressButton(frames, s, SDL_GAMEPAD_BUTTON_NORTH, [&s] {
        EXPECT_TRUE(s.tip()->visible);
        EXPECT_EQ(s.tip()->anchor, s.w.goods().items.at(0));
        // Goods in the bag are shown as a sale, whereas the tooltip of a shop cell has this flag
        // off.
        EXPECT_TRUE(s.tip()->sale);
    });
    pressButton(frames, s, SDL_GAMEPAD_BUTTON_WEST, [&s] {
        EXPECT_FALSE(s.tip()->visible);
        // Hiding the tooltip must not sell anything, so the count is still two.
        EXPECT_EQ(s.w.bagSlot(s.bag).count, 2);
    });
    pressButton(frames, s, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER,
                [&s] { EXPECT_EQ(s.shop().panes.currentPane(), 0); });
    frames.push_back({[&s] { s.w.world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f); }, {}});
    // The trigger turns a whole page: nine cells in rows of three move the position from 0 to 3.
    // This needs the shop pane, which is why the script switches back first.
    frames.push_back({[&s] { s.w.world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f); },
                      [&s] { EXPECT_EQ(s.shop().scrollbar->position, 3); }});
    pressButton(frames, s, SDL_GAMEPAD_BUTTON_EAST);
    for (int i = 0; i < 4; ++i)
        frames.push_back({});
    const std::size_t drawn = s.visit(frames);
    EXPECT_LT(drawn, frames.size());
    // One herb bought for 100 and one sold for 50 leave 950.
    EXPECT_EQ(s.w.player().Money, 1000 - 100 + 50);
}

TEST_F(ShopWindowTest, WhileTheTooltipHasDetailPagesThePageButtonsTurnThem)
{
    Stall s;
    s.w.world.connectPad();
    std::vector<Frame> frames;
    frames.push_back({{}, [&s] {
                          s.shop().showShopToolTip(0, 0);
                          // Set after the tooltip is shown, so the trigger below finds a visible
                          // tooltip with pages. The shop's scroll position must then stay at 0
                          // instead of moving by a page.
                          s.tip()->detailPages = true;
                      }});
    frames.push_back({[&s] { s.w.world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f); }, {}});
    frames.push_back({[&s] { s.w.world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f); },
                      [&s] { EXPECT_EQ(s.shop().scrollbar->position, 0); }});
    s.visit(frames);
    // The double logs each action with its number, so the text is built from the enum value. At
    // least one entry is asked for, which leaves room for the action arriving more than once.
    EXPECT_GE(s.w.world.log.count("toolTip.handleUIAction(" + std::to_string(static_cast<int>(UIAction::PageDown)) +
                                  ")"),
              1);
}

TEST_F(ShopWindowTest, KeysBuyAndLeaveAndAMousePressMovesTheFocusWithoutAHighlight)
{
    Stall s;
    std::vector<Frame> frames;
    // The focus starts on cell 0, so Return buys one herb without any move beforehand.
    pressKey(frames, SDL_SCANCODE_RETURN, [&s] { EXPECT_EQ(s.shop().shopSlots[0].count, 4); });
    frames.push_back({[&s] { TestSupport::restMouseAt(centreX(s.shopCell(4)), centreY(s.shopCell(4))); }, {}});
    frames.push_back({[&s] { TestSupport::pushMouseButton(true, centreX(s.shopCell(4)), centreY(s.shopCell(4))); },
                      [&s] {
                          // Checked while the button is still down: the press alone moves the
                          // focus to cell 4, and the highlight stays off because the mouse is in
                          // use.
                          EXPECT_EQ(s.shop().shopGrid.focusedSlotIndex(), 4);
                          EXPECT_EQ(s.shopCell(4).focusHighlight, 0);
                      }});
    frames.push_back({[&s] { TestSupport::pushMouseButton(false, centreX(s.shopCell(4)), centreY(s.shopCell(4))); },
                      {}});
    pressKey(frames, SDL_SCANCODE_ESCAPE);
    for (int i = 0; i < 4; ++i)
        frames.push_back({});
    const std::size_t drawn = s.visit(frames);
    // Escape has ended the visit before the spare frames ran out. The count below shows that the
    // mouse press on the way bought nothing more.
    EXPECT_LT(drawn, frames.size());
    EXPECT_EQ(s.w.bagSlot(s.bag).count, 1);
}

std::string writeLayoutWithoutCells(ShopWorld& w)
{
    // Only the close button and the scroll bar are kept, so the window can be built and scrolled
    // but has no cell to focus.
    const std::string menu =
        "[menu]\r\nname=BuySellMenu\r\nwindow=ini\\ui\\buysell\\window.ini\r\n"
        "[component1]\r\ntype=Button\r\nname=closeBtn\r\nfile=ini\\ui\\buysell\\close.ini\r\n"
        "[component2]\r\ntype=Scrollbar\r\nname=scrollbar\r\nfile=ini\\ui\\buysell\\scrollbar.ini\r\n";
    w.writePack("ini/ui/buysell/buysell.menu.ini", menu);
    return menu;
}

TEST_F(ShopWindowTest, AVisitStartsOnTheBagGridWhenTheLayoutHasNoShopCells)
{
    Stall s(5, 2);
    writeLayoutWithoutCells(s.w);
    // The menus are made again after the file is written, because the windows built with the stall
    // still have the old layout.
    s.w.world.recreateMenus();
    std::int32_t pane = -1;
    s.visit({{.check = [&] { pane = s.shop().panes.currentPane(); }}});
    // With no cell in the shop the first pane that can take the focus is the bag, number 1.
    EXPECT_EQ(pane, 1);
}

TEST_F(ShopWindowTest, TheHintBandFollowsTheScreen)
{
    const ControllerHintBarLayout wide = BuySellMenu::hintBarLayout(1000, 700);
    // The wide screen leaves 50 pixels on each side, so the width is 1000 - 2 * 50 = 900. The
    // narrow one leaves only 8 and uses the smaller font.
    EXPECT_EQ(wide.x, 50);
    EXPECT_EQ(wide.width, 900);
    EXPECT_EQ(wide.y, 700 - 56);
    EXPECT_EQ(wide.height, 48);
    EXPECT_EQ(wide.fontSize, 14);
    const ControllerHintBarLayout narrow = BuySellMenu::hintBarLayout(640, 480);
    EXPECT_EQ(narrow.x, 8);
    EXPECT_EQ(narrow.width, 624);
    EXPECT_EQ(narrow.fontSize, 12);
    const ControllerHintBarLayout low = BuySellMenu::hintBarLayout(640, 40);
    // On a screen lower than the band, 40 - 56 would place it at -16. The top is held at 0 and the
    // height cut to the screen's 40.
    EXPECT_EQ(low.y, 0);
    EXPECT_EQ(low.height, 40);
}

// The screen's pixels (0xRRGGBB) of an area as drawn so far in this frame,
// rows from the top; empty without a renderer.
std::vector<std::uint32_t> readScreenArea(int x, int y, int width, int height)
{
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Renderer* renderer = (windows && count > 0) ? SDL_GetRenderer(windows[0]) : nullptr;
    // SDL hands out the window list as one block that the caller frees. The windows themselves
    // stay with SDL, so the renderer found above remains valid.
    SDL_free(windows);
    const SDL_Rect area{x, y, width, height};
    // Reads what is drawn at the moment of the call, so this has to run within a frame. The
    // returned surface belongs to the caller.
    SDL_Surface* read = renderer ? SDL_RenderReadPixels(renderer, &area) : nullptr;
    // Converting to one fixed format lets the mask below work whatever format the renderer
    // delivers.
    SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    // The first surface is no longer needed once converted, and SDL does nothing when it is null.
    SDL_DestroySurface(read);
    std::vector<std::uint32_t> pixels;
    if (!argb)
        return pixels;
    for (int row = 0; row < argb->h; ++row) {
        // Rows are stepped by the pitch, which counts bytes and may be larger than the width times
        // four. Stepping by width would shear the picture on padded rows.
        const auto* words = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                  static_cast<std::ptrdiff_t>(row) * argb->pitch);
        for (int column = 0; column < argb->w; ++column)
            pixels.push_back(words[column] & 0x00FFFFFFu);
    }
    SDL_DestroySurface(argb);
    return pixels;
}

bool nearWhite(std::uint32_t pixel)
{
    // Each channel must reach 0xE0: 0xF0F0F0 counts, while 0xFFFFC0 fails on its blue. The top
    // byte was cleared when the pixels were read, so the red needs no mask.
    return (pixel >> 16) >= 0xE0u && ((pixel >> 8) & 0xFFu) >= 0xE0u && (pixel & 0xFFu) >= 0xE0u;
}

TEST_F(ShopWindowTest, TheHintBandShowsWithThePadAndGoesAfterAKeyPress)
{
    Stall s;
    s.w.world.connectPad();
    const ControllerHintBarLayout band = BuySellMenu::hintBarLayout(MenuWorld::kScreenWidth, MenuWorld::kScreenHeight);
    std::vector<std::uint32_t> withPad;
    std::vector<std::uint32_t> afterKey;
    std::size_t textsWithPad = 0;
    const auto readBand = [band] { return readScreenArea(band.x, band.y, band.width, band.height); };
    std::vector<Frame> frames;
    // A pad press puts the menus in gamepad mode (the west button only hides the tooltip).
    frames.push_back({[&s] { s.w.world.pad->setButton(SDL_GAMEPAD_BUTTON_WEST, true); }, {}});
    frames.push_back({[&s] { s.w.world.pad->setButton(SDL_GAMEPAD_BUTTON_WEST, false); }, [&] {
                          withPad = readBand();
                          textsWithPad = s.shop().hintTexts.size();
                      }});
    // A key press takes the menus out of gamepad mode. The band is read again in the frame of the
    // release, when it must be gone.
    frames.push_back({[] { TestSupport::pushKey(SDL_SCANCODE_LEFT, true); }, {}});
    frames.push_back({[] { TestSupport::pushKey(SDL_SCANCODE_LEFT, false); }, [&] { afterKey = readBand(); }});
    s.visit(frames);
    EXPECT_EQ(textsWithPad, 6u);
    const std::size_t expected = static_cast<std::size_t>(band.width) * static_cast<std::size_t>(band.height);
    // Without a renderer the areas come back empty. These two checks stop the test there, before
    // the loop indexes both lists by the same number.
    ASSERT_EQ(withPad.size(), expected);
    ASSERT_EQ(afterKey.size(), expected);
    // The band's white texts: the pixels they light are not lit after the key press.
    std::size_t lit = 0;
    std::size_t litAfter = 0;
    for (std::size_t i = 0; i < expected; ++i) {
        // Only pixels that were bright with the band shown are compared, so bright spots elsewhere
        // in the second picture do not count.
        if (!nearWhite(withPad[i]))
            continue;
        ++lit;
        if (nearWhite(afterKey[i]))
            ++litAfter;
    }
    // Makes sure that texts were really drawn. With no lit pixel in the first picture the check
    // for zero below would hold for any second one.
    EXPECT_GT(lit, 20u);
    EXPECT_EQ(litAfter, 0u);
}

}  // namespace
}  // namespace BuySellTest
