// The shop window's pointer input, read once per frame: the close button,
// scroll bars moved by hand, and the shop cells' clicks, rests, right
// clicks and drops; and the mouse wheel over the shop, the goods window
// and the tooltip.
#include "menus/inventory/buysell/BuySellMenu.h"

#include "menus/control/MenuController.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

MenuController* pointerMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

bool shopWheelShown(const Element* element)
{
    return element && element->visible && element->drawable;
}

// The point lies in the element's rectangle or in that of a visible,
// drawable descendant; the element itself must be visible and drawable.
bool shopWheelOver(const Element* element, int px, int py)
{
    if (!shopWheelShown(element))
        return false;
    for (const auto& child : element->children)
        if (shopWheelOver(child.get(), px, py))
            return true;
    // In 64 bits: a rectangle may reach past the 32-bit range.
    const std::int64_t right = std::int64_t{element->x} + element->w;
    const std::int64_t bottom = std::int64_t{element->y} + element->h;
    // The right and bottom edges lie outside: with x 10 and w 20, the points 10 to 29 count.
    return px >= element->x && px < right && py >= element->y && py < bottom;
}

// Walks up visible, drawable ancestors from `from`; whether it meets `within`.
bool shopWalkMeets(const Element* from, const Element* within)
{
    // The walk starts with the element itself, so it can meet itself. A hidden or undrawable
    // element on the way stops the walk, and the answer is false even if `within` lies further up.
    for (const Element* walked = from; walked && shopWheelShown(walked); walked = walked->parent)
        if (walked == within)
            return true;
    return false;
}

bool shopPointerBusy()
{
    // Either a drag under way or a pointer already held counts as busy; the wheel then scrolls
    // nothing, so the cells do not change their slots under a drag.
    const Element::DragCaptureView drag = Element::dragCapture();
    return drag.exists || drag.pointerId != Element::kNoPointer;
}

void shopToolTipOff(MenuController* menus)
{
    if (menus && menus->toolTip)
        menus->toolTip->visible = 0;
}

}  // namespace

void BuySellMenu::leaveAndHide()
{
    // The pane gives up its focus before the tooltip is hidden; the pointer has taken over from
    // the controller.
    panes.deactivateIfActive();
    if (MenuController* menus = pointerMenus())
        menus->hideToolTip();
}

void BuySellMenu::onEventsDone()
{
    if (!visible)
        return;
    // Scripts run by a purchase may rebuild the windows under the loop.
    const std::shared_ptr<Element> keep = sharedFromThis();
    refreshBindings();
    MenuController* menus = pointerMenus();
    if (dragCapture().exists)
        leaveAndHide();
    // The controller's paging hook records its own position, so a difference here comes from
    // elsewhere, such as the bar being dragged. The cells still show the old rows until they are
    // refreshed.
    if (scrollbar && scrollbar->position != lastShopScroll) {
        leaveAndHide();
        lastShopScroll = scrollbar->position;
        refreshShopGrid();
    }
    if (GoodsMenu* goodsWindow = menus ? menus->goodsMenu.get() : nullptr;
        goodsWindow && goodsWindow->scrollbar && goodsWindow->scrollbar->position != lastBagScroll) {
        // Only the position is recorded here: the shop's cells show the same slots as before, so
        // they need no refresh.
        leaveAndHide();
        lastBagScroll = goodsWindow->scrollbar->position;
    }
    // The flag is cleared as it is read, so one click counts once. The cells below are still gone
    // through in this frame.
    if (closeBtn && closeBtn->testAndClearFlags(ElementFlags::kClicked)) {
        leaveAndHide();
        running = 0;
    }
    // A copy: a purchase may rebuild the window and its cells.
    const std::vector<std::shared_ptr<Item>> cells = items;
    const std::int64_t columns = scrollbar && scrollbar->lineSize > 0 ? scrollbar->lineSize : 1;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::shared_ptr<Item>& cell = cells[i];
        if (!cell)
            continue;
        const std::int64_t wide = scrollbar ? std::int64_t{scrollbar->position} * columns + std::int64_t(i) : -1;
        // Without a scroll bar, or past slot 80, n is -1. At position 25 with 3 per row, the cell
        // at 6 would show 25 * 3 + 6 = 81, which is outside the table.
        const std::int32_t n = wide >= 0 && wide < static_cast<std::int64_t>(kShopSlotCount)
                                   ? static_cast<std::int32_t>(wide)
                                   : -1;
        // Taken once, and the tests below all use this one copy, so what an action does to the
        // cell cannot change which of them apply.
        const std::uint32_t f = cell->takeFlags();
        const bool slotInRange = n >= 0;
        const GoodsSlot* slot = slotInRange ? &shopSlots[static_cast<std::size_t>(n)] : nullptr;
        // When the tooltip has detail pages, a plain click on a slot with goods opens them. A
        // click that comes with a drop or the end of a drag is left to the code below. The early
        // continue also skips the rest of the cell's flags for this frame.
        if (menus && menus->toolTip && menus->toolTip->hasDetailPages() && (f & ElementFlags::kClicked) &&
            !(f & (ElementFlags::kDropped | ElementFlags::kDragEnded)) && slot && slot->goods) {
            menus->showSlotToolTip(sharedFromThis(), slot->goods, cell, true);
            cell->restartPressTimer();
            continue;
        }
        if (f & (ElementFlags::kClicked | ElementFlags::kItemRightPressed | ElementFlags::kDropped))
            leaveAndHide();
        if ((f & ElementFlags::kLongPressBegin) && scrollbar) {
            // In a sell visit a slot whose count is down to 0 shows no tooltip, although its goods
            // may still be loaded. Resting on a slot with nothing to show also turns off the
            // tooltip left from another cell.
            if (menus && slot && !slot->iniFile.empty() && slot->goods && (mode != kSellVisit || slot->count > 0))
                menus->showSlotToolTip(sharedFromThis(), slot->goods, cell, false);
            else
                shopToolTipOff(menus);
        }
        if (f & ElementFlags::kLongPressEnd)
            shopToolTipOff(menus);
        if (f & ElementFlags::kItemRightPressed) {
            shopToolTipOff(menus);
            // The press is closed off before the purchase, since buying may run scripts that
            // rebuild the window.
            cell->restartPressTimer();
            buyFromShop(n);
        }
        if (f & ElementFlags::kDropped)
            sellDroppedStack(n, *cell);
    }
}

