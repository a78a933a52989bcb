// Trading with the shop: buying one piece, selling one piece, taking sold
// goods into the table, the whole-stack sale by drop, and the slot
// tooltips of the controller grids.
#include "menus/inventory/buysell/BuySellMenu.h"

#include "menus/control/MenuController.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/items/Item.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Caps both the player's money and a shop slot's count, which are 32-bit. It is a 64-bit constant
// so that sums are formed in 64 bits and compared before they are narrowed.
constexpr std::int64_t kTradeMoneyCap = std::numeric_limits<std::int32_t>::max();
constexpr const char* kTradeSoldOut = "该物品已售罄";
constexpr const char* kTradeBuyOnly = "当前只能买物品";

// The pointer is borrowed and may be null without a world. Code that goes on using a window after
// scripts could have run holds its own shared pointer to it.
MenuController* tradeMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

GoodsMenu* tradeGoodsWindow()
{
    MenuController* menus = tradeMenus();
    return menus ? menus->goodsMenu.get() : nullptr;
}

// The slot helpers index the table unchecked, so a slot number from outside has to pass here
// first.
bool isTradeSlot(std::int32_t n)
{
    return n >= 0 && static_cast<std::size_t>(n) < BuySellMenu::kShopSlotCount;
}

// The cell at `position` of `cells`; null outside them.
std::shared_ptr<Item> tradeCellAt(const std::vector<std::shared_ptr<Item>>& cells, std::int32_t position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= cells.size())
        return nullptr;
    return cells[static_cast<std::size_t>(position)];
}

}  // namespace

// The goods and the sold-in mark are cleared together, or the next goods placed in this slot would
// inherit the mark. The index must already be valid.
void BuySellMenu::emptyShopSlot(std::int32_t n)
{
    shopSlots[static_cast<std::size_t>(n)].clear();
    soldIntoShop[static_cast<std::size_t>(n)] = false;
}

// Does nothing for goods that do not count down. Going from 1 to 0 keeps the goods in place in a
// limited buy visit and empties the slot otherwise.
void BuySellMenu::takeBoughtPiece(std::int32_t n)
{
    if (!isTradeSlot(n) || !countsDown(n))
        return;
    GoodsSlot& slot = shopSlots[static_cast<std::size_t>(n)];
    slot.count -= 1;
    // A limited stock shows a sold-out slot; goods the player sold to the
    // shop, and what a sell visit buys back, are gone at 0.
    if (slot.count <= 0 && (mode == kSellVisit || !limitedStock))
        emptyShopSlot(n);
}

// True means the request was dealt with, even if nothing was bought: sold-out goods and a refused
// purchase both return true. False means that this slot, visit or world offers nothing to buy.
bool BuySellMenu::buyFromShop(std::int32_t n)
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = tradeMenus();
    GoodsMenu* goodsWindow = tradeGoodsWindow();
    if (!game || !menus || !goodsWindow || !isTradeSlot(n) || shopSlots[static_cast<std::size_t>(n)].iniFile.empty())
        return false;
    GoodsManager* inventory = game->goodsManager();
    if (!inventory)
        return false;
    // The window must outlive the refreshes below.
    const std::shared_ptr<GoodsMenu> keepGoods = menus->goodsMenu;
    // A copy: buying may run scripts that touch the table.
    const std::string goodsFile = shopSlots[static_cast<std::size_t>(n)].iniFile;
    // This count only decides whether buying may start. takeBoughtPiece reads the slot again
    // afterwards, so a change made by a script in between is not overwritten.
    const std::int32_t count = shopSlots[static_cast<std::size_t>(n)].count;
    if (mode == kBuyVisit) {
        if (limitedStock && count <= 0) {
            game->showMessage(kTradeSoldOut);
            return true;
        }
        // The stock is reduced only after the purchase succeeded, so a refusal leaves the table as
        // it was.
        if (!inventory->buyGoods(goodsFile, 1))
            return true;
        if (countsDown(n)) {
            takeBoughtPiece(n);
            refreshShopGrid();
        }
    } else if (mode == kSellVisit) {
        // In a sell visit an entry at 0 is treated like an empty slot, so no sold-out message
        // appears.
        if (count <= 0)
            return false;
        if (!inventory->buyGoods(goodsFile, 1))
            return true;
        takeBoughtPiece(n);
        refreshShopGrid();
    } else {
        return false;
    }
    keepGoods->refresh();
    keepGoods->refreshMoney();
    return true;
}

