// The goods window's pointer input, read once per frame from its cells'
// flags: the tooltip on a long press, using or selling on a right click,
// and the drops from the bag, the quick-use bar, the worn equipment, a
// partner's equipment and a shop.
#include "menus/inventory/goods/GoodsMenu.h"

#include "menus/control/MenuController.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kGoodsSoldOut = "该物品已售罄";

MenuController* goodsMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

// The shop window while a visit shows it.
BuySellMenu* goodsShownShop()
{
    BuySellMenu* shop = BuySellMenu::current();
    return shop && shop->visible ? shop : nullptr;
}

// The equipment window while it is shown, with the partner it shows.
std::shared_ptr<NPC> goodsEquipPartner(const std::shared_ptr<EquipMenu>& equip)
{
    return equip && equip->visible ? equip->selectedPartner() : nullptr;
}

void showGoodsRefusal(LiveWorld& game, const std::string& message)
{
    if (!message.empty())
        game.showMessage(message);
}

}  // namespace

void GoodsMenu::onEventsDone()
{
    // The panel's per-frame binding refresh is not wanted here: the money
    // is refreshed by whoever changes it.
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = goodsMenus();
    if (menus && menus->slotTransfer()->isHoldingFrom(ControllerSlotKind::GoodsKind) && dragCapture().exists)
        cancelControllerTransfer();  // a mouse drag ends a controller pick-up
    if (!scrollbar || !game)
        return;
    const std::shared_ptr<Element> keep = sharedFromThis();
    if (scrollbar->position != lastScroll) {
        // The player moved the scroll bar with the pointer.
        hideToolTip();
        lastScroll = scrollbar->position;
        refresh();
        if (!scrollbar)
            return;
    }
    // A copy: a handler may rebuild the window and its cells.
    const std::vector<std::shared_ptr<Item>> cells = items;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::shared_ptr<Item>& item = cells[i];
        if (!item)
            continue;
        const auto cell = static_cast<std::int32_t>(i);
        const std::int32_t slot = slotIndexOfCell(cell);
        const std::uint32_t cellFlags = item->takeFlags();
        if (slot < 0 || slot != item->dragSourceIndex) {
            // The cell still shows another slot: its events are stale.
            item->cancelPointers();
            item->restartPressTimer();
            continue;
        }
        if (!handleCellFlags(cell, item, cellFlags))
            return;
    }
}

bool GoodsMenu::handleCellFlags(std::int32_t cell, const std::shared_ptr<Item>& item, std::uint32_t cellFlags)
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = goodsMenus();
    GoodsManager* inventory = game->goodsManager();
    const std::int32_t slot = item->dragSourceIndex;
    const auto goodsAt = [inventory, slot] {
        return inventory->slots()[static_cast<std::size_t>(slot)].goods;
    };
    constexpr std::uint32_t kClickOnly = ElementFlags::kClicked | ElementFlags::kDropped | ElementFlags::kDragEnded;
    if (menus && menus->toolTip && menus->toolTip->hasDetailPages() &&
        (cellFlags & kClickOnly) == ElementFlags::kClicked && inventory->hasGoodsAt(slot)) {
        menus->showSlotToolTip(sharedFromThis(), goodsAt(), item, true);
        item->restartPressTimer();
        return true;
    }
    if (cellFlags & ElementFlags::kLongPressBegin) {
        if (menus && inventory->hasGoodsAt(slot))
            menus->showSlotToolTip(sharedFromThis(), goodsAt(), item, false);
        else
            dropToolTip();
    }
    if (cellFlags & ElementFlags::kLongPressEnd)
        dropToolTip();
    const std::uint64_t build = buildCount_;
    const auto unchanged = [this, build] { return build == buildCount_ && parent; };
    if (cellFlags & ElementFlags::kItemRightPressed) {
        cancelControllerTransfer();
        dropToolTip();
        item->restartPressTimer();
        if (BuySellMenu* shop = goodsShownShop()) {
            shop->releaseControllerFocus();
            if (BuySellMenu* stillShown = goodsShownShop())
                stillShown->sellFromBag(slot);
        } else {
            useSlot(slot);
        }
        if (!unchanged())
            return false;
    }
    if (cellFlags & ElementFlags::kDropped) {
        cancelControllerTransfer();
        dropToolTip();
        item->restartPressTimer();
        handleDrop(cell, slot, item->droppedKind, item->droppedIndex);
        if (!unchanged())
            return false;
    }
    return true;
}

void GoodsMenu::handleDrop(std::int32_t cell, std::int32_t target, std::int32_t kind, std::int32_t source)
{
    switch (kind) {
    case kPlayerGoodsKind:
        dropPlayerGoods(cell, target, source);
        break;
    case kPartnerPartKind:
        dropPartnerPart(target, source);
        break;
    case kSellVisitShopKind:
    case kBuyVisitShopKind:
        dropShopGoods(cell, target, source, kind == kSellVisitShopKind);
        break;
    default:
        break;  // a magic slot or anything else means nothing here
    }
}

