// What the quick slots show: icons, counts, cooldown seconds and shades,
// read from the inventory and magic records at each refresh, the cooldowns
// again every frame.
#include "menus/hud/bars/BottomMenu.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/hud/touch/CooldownText.h"
#include "platform/log/Log.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/items/Item.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <string>

namespace {

GoodsManager* barInventory()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->goodsManager() : nullptr;
}

MagicManager* barMagics()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->magicManager() : nullptr;
}

// The inventory record shown at goods position `p`; null outside the inventory.
GoodsSlot* goodsRecord(GoodsManager& inventory, std::int32_t index)
{
    // Valid indexes run from 0 to slotCount() - 1. With 10 slots, -1 and 10 both give null.
    if (index < 0 || index >= inventory.slotCount())
        return nullptr;
    return &inventory.slots()[static_cast<std::size_t>(index)];
}

// A negative time becomes 0. Cast directly, -1 would turn into 18446744073709551615 and act as an
// enormous cooldown.
std::uint64_t nonNegative(std::int64_t value)
{
    return static_cast<std::uint64_t>(std::max<std::int64_t>(value, 0));
}

}  // namespace

void BottomMenu::refreshGoodsSlots()
{
    for (std::int32_t p = 0; p < kGoodsSlots; ++p)
        refreshGoodsSlot(p);
}

void BottomMenu::refreshMagicSlots()
{
    for (std::int32_t p = 0; p < kMagicSlots; ++p)
        refreshMagicSlot(p);
}

void BottomMenu::refreshGoodsSlot(std::int32_t position)
{
    const std::shared_ptr<Item> item = goodsItem(position);
    GoodsManager* inventory = barInventory();
    if (item && inventory) {
        // Cleared first, so a slot that has been emptied loses its old icon.
        item->image.reset();
        // Must run before the record is read: it may reset a used-up record, and the icon and
        // flags below have to follow the state after that.
        refreshGoodsSlotText(position);
        const std::int32_t index = inventory->bottomIndexOfSlot(position);
        const GoodsSlot* record = goodsRecord(*inventory, index);
        // The icon is loaded through `record` and its goods without further tests, which relies on
        // hasGoodsAt accepting only a position inside the inventory whose definition is loaded.
        const bool filled = inventory->hasGoodsAt(index);
        // Pieces whose definition did not load: shown empty and left alone.
        const bool unshown = record && !record->isEmpty() && !record->goods && record->count > 0;
        if (filled)
            item->image = record->goods->loadIcon();
        // A filled slot can be dragged and takes input. An empty one cannot be dragged but still
        // takes input, so goods can be dropped on it. One with unshown pieces does neither.
        item->draggable = filled ? 1 : 0;
        item->inputEnabled = unshown ? 0 : 1;
    }
    // Runs even when the item or the inventory is absent.
    refreshTransferSelection();
}

// More than a display step: when the position holds no goods and its count is 0 or less, the
// inventory record itself is reset.
void BottomMenu::refreshGoodsSlotText(std::int32_t position)
{
    const std::shared_ptr<Item> item = goodsItem(position);
    GoodsManager* inventory = barInventory();
    if (!item || !inventory)
        return;
    const std::int32_t index = inventory->bottomIndexOfSlot(position);
    GoodsSlot* record = goodsRecord(*inventory, index);
    if (inventory->hasGoodsAt(index)) {
        item->setText(std::to_string(record->count));
    } else {
        item->setText("");
        // A used-up stack leaves the quick slot empty; pieces whose file no
        // longer loads (a pack update renamed it) are kept for the save.
        if (record && record->count <= 0)
            *record = GoodsSlot{};
        else if (record && !record->isEmpty())
            noteUnshownGoods(index, *record);
    }
    // The record may just have been reset in place. The pointer still holds, and an empty record
    // clears the overlay.
    applyGoodsCooldown(*item, record);
}

