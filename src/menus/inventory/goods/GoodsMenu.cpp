// The goods window's life cycle and what its cells show: the build from the
// menu file, the page arithmetic, the refreshes, the cooldown shade and the
// tooltips.
#include "menus/inventory/goods/GoodsMenu.h"

#include "menus/control/MenuController.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "npc/attributes/EquipmentSlots.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// hasGoodsAt receives this value unfiltered in update and focusNearestFilledCell, so it must
// answer false for it.
constexpr std::int32_t kNoGoodsSlot = -1;

// Null without a live world, which can be the case while the window is built; callers have to
// check.
GoodsManager* goodsInventory()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->goodsManager() : nullptr;
}

// The cells per row: LineSize, or 1 when the layout gives none.
std::int64_t goodsColumnsOf(const Scrollbar& scrollbar)
{
    return scrollbar.lineSize > 0 ? scrollbar.lineSize : 1;
}

// The slot shown at `position` of a page scrolled to `row`, in 64 bits,
// or -1 when it is not a bag slot of the inventory.
std::int32_t bagSlotAt(const GoodsManager& inventory, const Scrollbar& scrollbar, std::int64_t position)
{
    // With a bag starting at slot 1, a scroll position of 2, three cells per row and position 4,
    // the slot is 1 + 2 * 3 + 4 = 11.
    const std::int64_t slot =
        std::int64_t{inventory.storeIndexBegin()} + std::int64_t{scrollbar.position} * goodsColumnsOf(scrollbar) + position;
    // The range is checked in 64 bits before the cast, so a large scroll position cannot wrap
    // round to a valid slot.
    if (slot < 0 || slot >= inventory.slotCount() || slot > std::numeric_limits<std::int32_t>::max())
        return kNoGoodsSlot;
    const auto index = static_cast<std::int32_t>(slot);
    return inventory.isStoreIndex(index) ? index : kNoGoodsSlot;
}

// A cell that shows nothing and takes no input.
void makeGoodsCellInert(Item& item)
{
    // refreshCell switches input, dragging, dropping and press gestures on again once the cell
    // shows a slot, so those flags have to be kept in step between the two.
    item.inputEnabled = 0;
    item.draggable = 0;
    item.dropTarget = 0;
    item.pressGestures = false;
    item.focusHighlight = 0;
    item.image.reset();
    item.setText("");
    item.setOverlay("", 0.0f);
}

}  // namespace

std::shared_ptr<GoodsMenu> GoodsMenu::createDefault()
{
    return std::make_shared<GoodsMenu>();
}

GoodsMenu::GoodsMenu()
{
    name = "GoodsMenu";
    visible = 0;
    // The qualified call spells out that a constructor runs this class's own init, not an override
    // of a derived class.
    GoodsMenu::init();
}

GoodsMenu::~GoodsMenu()
{
    // The grid's hooks point into this window: they go before the cells.
    bagSlots.unbind();
    items.clear();
    moneyLabel.reset();
    scrollbar.reset();
}