// Sells one piece in a fixed order: price and money are checked, the shop takes the piece, then
// the player is paid and the bag is reduced. Every early return comes before the first change, so
// a refused sale costs nothing.
bool BuySellMenu::sellFromBag(std::int32_t bagIndex)
{
    LiveWorld* game = LiveWorld::current();
    Player* player = game ? game->player().get() : nullptr;
    MenuController* menus = tradeMenus();
    if (!player || !menus || !menus->goodsMenu || !visible)
        return false;
    if (mode == kBuyVisit && !sellAllowed) {
        game->showMessage(kTradeBuyOnly);
        return true;
    }
    GoodsManager* inventory = game->goodsManager();
    // The index range is tested before the bag is asked about the slot, and hasGoodsAt guards the
    // use of the goods pointer below.
    if (!inventory || bagIndex < 0 || bagIndex >= inventory->slotCount() || !inventory->isStoreIndex(bagIndex) ||
        !inventory->hasGoodsAt(bagIndex))
        return false;
    const std::shared_ptr<GoodsMenu> keepGoods = menus->goodsMenu;
    // A copy, so the file name and goods stay usable whatever happens to the bag slot afterwards.
    const GoodsSlot sold = inventory->slots()[static_cast<std::size_t>(bagIndex)];
    const std::int32_t unit = sold.goods->sellPrice(recyclePercent);
    if (unit <= 0)
        return true;
    // Proceeds past the money cap would be lost: such a piece stays.
    if (std::int64_t{player->Money} + unit > kTradeMoneyCap)
        return true;
    // With no matching slot and no free one, or with goods that do not load, the shop refuses and
    // the player keeps the piece unpaid.
    if (!addToShop(sold.iniFile, 1))
        return true;
    player->addMoney(unit);
    // Taken from the inventory again rather than kept from before the shop and money calls.
    GoodsSlot& slot = inventory->slots()[static_cast<std::size_t>(bagIndex)];
    slot.count -= 1;
    if (slot.count <= 0)
        slot.clear();
    // Runs after the slot is updated, so that the player's attributes and the windows reflect the
    // reduced bag.
    inventory->refreshPlayerAttributes(true);
    keepGoods->refresh();
    keepGoods->refreshMoney();
    return true;
}

// Looks for a slot already holding these goods first and opens a free one only if there is none,
// so a kind is not spread over two slots. A negative count takes pieces away: 3 held with -3
// empties the slot. True means that the table changed and the grid was refreshed.
bool BuySellMenu::addToShop(const std::string& iniFile, std::int32_t count)
{
    for (std::size_t n = 0; n < kShopSlotCount; ++n) {
        GoodsSlot& slot = shopSlots[n];
        if (slot.iniFile != iniFile)
            continue;
        const std::int32_t held = slot.count;
        if (held > 0) {
            // Summed in 64 bits and capped before narrowing, so a nearly full slot cannot wrap to
            // a negative count.
            const std::int64_t sum = std::min<std::int64_t>(std::int64_t{held} + count, kTradeMoneyCap);
            if (sum <= 0)
                emptyShopSlot(static_cast<std::int32_t>(n));
            else
                slot.count = static_cast<std::int32_t>(sum);
        } else if (count > 0) {
            // A sold-out slot, at 0, starts again from the added count alone.
            slot.count = count;
        } else {
            emptyShopSlot(static_cast<std::int32_t>(n));
        }
        refreshShopGrid();
        return true;
    }
    // Removing goods that the table does not hold must not open a slot for them.
    if (count <= 0)
        return false;
    const auto free = std::find_if(shopSlots.begin(), shopSlots.end(),
                                   [](const GoodsSlot& slot) { return slot.iniFile.empty(); });
    if (free == shopSlots.end())
        return false;
    const auto n = static_cast<std::int32_t>(free - shopSlots.begin());
    free->iniFile = iniFile;
    free->count = count;
    free->cooldown = 0;
    free->goods = std::make_shared<Goods>();
    free->goods->loadFromIni(iniFile);
    // The slot was filled before the goods were known to load, so a failure has to empty it again.
    if (!free->goods->valid) {
        emptyShopSlot(n);
        return false;
    }
    // Marks only a newly opened slot of an unlimited buy visit. Goods that matched in the loop
    // above keep the mark they had, so the shop's own endless goods are not turned into sold-in
    // ones.
    soldIntoShop[static_cast<std::size_t>(n)] = mode == kBuyVisit && !limitedStock;
    // Slot 5 raises usedSlots to at least 6. saveStock writes no further than that, so a slot
    // beyond it would be lost.
    usedSlots = std::max(usedSlots, n + 1);
    refreshShopGrid();
    return true;
}