void BottomMenu::applyGoodsCooldown(Item& item, const GoodsSlot* record)
{
    // `goods` is non-null only when `record` is, so the test below may read record->cooldown once
    // it has passed the `!goods` check.
    const Goods* goods = record && record->holdsGoods() ? record->goods.get() : nullptr;
    // Equipment and scripted goods show no cooldown on the bar.
    if (!goods || goods->kind != 0 || !goods->script.empty() || record->cooldown == 0) {
        // Written on each call, not only at the end of a cooldown, so the last number and shade
        // vanish in the first frame after it reaches 0.
        item.setOverlay("", 0.0f);
        return;
    }
    item.setOverlay(cooldownSecondsText(record->cooldown),
                    cooldownFraction(record->cooldown, nonNegative(goods->coldMilliSeconds)));
}

// The seconds go into the item's own text, because a magic slot shows no count. Goods slots keep
// their count there and put the seconds in the overlay.
void BottomMenu::applyMagicCooldown(Item& item, std::int32_t index)
{
    MagicManager* magics = barMagics();
    // The address is taken only after hasMagicAt accepts the index. No magic manager, no magic and
    // no cooldown all end in the cleared state below.
    const MagicSlot* record = magics && magics->hasMagicAt(index)
                                  ? &magics->activeSlots[static_cast<std::size_t>(index)]
                                  : nullptr;
    if (!record || record->cooldownMs == 0) {
        item.overlayFraction = 0.0f;
        item.setText("");
        return;
    }
    item.overlayFraction = cooldownFraction(record->cooldownMs, nonNegative(record->magic->ColdMilliSeconds));
    item.setText(cooldownSecondsText(record->cooldownMs));
}

void BottomMenu::refreshMagicSlot(std::int32_t position)
{
    const std::shared_ptr<Item> item = magicItem(position);
    MagicManager* magics = barMagics();
    if (item && magics) {
        // The bar position and the index into activeSlots are different numbers: lookups in the
        // magic records take the converted one.
        const std::int32_t index = magics->bottomSlotToIndex(position);
        applyMagicCooldown(*item, index);
        item->image.reset();
        const bool filled = magics->hasMagicAt(index);
        if (filled)
            item->image = magics->activeSlots[static_cast<std::size_t>(index)].magic->loadIcon();
        item->draggable = filled ? 1 : 0;
    }
    refreshTransferSelection();
}

void BottomMenu::update()
{
    // Nothing is lost while hidden: the times are read from the records, not counted here, so the
    // first visible frame shows the current ones.
    if (!visible)
        return;
    GoodsManager* inventory = barInventory();
    MagicManager* magics = barMagics();
    // Only cooldowns are renewed per frame; icons and goods counts wait for a refresh. A missing
    // manager ends its loop before the first round.
    for (std::int32_t p = 0; inventory && p < kGoodsSlots; ++p)
        if (const std::shared_ptr<Item> item = goodsItem(p))
            applyGoodsCooldown(*item, goodsRecord(*inventory, inventory->bottomIndexOfSlot(p)));
    for (std::int32_t p = 0; magics && p < kMagicSlots; ++p)
        if (const std::shared_ptr<Item> item = magicItem(p))
            applyMagicCooldown(*item, magics->bottomSlotToIndex(p));
}

// Refreshes repeat, so a message is written only when the file name at this index differs from the
// last one logged there. A changed count alone logs nothing, while files A, B and A again in one
// slot log three times.
void BottomMenu::noteUnshownGoods(std::int32_t index, const GoodsSlot& record)
{
    const auto logged = unshownLogged_.find(index);
    if (logged != unshownLogged_.end() && logged->second == record.iniFile)
        return;
    unshownLogged_[index] = record.iniFile;
    logMessage("BottomMenu: quick slot %d holds \"%s\" (count %d), which cannot be shown; the slot is kept\n", index,
               record.iniFile.c_str(), record.count);
}
