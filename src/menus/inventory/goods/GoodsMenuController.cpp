// The goods window under the controller: its cells as a slot interaction
// grid (directions page at the edge rows, Confirm uses, Secondary picks up
// and drops, Tertiary shows the tooltip), the participant operations the
// menu controller moves the focus with, and the bag paging that the shop
// and the partner equipment windows navigate from their own focus.
#include "menus/inventory/goods/GoodsMenu.h"

#include "menus/control/MenuController.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"

#include <limits>

namespace {

// The bag slot at `position` of the goods window's current page, in 64
// bits; -1 once the window or its scroll bar is gone, or outside the bag.
std::int32_t pagedBagSlot(const std::weak_ptr<GoodsMenu>& window, const std::weak_ptr<Scrollbar>& bar,
                          std::size_t cells, std::int32_t position)
{
    const std::shared_ptr<GoodsMenu> menu = window.lock();
    const std::shared_ptr<Scrollbar> scrollbar = bar.lock();
    LiveWorld* game = LiveWorld::current();
    const GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    if (!menu || !scrollbar || !inventory || position < 0 || static_cast<std::size_t>(position) >= cells)
        return -1;
    const std::int64_t columns = scrollbar->lineSize > 0 ? scrollbar->lineSize : 1;
    const std::int64_t slot = std::int64_t{inventory->storeIndexBegin()} +
                              std::int64_t{scrollbar->position} * columns + position;
    if (slot < 0 || slot >= inventory->slotCount() || slot > std::numeric_limits<std::int32_t>::max())
        return -1;
    return inventory->isStoreIndex(static_cast<std::int32_t>(slot)) ? static_cast<std::int32_t>(slot) : -1;
}

}  // namespace

void GoodsMenu::configureControllerFocus()
{
    SlotInteractionBinding binding = MenuController::makeControllerSlotInteractionBinding(
        LiveWorld::current(), ControllerSlotKind::GoodsKind, ControllerSlotDomain::GoodsStore);
    binding.namePrefix = kFocusPrefix;
    binding.slots = items;
    binding.scrollbar = scrollbar;
    binding.slotNumber = [this](std::int32_t position) { return slotIndexOfCell(position); };
    binding.confirm = [this](std::int32_t, std::int32_t position) { useCell(position); };
    binding.tertiary = [this](std::int32_t, std::int32_t position) { showCellToolTip(position); };
    binding.beforeFocusChange = [this] { hideToolTip(); };
    binding.afterPageChange = [this] {
        lastScroll = scrollbar ? scrollbar->position : -1;
        refresh();
    };
    bagSlots.bind(std::move(binding));
}

SlotGridPaging GoodsMenu::controllerBagView()
{
    LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<MenuController> menus = game ? game->menuController() : nullptr;
    if (!menus || menus->goodsMenu.get() != this)
        return {};
    const std::weak_ptr<GoodsMenu> window = menus->goodsMenu;
    const std::weak_ptr<Scrollbar> bar = scrollbar;
    const std::size_t cells = items.size();
    SlotGridPaging paging;
    paging.slots = items;
    paging.scrollbar = scrollbar;
    paging.slotNumber = [window, bar, cells](std::int32_t position) {
        return pagedBagSlot(window, bar, cells, position);
    };
    paging.afterPageChange = [window, bar] {
        const std::shared_ptr<GoodsMenu> menu = window.lock();
        const std::shared_ptr<Scrollbar> paged = bar.lock();
        // A record made before a rebuild pages a scroll bar the window no
        // longer shows: nothing to refill then.
        if (!menu || !paged || paged != menu->scrollbar)
            return;
        menu->lastScroll = paged->position;
        menu->refresh();
    };
    return paging;
}

bool GoodsMenu::onHandleUIAction(UIAction action)
{
    // A goods script run by Confirm may close or rebuild the windows.
    const std::shared_ptr<Element> keep = sharedFromThis();
    return bagSlots.handleUIAction(action);
}

bool GoodsMenu::enterControllerFocus(std::int32_t section)
{
    if (section != 0 && section != 1)
        return false;
    return bagSlots.activate();
}

bool GoodsMenu::hasControllerFocus()
{
    return bagSlots.hasFocus();
}

void GoodsMenu::leaveControllerFocus()
{
    bagSlots.deactivate();
}

std::shared_ptr<Element> GoodsMenu::focusedElement()
{
    return bagSlots.focusedElement();
}

std::vector<std::shared_ptr<Element>> GoodsMenu::focusableElements()
{
    return bagSlots.focusableElements();
}

bool GoodsMenu::focusElement(const std::shared_ptr<Element>& element)
{
    return bagSlots.focusElement(element);
}

void GoodsMenu::refreshTransferSelection()
{
    bagSlots.refreshTransferSelection();
}
