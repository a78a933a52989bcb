// The bottom bar's slots under the pointer: long presses show the
// tooltip, right clicks use goods, a click opens the detail view, drags
// end a controller pick-up, and what is dropped on a quick slot.
#include "BarsWorld.h"

#include "menus/control/slots/ControllerSlotTransfer.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "ui/components/labels/Label.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

namespace BarsTest {
namespace {

using Frame = MenuWorld::Frame;

MenuWorld::Options withRealWindows()
{
    MenuWorld::Options options = realBars();
    const auto previous = options.adjust;
    options.adjust = [previous](MenuController::WindowFactories& factories) {
        previous(factories);
        factories.toolTip = &ToolTip::createDefault;
        factories.goodsMenu = &GoodsMenu::createDefault;
    };
    return options;
}

class BottomMenuPointerTest : public BarsTestBase {
protected:
    BarsWorld bars{withRealWindows()};
    std::shared_ptr<ToolTip> tip() { return bars.world.controller().toolTip; }
    int centreX(const Element& e) { return e.x + e.w / 2; }
    int centreY(const Element& e) { return e.y + e.h / 2; }
};

TEST_F(BottomMenuPointerTest, ALongPressShowsTheHerbBesideTheSlotUntilItEnds)
{
    const std::int32_t index = bars.goodsIndex(0);
    bars.put(index, kHerb, 3);
    bars.bar()->refreshGoodsSlots();
    const std::shared_ptr<Item> slot = bars.bar()->goodsItem(0);
    const int x = centreX(*slot);
    const int y = centreY(*slot);
    std::vector<Frame> frames{{[x, y] { TestSupport::restMouseAt(x, y); }, {}}};
    bool shownEarly = false;
    for (int i = 0; i < 10; ++i)
        frames.push_back({{}, [&] { shownEarly = shownEarly || tip()->visible; }});
    bool shown = false;
    bool herb = false;
    for (int i = 0; i < 8; ++i)
        frames.push_back({{}, [&] {
                              shown = shown || tip()->visible;
                              herb = herb || (tip()->nameLabel && tip()->nameLabel->text == "Sample herb");
                          }});
    bool hiddenAfter = false;
    frames.push_back({[] { TestSupport::restMouseAt(320, 200); }, {}});
    frames.push_back({{}, [&] { hiddenAfter = !tip()->visible; }});
    bars.world.runFrames(frames);
    EXPECT_FALSE(shownEarly);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(herb);
    EXPECT_TRUE(hiddenAfter);
}

TEST_F(BottomMenuPointerTest, ARightClickUsesOneHerbAndHidesTheTooltip)
{
    const std::int32_t index = bars.goodsIndex(1);
    bars.put(index, kHerb, 3);
    bars.bar()->refreshGoodsSlots();
    const std::shared_ptr<Item> slot = bars.bar()->goodsItem(1);
    const int x = centreX(*slot);
    const int y = centreY(*slot);
    tip()->visible = 1;
    bars.world.runFrames({
        {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
        {[x, y] { TestSupport::pushMouseButton(true, x, y, SDL_BUTTON_RIGHT); }, {}},
        {[x, y] { TestSupport::pushMouseButton(false, x, y, SDL_BUTTON_RIGHT); }, {}},
        {{}, [&] { EXPECT_FALSE(tip()->visible); }},
    });
    EXPECT_EQ(bars.record(index).count, 2);
}

TEST_F(BottomMenuPointerTest, AClickOpensThePinnedViewOfTheHerb)
{
    const std::int32_t index = bars.goodsIndex(0);
    bars.put(index, kHerb, 3);
    bars.bar()->refreshGoodsSlots();
    const std::shared_ptr<Item> slot = bars.bar()->goodsItem(0);
    const int x = centreX(*slot);
    const int y = centreY(*slot);
    bool pinned = false;
    bars.world.runFrames({
        {[x, y] {
             TestSupport::restMouseAt(x, y);
             TestSupport::pushMouseButton(true, x, y);
         },
         {}},
        {[x, y] { TestSupport::pushMouseButton(false, x, y); }, {}},
        {{}, [&] { pinned = tip()->isPinned(); }},
        {[] { TestSupport::pushKey(SDL_SCANCODE_ESCAPE, true); }, {}},
        {{}, {}},
    });
    EXPECT_TRUE(pinned);
}

TEST_F(BottomMenuPointerTest, DropsOnAGoodsSlot)
{
    const std::int32_t quick0 = bars.goodsIndex(0);
    const std::int32_t quick1 = bars.goodsIndex(1);
    const std::int32_t bag = bars.inventory().storeIndexBegin();
    bars.put(bag, kHerb, 5);
    bars.put(quick1, kHerb, 2);
    const auto drop = [this](std::int32_t position, std::int32_t kind, std::int32_t index) {
        Item& item = *bars.bar()->goodsItem(position);
        item.droppedKind = kind;
        item.droppedIndex = index;
        item.flags |= ElementFlags::kDropped;
        bars.bar()->onEventsDone();
    };
    drop(0, BottomMenu::kInventoryKind, bag);
    EXPECT_EQ(bars.record(quick0).count, 5);
    EXPECT_EQ(bars.bar()->goodsItem(0)->text, "5");
    drop(0, BottomMenu::kInventoryKind, quick1);
    EXPECT_EQ(bars.record(quick0).count, 2);
    EXPECT_EQ(bars.record(quick1).count, 5);
    EXPECT_EQ(bars.bar()->goodsItem(1)->text, "5");
    drop(2, BottomMenu::kMagicKind, bars.magicIndex(0));
    EXPECT_TRUE(bars.record(bars.goodsIndex(2)).isEmpty()) << "a magic changes nothing";
    drop(2, BottomMenu::kPartnerPartKind, 0);
    EXPECT_TRUE(bars.record(bars.goodsIndex(2)).isEmpty()) << "no partner shown";
}

TEST_F(BottomMenuPointerTest, DropsOnAMagicSlotSwap)
{
    const std::int32_t listIndex = bars.magics().storeIndexBegin();
    bars.putFireball(listIndex);
    Item& item = *bars.bar()->magicItem(1);
    item.droppedKind = BottomMenu::kMagicKind;
    item.droppedIndex = listIndex;
    item.flags |= ElementFlags::kDropped;
    bars.bar()->onEventsDone();
    EXPECT_TRUE(bars.magics().hasMagicAt(bars.magicIndex(1)));
    EXPECT_FALSE(bars.magics().hasMagicAt(listIndex));
    EXPECT_TRUE(item.image) << "the slot refreshed";
    item.droppedKind = BottomMenu::kInventoryKind;
    item.droppedIndex = bars.inventory().storeIndexBegin();
    item.flags |= ElementFlags::kDropped;
    bars.bar()->onEventsDone();
    EXPECT_TRUE(bars.magics().hasMagicAt(bars.magicIndex(1))) << "goods change nothing";
}

TEST_F(BottomMenuPointerTest, APointerDragAnywhereCancelsAControllerPickUp)
{
    bars.pickUpWithController();
    const std::int32_t bag = bars.inventory().storeIndexBegin();
    bars.put(bag, kHerb, 5);
    bars.world.controller().toggleGoodsMenu();
    const std::shared_ptr<Item> cell = bars.world.controller().goodsMenu->items.at(0);
    const int x = centreX(*cell);
    const int y = centreY(*cell);
    bool heldDuringDrag = true;
    bars.world.runFrames({
        {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
        {[x, y] { TestSupport::pushMouseButton(true, x, y); }, {}},
        {[x, y] { TestSupport::restMouseAt(x + 8, y); }, {}},
        {[x, y] { TestSupport::restMouseAt(x + 16, y); },
         [&] { heldDuringDrag = bars.world.controller().slotTransfer()->isActive(); }},
        {[x, y] { TestSupport::pushMouseButton(false, x + 16, y); }, {}},
    });
    EXPECT_FALSE(heldDuringDrag);
}

}  // namespace
}  // namespace BarsTest