// Here n is the table slot dropped on, while the cell carries the bag index the stack came from.
// Goods land only on an empty slot or on one holding the same goods.
void BuySellMenu::sellDroppedStack(std::int32_t n, const Item& cell)
{
    LiveWorld* game = LiveWorld::current();
    Player* player = game ? game->player().get() : nullptr;
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    MenuController* menus = tradeMenus();
    const std::int32_t source = cell.droppedIndex;
    if (!player || !inventory || !menus || !menus->goodsMenu)
        return;
    if ((mode != kSellVisit && !sellAllowed) || !scrollbar || !inventory->hasGoodsAt(source))
        return;
    GoodsSlot& from = inventory->slots()[static_cast<std::size_t>(source)];
    const std::int32_t unit = from.goods->sellPrice(recyclePercent);
    // The positive price is also what makes the division below valid.
    if (!isTradeSlot(n) || cell.droppedKind != GoodsMenu::kPlayerGoodsKind || unit <= 0)
        return;
    GoodsSlot& to = shopSlots[static_cast<std::size_t>(n)];
    const bool same = !to.iniFile.empty() && to.iniFile == from.iniFile;
    if (!same && !to.iniFile.empty())
        return;  // other goods: the drop means nothing
    const std::int64_t held = same ? std::max(to.count, 0) : 0;
    // Only the pieces the money and the shop count can take are sold; the
    // rest stays in the bag rather than being paid for with nothing.
    const std::int64_t affordable = (kTradeMoneyCap - std::max<std::int64_t>(player->Money, 0)) / unit;
    // The smallest of three limits wins. With 10 pieces in the bag, a price of 100 and room for
    // 250 more money, 2 are sold and 8 stay.
    const std::int64_t sold = std::min({std::int64_t{from.count}, affordable, kTradeMoneyCap - held});
    if (sold <= 0)
        return;
    const std::shared_ptr<GoodsMenu> keepGoods = menus->goodsMenu;
    if (same) {
        to.count = static_cast<std::int32_t>(held + sold);
    } else {
        to.iniFile = from.iniFile;
        // The shop gets its own Goods object, so the table and the bag do not share one when part
        // of the stack stays behind.
        to.goods = std::make_shared<Goods>(*from.goods);
        to.count = static_cast<std::int32_t>(sold);
        to.cooldown = 0;
        soldIntoShop[static_cast<std::size_t>(n)] = mode == kBuyVisit && !limitedStock;
    }
    usedSlots = std::max(usedSlots, n + 1);
    // The product is formed in 64 bits, and the affordable limit above has already kept it within
    // the cap.
    player->setMoney(static_cast<std::int32_t>(std::min(std::int64_t{player->Money} + sold * unit, kTradeMoneyCap)));
    from.count -= static_cast<std::int32_t>(sold);
    // Both the name and the goods were copied out above, so the bag slot can be cleared now.
    if (from.count <= 0)
        from.clear();
    inventory->refreshPlayerAttributes(true);
    keepGoods->refresh();
    keepGoods->refreshMoney();
    refreshShopGrid();
}

// The slot n selects the goods, while position selects the cell the tooltip is attached to. Any
// failed check ends in hiding the tooltip, so one from the previous cell does not linger.
void BuySellMenu::showShopToolTip(std::int32_t n, std::int32_t position)
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = tradeMenus();
    if (!game || !menus)
        return;
    const std::shared_ptr<Item> cell = tradeCellAt(items, position);
    const bool shown = menus->toolTip && menus->uiRoot && isTradeSlot(n) && cell;
    if (shown) {
        const GoodsSlot& slot = shopSlots[static_cast<std::size_t>(n)];
        // Sold-out goods still show their tooltip in a buy visit, but not in a sell visit, where 0
        // means there is nothing to buy back.
        if (!slot.iniFile.empty() && slot.goods && (mode != kSellVisit || slot.count > 0)) {
            menus->showSlotToolTip(sharedFromThis(), slot.goods, cell, false);
            return;
        }
    }
    menus->hideToolTip();
}

// Works like showShopToolTip, but the cell comes from the goods window's grid and the goods from
// the bag. The menu controller still gets this window as the tooltip's source.
void BuySellMenu::showBagToolTip(std::int32_t bagIndex, std::int32_t position)
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = tradeMenus();
    if (!game || !menus)
        return;
    GoodsManager* inventory = game->goodsManager();
    GoodsMenu* goodsWindow = menus->goodsMenu.get();
    const std::shared_ptr<Item> cell = goodsWindow ? tradeCellAt(goodsWindow->items, position) : nullptr;
    if (menus->toolTip && menus->uiRoot && inventory && cell && inventory->hasGoodsAt(bagIndex)) {
        menus->showSlotToolTip(sharedFromThis(), inventory->slots()[static_cast<std::size_t>(bagIndex)].goods, cell,
                               false);
        return;
    }
    menus->hideToolTip();
}
