// The shop window under the controller: its own cells and the goods
// window's bag cells as two slot grids (the panes 0 and 1, switched with
// the shoulder buttons), Confirm buying or selling one piece, Tertiary
// showing the tooltip, key presses turned into the same actions, and the
// hint bar while a gamepad drives the menus.
#include "menus/inventory/buysell/BuySellMenu.h"

#include "engine/Engine.h"
#include "menus/control/MenuController.h"
#include "menus/control/focus/KeyActions.h"
#include "menus/control/focus/UIFocusScope.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "menus/control/hints/ControllerHintEntry.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"

#include <memory>
#include <vector>

namespace {

MenuController* controllerMenus()
{
    // Null when there is no world or it has no menu controller; the callers in this file test for
    // that before using it.
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

void hideShopToolTip()
{
    if (MenuController* menus = controllerMenus())
        menus->hideToolTip();
}

const std::vector<ControllerHintEntry>& shopHints()
{
    static const std::vector<ControllerHintEntry> hints{
        {20, "选择", {}},        {24, "买入/卖出一个", {}}, {27, "详情", {}},
        {28, "切换区域", {}},    {29, "切换区域", {}},      {25, "离开", {}},
    };
    return hints;
}

}  // namespace

void BuySellMenu::configureControllerFocus()
{
    // The router lets go of the old panes before the grids they were registered with are bound
    // anew.
    panes.clear();

    SlotGridBinding shop;
    shop.namePrefix = "buy-sell-shop-item-";
    shop.slots = items;
    shop.scrollbar = scrollbar;
    shop.columns = 1;
    // The hooks hold a bare pointer to this window, so they must not outlive it.
    shop.slotNumber = [this](std::int32_t position) { return shopSlotNumber(position); };
    shop.confirm = [this](std::int32_t n, std::int32_t) { buyFromShop(n); };
    shop.tertiary = [this](std::int32_t n, std::int32_t position) { showShopToolTip(n, position); };
    shop.beforeFocusChange = [] { hideShopToolTip(); };
    shop.afterPageChange = [this] {
        // Paging by controller records its position here, so onEventsDone sees no difference and
        // does not take the focus away from the pane in use.
        lastShopScroll = scrollbar ? scrollbar->position : -1;
        refreshShopGrid();
    };
    shopGrid.bind(std::move(shop));

    SlotGridBinding bag;
    bag.namePrefix = "buy-sell-player-item-";
    MenuController* menus = controllerMenus();
    GoodsMenu* goodsWindow = menus ? menus->goodsMenu.get() : nullptr;
    // The goods window supplies the paging side of the binding from its own view; the lines below
    // then put the shop's actions in place of any it brought. Without a goods window the bag
    // binding stays bare and lastBagScroll becomes -1.
    if (goodsWindow)
        assignSlotPaging(bag, goodsWindow->controllerBagView());
    lastBagScroll = bag.scrollbar ? bag.scrollbar->position : -1;
    bag.confirm = [this](std::int32_t slot, std::int32_t) { sellFromBag(slot); };
    bag.tertiary = [this](std::int32_t slot, std::int32_t position) { showBagToolTip(slot, position); };
    bag.beforeFocusChange = [] { hideShopToolTip(); };
    // The goods window's own paging hook is moved into this one before it is replaced, so both
    // run: first the position is recorded, as for the shop grid, then the goods window does its
    // part. The bar is held weakly, so this hook does not keep it alive after a rebuild.
    bag.afterPageChange = [this, bar = std::weak_ptr<Scrollbar>(bag.scrollbar),
                           goodsPaging = std::move(bag.afterPageChange)] {
        const std::shared_ptr<Scrollbar> paged = bar.lock();
        lastBagScroll = paged ? paged->position : -1;
        if (goodsPaging)
            goodsPaging();
    };
    bagGrid.bind(std::move(bag));

    panes.registerTargetPane(
        0, shopGrid, [this] { return scrollbar && !items.empty(); }, [] { hideShopToolTip(); });
    panes.registerTargetPane(
        1, bagGrid,
        [] {
            // Looked up at each call instead of captured, because the goods window may be replaced
            // after the panes are registered.
            MenuController* shown = controllerMenus();
            const GoodsMenu* goods = shown ? shown->goodsMenu.get() : nullptr;
            return goods && goods->scrollbar && !goods->items.empty();
        },
        [] { hideShopToolTip(); });
    panes.setPreferredPane(0);
}

bool BuySellMenu::activateControllerFocus()
{
    // The bag cells are about to serve as this window's second pane, so the goods window first
    // gives up its own controller focus on them.
    if (MenuController* menus = controllerMenus(); menus && menus->goodsMenu)
        menus->goodsMenu->leaveControllerFocus();
    lastShopScroll = scrollbar ? scrollbar->position : -1;
    // Bound again for each visit, since the goods window may have appeared or been rebuilt since
    // the last binding.
    configureControllerFocus();
    return panes.activateFirstAvailable();
}

void BuySellMenu::releaseControllerFocus()
{
    panes.deactivateIfActive();
    hideShopToolTip();
}

bool BuySellMenu::onHandleUIAction(UIAction action)
{
    if (!visible)
        return false;
    // A purchase may run scripts that rebuild the windows.
    const std::shared_ptr<Element> keep = sharedFromThis();
    MenuController* menus = controllerMenus();
    // The tooltip is asked first. When it uses the action nothing else happens, so a Cancel it
    // handles does not also leave the shop.
    if (menus && menus->toolTip && menus->toolTip->handleUIAction(action))
        return true;
    if (action == UIAction::Cancel) {
        panes.deactivateIfActive();
        hideShopToolTip();
        // Clearing running is what ends the visit's loop; the window itself is not torn down here.
        running = 0;
        return true;
    }
    // Handled even when no tooltip is shown, so Secondary never reaches the panes.
    if (action == UIAction::Secondary) {
        hideShopToolTip();
        return true;
    }
    // The remaining actions go to the router, which leads Confirm to buyFromShop or sellFromBag
    // through the hooks bound above.
    return panes.handleUIAction(action);
}

bool BuySellMenu::onEvent(AEvent& event)
{
    if (!visible)
        return false;
    // The mouse goes by one fixed pointer id, while each finger brings its own in the event.
    if (event.type == AEventType::MouseButtonDown && event.id == 1)
        focusPressedElement(static_cast<std::int64_t>(kMousePointerId));
    else if (event.type == AEventType::FingerDown)
        focusPressedElement(static_cast<std::int64_t>(event.id));
    return dispatchKeyAsUIAction(event, *this, false);
}

void BuySellMenu::drawOverlay()
{
    // Another element running on top of the shop suppresses the hint bar, so two bars are not
    // drawn over each other.
    if (!visible || !engine || !Element::isTopOfRunStack(this))
        return;
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    drawControllerHints(engine, engine->getControllerInput(), shopHints(), hintBarLayout(width, height), hintTexts);
}

ControllerHintBarLayout BuySellMenu::hintBarLayout(int screenWidth, int screenHeight)
{
    ControllerHintBarLayout layout;
    // The band leaves 8 on either side and is at most 900 wide. A screen 800 wide gives width 784
    // at x 8; one 1280 wide gives 900, centred at x 190.
    layout.width = screenWidth - 16 <= 900 ? screenWidth - 16 : 900;
    layout.x = screenWidth - layout.width <= 17 ? 8 : (screenWidth - layout.width) / 2;
    // A screen lower than the band gives it its whole height. Otherwise the band is 48 high and
    // ends 8 above the bottom edge: on a height of 720, y is 664. Between 48 and 55 that gap no
    // longer fits in full, and y stays at 0.
    if (screenHeight < 48) {
        layout.height = screenHeight;
        layout.y = 0;
    } else {
        layout.height = 48;
        layout.y = screenHeight - 56 < 0 ? 0 : screenHeight - 56;
    }
    layout.fontSize = screenWidth >= 720 ? 14 : 12;
    layout.insetX = 8;
    layout.insetY = 4;
    layout.itemGap = 14;
    layout.textColor = 0xFFFFFFFFu;
    layout.bandColor = ControllerHintBandColor{0, 0, 0, 150};
    return layout;
}