void GoodsMenu::init()
{
    // Everything of an earlier build goes first, so init can be called again to rebuild the
    // window.
    GoodsMenu::freeResource();
    // useCell compares this count to notice that the window was rebuilt while it was using goods.
    ++buildCount_;
    loadMenu(kMenuPath);
    scrollbar = std::dynamic_pointer_cast<Scrollbar>(getComponent("scrollbar"));
    moneyLabel = std::dynamic_pointer_cast<Label>(getComponent("money"));
    items.clear();
    // Cells are numbered from 1 without gaps: a layout with item1, item2 and item4 gives two
    // cells, because the search ends at the missing item3.
    for (std::int32_t n = 1;; ++n) {
        auto item = std::dynamic_pointer_cast<Item>(getComponent("item" + std::to_string(n)));
        if (!item)
            break;
        item->dragSourceKind = kPlayerGoodsKind;
        item->centerImageByDefault();
        item->pressGestures = true;
        items.push_back(std::move(item));
    }
    if (scrollbar) {
        scrollbar->pageSize = static_cast<std::int32_t>(std::min<std::size_t>(
            items.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
        const std::int64_t columns = goodsColumnsOf(*scrollbar);
        // Without a live world a default inventory supplies the bag's index range, so the scroll
        // range can still be worked out.
        const GoodsManager* inventory = goodsInventory();
        const GoodsManager fallback;
        const GoodsManager& layout = inventory ? *inventory : fallback;
        // Both ends belong to the bag, hence the + 1: slots 1 to 60 make 60. A reversed range
        // counts as empty.
        const std::int64_t bag =
            std::max<std::int64_t>(std::int64_t{layout.storeIndexEnd()} - layout.storeIndexBegin() + 1, 0);
        const std::int64_t cells = std::max<std::int64_t>(static_cast<std::int64_t>(items.size()), 1);
        // The rows that must scroll for the last page to show the last bag slot.
        const std::int64_t rows = (columns + std::max<std::int64_t>(bag - cells, 0) - 1) / columns;
        // The row count is rounded up. A bag of 60 with 9 cells in 3 columns gives (3 + 51 - 1) /
        // 3 = 17 rows, and the last page then starts at offset 51 and ends exactly at the last
        // slot. A bag that fits on one page gives 0.
        scrollbar->min = 0;
        scrollbar->max = static_cast<std::int32_t>(std::min<std::int64_t>(rows, std::numeric_limits<std::int32_t>::max()));
        scrollbar->setPosition(0);
    }
    applyChildLayout(-1);
    configureControllerFocus();
}

void GoodsMenu::freeResource()
{
    // The grid is unbound while its cells still exist, then this window's own references go, and
    // the base class releases the components last.
    bagSlots.unbind();
    scrollbar.reset();
    moneyLabel.reset();
    items.clear();
    ConfigDrivenPanel::freeResource();
}

// Gives -1 for a cell outside the page, a missing cell, or a window without inventory or
// scrollbar. A result of 0 or more therefore also guarantees that the inventory exists, which
// refreshCell and refreshCellText rely on.
std::int32_t GoodsMenu::slotIndexOfCell(std::int32_t cell) const
{
    const GoodsManager* inventory = goodsInventory();
    if (!inventory || !scrollbar || cell < 0 || static_cast<std::size_t>(cell) >= items.size() ||
        !items[static_cast<std::size_t>(cell)])
        return kNoGoodsSlot;
    return bagSlotAt(*inventory, *scrollbar, cell);
}

void GoodsMenu::refresh()
{
    if (!scrollbar)
        return;
    lastScroll = scrollbar->position;
    // Focus and content are noted before the cells are refilled, because afterwards it can no
    // longer be told whether the focused cell has just become empty.
    const bool hadFocus = hasControllerFocus();
    const auto focusedBefore = std::dynamic_pointer_cast<Item>(focusedElement());
    const bool showedGoods = hadFocus && focusedBefore && !focusedBefore->text.empty();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i])
            refreshCell(static_cast<std::int32_t>(i));
    if (hadFocus) {
        const auto focused = std::dynamic_pointer_cast<Item>(focusedElement());
        // The focused cell no longer stands for a bag slot, so the grid is activated afresh to
        // find a usable one.
        if (!focused || focused->dragSourceIndex < 0)
            bagSlots.activate();
        else if (showedGoods && focused->text.empty())
            focusNearestFilledCell(*focused);  // its last piece is gone
    }
    // Refilling changes which slot a cell shows, so the pick-up marks are set again at the end.
    refreshTransferSelection();
}

// Moves the focus to the filled cell with the smallest distance in cell order, not on screen. On a
// tie the earlier cell wins: from cell 4, with 2 and 6 filled, it goes to 2. If the page has no
// filled cell the focus stays where it is.
void GoodsMenu::focusNearestFilledCell(const Item& from)
{
    const GoodsManager* inventory = goodsInventory();
    if (!inventory)
        return;
    const auto at = std::find_if(items.begin(), items.end(), [&from](const auto& item) { return item.get() == &from; });
    const auto origin = static_cast<std::int64_t>(at - items.begin());
    std::shared_ptr<Item> nearest;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::int32_t slot = slotIndexOfCell(static_cast<std::int32_t>(i));
        const std::int64_t distance = std::abs(static_cast<std::int64_t>(i) - origin);
        if (inventory->hasGoodsAt(slot) && distance < best) {
            best = distance;
            nearest = items[i];
        }
    }
    if (nearest)
        bagSlots.focusElement(nearest);
}