void GoodsMenu::dropPlayerGoods(std::int32_t cell, std::int32_t target, std::int32_t source)
{
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game->goodsManager();
    if (!inventory->hasGoodsAt(source))
        return;
    const std::shared_ptr<MenuController>& menus = game->menuController();
    if (inventory->isStoreIndex(source)) {
        inventory->exchangeGoods(source, target);
        refresh();
        return;
    }
    if (inventory->isBottomIndex(source)) {
        inventory->exchangeGoods(source, target);
        refreshCell(cell);
        if (menus && menus->bottomMenu)
            menus->bottomMenu->refreshGoodsSlots();
        return;
    }
    if (!inventory->isEquipIndex(source))
        return;
    // Taking equipment off into this cell: an item already here goes onto
    // the part that is emptied, so it must fit that part.
    if (inventory->slots()[static_cast<std::size_t>(target)].goods) {
        if (!inventory->hasGoodsAt(target))
            return;
        std::string message;
        if (!inventory->canEquipSlotAt(target, inventory->equipPartOfIndex(source), game->player(), &message)) {
            showGoodsRefusal(*game, message);
            return;
        }
    }
    inventory->exchangeGoods(source, target);
    refreshCell(cell);
    if (menus && menus->equipMenu)
        menus->equipMenu->refresh();
}

void GoodsMenu::dropPartnerPart(std::int32_t target, std::int32_t part)
{
    LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<MenuController>& menus = game->menuController();
    const std::shared_ptr<NPC> partner = goodsEquipPartner(menus ? menus->equipMenu : nullptr);
    if (!partner || !game->partnerManager())
        return;
    std::string message;
    game->partnerManager()->exchangeBagSlotWithPartnerEquipment(partner, target, part, false, &message);
    showGoodsRefusal(*game, message);
    if (GoodsManager* inventory = game->goodsManager())
        inventory->refreshGoodsMenus();
}

void GoodsMenu::dropShopGoods(std::int32_t cell, std::int32_t target, std::int32_t shopSlot, bool wholeStack)
{
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game->goodsManager();
    BuySellMenu* shop = goodsShownShop();
    if (!shop || shopSlot < 0 || static_cast<std::size_t>(shopSlot) >= shop->shopSlots.size())
        return;
    // A copy: the shop's slot changes below.
    const GoodsSlot offered = shop->shopSlots[static_cast<std::size_t>(shopSlot)];
    if (offered.iniFile.empty())
        return;
    if (!wholeStack && shop->limitedStock && offered.count < 1) {
        game->showMessage(kGoodsSoldOut);
        return;
    }
    const std::int32_t count = wholeStack ? offered.count : 1;
    const auto takeFromShop = [shopSlot, wholeStack] {
        BuySellMenu* stillShown = goodsShownShop();
        if (!stillShown)
            return;
        GoodsSlot& stock = stillShown->shopSlots[static_cast<std::size_t>(shopSlot)];
        if (wholeStack)
            stock.clear();
        else if (stillShown->countsDown(shopSlot))
            stillShown->takeBoughtPiece(shopSlot);
        else
            return;
        stillShown->refreshShopGrid();
    };
    const std::string& here = inventory->slots()[static_cast<std::size_t>(target)].iniFile;
    if (!here.empty()) {
        if (here != offered.iniFile || !inventory->buyGoods(offered.iniFile, count))
            return;
        takeFromShop();
        refreshCell(cell);
        refreshMoney();
        return;
    }
    std::vector<bool> before;
    for (const GoodsSlot& slot : inventory->slots())
        before.push_back(!slot.isEmpty());
    if (!inventory->buyGoods(offered.iniFile, count))
        return;
    refreshMoney();
    takeFromShop();
    bringPurchaseToCell(cell, target, before);
}

void GoodsMenu::bringPurchaseToCell(std::int32_t cell, std::int32_t target, const std::vector<bool>& before)
{
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game->goodsManager();
    // Only a bag stack this purchase made moves: pieces that joined an
    // older stack (in the bag, the quick-use bar or worn) stay with it. A
    // rolled item lands in a file of its own name, so any new stack counts.
    std::int32_t made = -1;
    for (std::int32_t i = 0; i < inventory->slotCount(); ++i) {
        const bool wasFilled = static_cast<std::size_t>(i) < before.size() && before[static_cast<std::size_t>(i)];
        if (inventory->isStoreIndex(i) && !wasFilled && inventory->hasGoodsAt(i)) {
            made = i;
            break;
        }
    }
    if (made >= 0 && made != target)
        inventory->exchangeGoods(made, target);
    refreshCell(cell);
    refresh();
}