bool BuySellMenu::onHandleMouseWheel(AEvent& event)
{
    if (!visible)
        return false;
    // From here on the wheel is always reported as handled while the window is visible, even when
    // nothing scrolls.
    if (shopPointerBusy())
        return true;
    // For a wheel event, id carries the number of rows to scroll, with its sign.
    const auto rows = static_cast<std::int32_t>(static_cast<std::int64_t>(event.id));
    MenuController* menus = pointerMenus();
    GoodsMenu* goodsWindow = menus ? menus->goodsMenu.get() : nullptr;
    ToolTip* tip = menus ? menus->toolTip.get() : nullptr;
    // The tooltip lies over the grids, so it is tested first. A pinned one gets the wheel itself;
    // any other passes it to the grid it was opened from, provided its owner is the shop or the
    // goods window and its source still hangs visibly inside that owner.
    if (tip && shopWheelOver(tip, event.x, event.y)) {
        if (tip->isPinned()) {
            tip->dispatchWheel(event);
            return true;
        }
        const std::shared_ptr<Element> tipOwner = tip->ownerMenu();
        const std::shared_ptr<Element> source = tip->sourceElement();
        if (tipOwner && (tipOwner.get() == this || tipOwner.get() == goodsWindow) &&
            shopWalkMeets(source.get(), tipOwner.get()))
            scrollGridAt(rows, source.get());
        return true;
    }
    // Tested before the shop: during a visit the goods window is the shop's child, so a point over
    // it would count as over the shop too.
    if (goodsWindow && shopWheelOver(goodsWindow, event.x, event.y)) {
        scrollGridAt(rows, goodsWindow);
        return true;
    }
    if (shopWheelOver(this, event.x, event.y))
        scrollGridAt(rows, nullptr);
    return true;
}

bool BuySellMenu::scrollGridAt(std::int32_t rows, Element* target)
{
    // Checked here as well as in the wheel handler, because this method is public and may be
    // called on its own.
    if (!visible || shopPointerBusy())
        return false;
    if (!target)
        return shopGrid.scrollBy(rows);
    MenuController* menus = pointerMenus();
    GoodsMenu* goodsWindow = menus ? menus->goodsMenu.get() : nullptr;
    // The goods window sits inside the shop: it is asked first.
    if (goodsWindow && shopWalkMeets(target, goodsWindow)) {
        // A goods window that takes no input ends the search here, so the wheel over the bag does
        // not move the shop's grid instead.
        if (!goodsWindow->visible || !goodsWindow->inputEnabled || !goodsWindow->enabled)
            return false;
        return bagGrid.scrollBy(rows);
    }
    // A target that belongs to neither window, or that is hidden, scrolls nothing.
    if (shopWalkMeets(target, this))
        return shopGrid.scrollBy(rows);
    return false;
}