void GoodsMenu::refreshCell(std::int32_t cell)
{
    if (!scrollbar || cell < 0 || static_cast<std::size_t>(cell) >= items.size())
        return;
    const std::shared_ptr<Item> item = items[static_cast<std::size_t>(cell)];
    if (!item)
        return;
    const std::int32_t slot = slotIndexOfCell(cell);
    // dragSourceIndex still holds the slot of the previous refresh here, so this detects a
    // scrolled page or a changed layout. It must be compared before it is overwritten below.
    if (slot != item->dragSourceIndex || slot == kNoGoodsSlot) {
        // A press, hover or tooltip on the old content does not carry over.
        item->cancelPointers();
        item->restartPressTimer();
        if (visible)
            hideToolTip();
    }
    item->dragSourceIndex = slot;
    if (slot == kNoGoodsSlot) {
        makeGoodsCellInert(*item);
        return;
    }
    const GoodsManager* inventory = goodsInventory();
    const GoodsSlot& content = inventory->slots()[static_cast<std::size_t>(slot)];
    // A slot is empty, holds goods that can be shown, or is occupied by something that cannot be
    // shown; only the last case is handled here.
    if (!content.isEmpty() && !content.holdsGoods()) {
        // Goods whose definition did not load (a pack renamed the file) or
        // a stack without pieces: shown empty and left alone, so that the
        // slot is kept, and saved, as it is.
        noteUnshownSlot(slot, content);
        makeGoodsCellInert(*item);
        return;
    }
    item->inputEnabled = 1;
    item->draggable = 1;
    item->dropTarget = 1;
    item->pressGestures = true;
    // The old picture is dropped first, so an empty slot stays without one while still accepting
    // drops.
    item->image.reset();
    refreshCellText(cell);
    if (content.goods) {
        const Global* global = LiveWorld::current()->global();
        // The large picture is tried only when the setting asks for it; if it is off or the
        // picture is missing, the icon is used.
        IMPImagePtr picture = global && global->largeMenuImages ? content.goods->loadImage() : nullptr;
        item->image = picture ? picture : content.goods->loadIcon();
    }
}

// Updates only the count and the cooldown shade, leaving picture and input flags alone. It repeats
// the checks of refreshCell because it can also be called by itself.
void GoodsMenu::refreshCellText(std::int32_t cell)
{
    if (!scrollbar || cell < 0 || static_cast<std::size_t>(cell) >= items.size())
        return;
    Item* item = items[static_cast<std::size_t>(cell)].get();
    if (!item)
        return;
    const std::int32_t slot = slotIndexOfCell(cell);
    if (slot == kNoGoodsSlot) {
        item->setText("");
        item->setOverlay("", 0.0f);
        return;
    }
    const GoodsSlot& content = goodsInventory()->slots()[static_cast<std::size_t>(slot)];
    item->setText(content.holdsGoods() ? std::to_string(content.count) : std::string());
    applyCooldownOverlay(*item, content);
}

void GoodsMenu::noteUnshownSlot(std::int32_t slot, const GoodsSlot& content)
{
    const auto logged = unshownLogged_.find(slot);
    // refreshCell comes here on each refresh, so a slot is logged once and again only when it
    // holds a different file.
    if (logged != unshownLogged_.end() && logged->second == content.iniFile)
        return;
    unshownLogged_[slot] = content.iniFile;
    logMessage("GoodsMenu: slot %d holds \"%s\" (count %d), which cannot be shown; the slot is kept\n", slot,
               content.iniFile.c_str(), content.count);
}

void GoodsMenu::applyCooldownOverlay(Item& item, const GoodsSlot& slot) const
{
    const Goods* goods = slot.holdsGoods() ? slot.goods.get() : nullptr;
    // Scripted goods and equipment cool down elsewhere, if at all.
    if (!goods || goods->kind != 0 || !goods->script.empty() || slot.cooldown == 0) {
        item.setOverlay("", 0.0f);
        return;
    }
    // The shown time is rounded up, so 1500 ms reads 2 and the last fraction of a second still
    // reads 1 instead of 0.
    const std::uint64_t ms = slot.cooldown;
    const std::uint64_t seconds = ms / 1000 + (ms % 1000 != 0 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, seconds);
    const auto own = static_cast<std::uint64_t>(std::max<std::int64_t>(goods->coldMilliSeconds, 0));
    // The divisor is the larger of the time left and the goods' own cooldown, which keeps the
    // fraction at 1 or below: 1500 of 6000 ms gives 0.25. It cannot be zero, since a cooldown of 0
    // has already returned.
    const double fraction = static_cast<double>(ms) / static_cast<double>(std::max(ms, own));
    item.setOverlay(text, static_cast<float>(fraction));
}

