// The bar rebuilt or destroyed at awkward moments (run under the address
// sanitizer): a logical-size change while the pinned view opened from a
// quick slot runs, the world going with the bar and a shown tooltip, the
// bar replaced while its tooltip shows, and a menu controller destroyed
// while its world lives. The bar holds the controller's focus on a quick
// slot each time, so that its teardown unbinds a pane whose leaving would
// hide the tooltip.
#include "BarsWorld.h"

#include "menus/hud/bars/TopMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace BarsTest {
namespace {

class BottomMenuTeardownTest : public BarsTestBase {};

// Herbs in quick slot 0, shown.
void herbInFirstSlot(BarsWorld& bars)
{
    bars.put(bars.goodsIndex(0), kHerb, 3);
    bars.bar()->refreshGoodsSlots();
}

TEST_F(BottomMenuTeardownTest, ALogicalSizeChangeInsideThePinnedViewRebuildsTheBar)
{
    BarsWorld bars(withRealWindows());
    herbInFirstSlot(bars);
    MenuController& menus = bars.world.controller();
    ASSERT_TRUE(bars.bar()->enterControllerFocus(2));
    const std::weak_ptr<Item> oldSlot = bars.bar()->goodsItem(0);
    const int x = centreX(*oldSlot.lock());
    const int y = centreY(*oldSlot.lock());
    bool pinned = false;
    bool rebuiltInside = false;
    bool closed = false;
    bool slotShown = false;
    bars.world.runFrames({
        {[x, y] {
             TestSupport::restMouseAt(x, y);
             TestSupport::pushMouseButton(true, x, y);
         },
         {}},
        {[x, y] { TestSupport::pushMouseButton(false, x, y); }, {}},
        {{}, [&] { pinned = menus.toolTip->isPinned(); }},
        {[] { TestSupport::pushSafeAreaChange(); }, {}},
        {{}, [&] { rebuiltInside = oldSlot.expired() || bars.bar()->goodsItem(0) != oldSlot.lock(); }},
        {[] { TestSupport::pushKey(SDL_SCANCODE_ESCAPE, true); }, {}},
        {[] { TestSupport::pushKey(SDL_SCANCODE_ESCAPE, false); }, {}},
        {{}, [&] {
             closed = !menus.toolTip->isPinned();
             const std::shared_ptr<Item> slot = bars.bar()->goodsItem(0);
             slotShown = slot && slot->text == "3";
         }},
    });
    EXPECT_TRUE(pinned);
    EXPECT_TRUE(rebuiltInside) << "the bar was built anew while the view ran";
    EXPECT_TRUE(closed);
    EXPECT_TRUE(slotShown) << "the menu controller refreshed the new slots";
}

TEST_F(BottomMenuTeardownTest, TheWorldMayGoWithTheBarAndItsTooltipShown)
{
    std::shared_ptr<BottomMenu> kept;
    {
        BarsWorld bars(withRealWindows());
        herbInFirstSlot(bars);
        MenuController& menus = bars.world.controller();
        kept = bars.bar();
        ASSERT_TRUE(kept->enterControllerFocus(2));
        ASSERT_TRUE(menus.showSlotToolTip(kept, bars.record(bars.goodsIndex(0)).goods, kept->goodsItem(0), false));
        ASSERT_TRUE(menus.toolTip->visible);
    }
    // Destroyed after the world: it reaches for nothing that went.
    kept.reset();
}

TEST_F(BottomMenuTeardownTest, TheBarReplacedWhileItsTooltipShows)
{
    BarsWorld bars(withRealWindows());
    herbInFirstSlot(bars);
    MenuController& menus = bars.world.controller();
    std::weak_ptr<BottomMenu> old = bars.bar();
    ASSERT_TRUE(old.lock()->enterControllerFocus(2));
    ASSERT_TRUE(menus.showSlotToolTip(old.lock(), bars.record(bars.goodsIndex(0)).goods, old.lock()->goodsItem(0),
                                      false));
    bars.world.global().topButtonsLayout = true;
    menus.rebuildHudBars();
    EXPECT_TRUE(old.expired()) << "the old bar is gone";
    ASSERT_TRUE(bars.bar());
    bool shown = true;
    bars.world.runFrames({{{}, {}}, {{}, [&] { shown = menus.toolTip->visible; }}});
    EXPECT_FALSE(shown);
}

TEST_F(BottomMenuTeardownTest, AMenuControllerMayGoWhileItsWorldLives)
{
    BarsWorld bars(withRealWindows());
    auto other = std::make_shared<MenuController>(bars.world.factories);
    other->createMenus();
    const std::weak_ptr<BottomMenu> bar = other->bottomMenu;
    ASSERT_FALSE(bar.expired());
    bars.put(bars.goodsIndex(0), kHerb, 3);
    bar.lock()->refreshGoodsSlots();
    ASSERT_TRUE(bar.lock()->enterControllerFocus(2));
    ASSERT_TRUE(other->showSlotToolTip(bar.lock(), bars.record(bars.goodsIndex(0)).goods, bar.lock()->goodsItem(0),
                                       false));
    other.reset();
    EXPECT_TRUE(bar.expired()) << "the bar went with its menu controller";
    EXPECT_TRUE(bars.bar()) << "the world's own bar stays";
}

}  // namespace
}  // namespace BarsTest