// Only the cooldown shade follows the clock here; counts and pictures wait for a refresh.
void GoodsMenu::update()
{
    GoodsManager* inventory = goodsInventory();
    if (!visible || !inventory || items.empty())
        return;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item* item = items[i].get();
        if (!item)
            continue;
        const std::int32_t slot = slotIndexOfCell(static_cast<std::int32_t>(i));
        if (inventory->hasGoodsAt(slot))
            applyCooldownOverlay(*item, inventory->slots()[static_cast<std::size_t>(slot)]);
        else
            item->setOverlay("", 0.0f);
    }
}

void GoodsMenu::refreshMoney()
{
    LiveWorld* game = LiveWorld::current();
    if (!game)
        return;
    // In the themed layout the money text comes from the menu file's bindings, so these are
    // refreshed instead of the label.
    if (game->global() && game->global()->varneoThemeActive) {
        refreshBindings();
        return;
    }
    if (moneyLabel && game->player())
        moneyLabel->setText(std::to_string(game->player()->Money));
}

bool GoodsMenu::scrollBy(std::int32_t rows)
{
    // Holds the window until the scroll is done, in case something it sets off releases the last
    // other reference.
    const std::shared_ptr<Element> keep = sharedFromThis();
    return bagSlots.scrollBy(rows);
}

void GoodsMenu::cancelControllerTransfer()
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = game ? game->menuController().get() : nullptr;
    // Only a pick-up that began among the goods is cancelled; one held from another kind of slot
    // is left alone. The marks and the tooltip are cleared in either case.
    if (menus && menus->slotTransfer()->isHoldingFrom(ControllerSlotKind::GoodsKind))
        menus->slotTransfer()->cancelPickUp();
    refreshTransferSelection();
    hideToolTip();
}

void GoodsMenu::useSlot(std::int32_t slot)
{
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    if (!inventory || !inventory->isStoreIndex(slot) || !inventory->hasGoodsAt(slot))
        return;
    // The pointer is copied so that the goods outlive the slot, which may be emptied while they
    // are being put on.
    const std::shared_ptr<Goods> goods = inventory->slots()[static_cast<std::size_t>(slot)].goods;
    const std::shared_ptr<MenuController>& menus = game->menuController();
    const std::shared_ptr<EquipMenu> equip = menus ? menus->equipMenu : nullptr;
    // Equipment goes to the partner selected in the open equipment window; in all other cases the
    // inventory uses the goods itself.
    if (equip && equip->visible && goods->kind == 1 && equip->selectedPartner()) {
        equip->equipSelectedPartnerFromBag(slot, equipSlotFromPartName(goods->part));
        return;
    }
    inventory->useGoods(slot);
}

void GoodsMenu::useCell(std::int32_t cell)
{
    const std::int32_t slot = slotIndexOfCell(cell);
    const GoodsManager* inventory = goodsInventory();
    if (slot < 0 || !inventory || !inventory->hasGoodsAt(slot))
        return;
    // Using goods can run a script that closes or rebuilds this window, so it is kept alive and
    // its build count is noted beforehand.
    const std::shared_ptr<Element> keep = sharedFromThis();
    const std::uint64_t build = buildCount_;
    hideToolTip();
    useSlot(slot);
    // A goods script may have rebuilt the window: its own build refills it.
    if (build == buildCount_)
        refresh();
}

void GoodsMenu::showCellToolTip(std::int32_t cell)
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = game ? game->menuController().get() : nullptr;
    const std::int32_t slot = slotIndexOfCell(cell);
    // A slot of 0 or more already implies a live inventory, so goodsManager() can be used here
    // without a check of its own.
    if (!menus || !menus->toolTip || !menus->uiRoot || slot < 0 || !game->goodsManager()->hasGoodsAt(slot)) {
        hideToolTip();
        return;
    }
    menus->showSlotToolTip(sharedFromThis(), game->goodsManager()->slots()[static_cast<std::size_t>(slot)].goods,
                           items[static_cast<std::size_t>(cell)], false);
}

void GoodsMenu::hideToolTip()
{
    LiveWorld* game = LiveWorld::current();
    if (game && game->menuController())
        game->menuController()->hideToolTip();
}

// Clears the tooltip's visibility directly, whereas hideToolTip leaves the decision to the menu
// controller.
void GoodsMenu::dropToolTip()
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = game ? game->menuController().get() : nullptr;
    if (menus && menus->toolTip)
        menus->toolTip->visible = 0;
}
