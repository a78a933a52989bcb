// Moving goods between two slots, putting equipment on and taking it off.
// Every change that involves the equipment is made on a scratch copy of the
// slots and installed only when all of it succeeded, so a refusal never
// leaves a half-done move behind.
#include "GoodsManager.h"

#include "InventoryWorld.h"

#include "player/core/Player.h"
#include "player/goods/Goods.h"

#include <limits>
#include <utility>

namespace {

// Sets the refusal text, or shows it as a notice when the caller passed no
// place for it.
bool refuseExchange(std::string* message, const std::string& text)
{
    if (message)
        *message = text;
    else if (!text.empty())
        InventoryWorld::showNotice(text);
    return false;
}

}  // namespace

bool GoodsManager::checkEquipmentSwap(std::int32_t a, std::int32_t b, std::string& refusal) const
{
    // A piece moved between two parts must fit its new part, or a helmet
    // would count on the hand.
    const std::shared_ptr<NPC> wearer = InventoryWorld::sharedPlayer();
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        const GoodsSlot& moved = slots_[static_cast<std::size_t>(from)];
        if (!moved.isEmpty() && !canEquipGoodsAt(moved.goods, equipPartOfIndex(to), wearer, &refusal))
            return false;
    }
    return true;
}

bool GoodsManager::exchangeGoods(std::int32_t a, std::int32_t b, std::string* message)
{
    if (message)
        message->clear();
    if (!isSlotIndex(a) || !isSlotIndex(b))
        return refuseExchange(message, "物品位置无效");
    if (a == b)
        return true;
    if (isEquipIndex(a) == isEquipIndex(b)) {
        std::string refusal;
        if (isEquipIndex(a) && !checkEquipmentSwap(a, b, refusal))
            return refuseExchange(message, refusal);
        std::swap(slots_[static_cast<std::size_t>(a)], slots_[static_cast<std::size_t>(b)]);
        refreshPlayerAttributes(true);
        refreshGoodsMenus();
        return true;
    }

    const std::int32_t worn = isEquipIndex(a) ? a : b;
    const std::int32_t other = worn == a ? b : a;
    if (!isStoreIndex(other) && !isBottomIndex(other))
        return refuseExchange(message, "包裹位置无效");
    GoodsSlot& wornSlot = slots_[static_cast<std::size_t>(worn)];
    GoodsSlot& otherSlot = slots_[static_cast<std::size_t>(other)];
    const bool otherHolds = isGoodsAt(other);
    if (otherHolds && !wornSlot.isEmpty() && otherSlot.hasFile(wornSlot.iniFile)) {
        // The same goods: dropped onto the worn piece nothing changes; the
        // worn piece dropped onto its bag stack joins the stack.
        if (a == other || (isGoodsListTypeOne() && InventoryWorld::hasWorld()))
            return true;
        if (std::int64_t{otherSlot.count} + wornSlot.count > std::numeric_limits<std::int32_t>::max())
            return refuseExchange(message, "该物品数量已达到上限");
        otherSlot.count += wornSlot.count;
        wornSlot.clear();
        refreshPlayerAttributes(true);
        refreshGoodsMenus();
        return true;
    }
    if (otherHolds) {
        std::string refusal;
        if (!canEquipSlotAt(other, worn - equipIndexBegin(), InventoryWorld::sharedPlayer(), &refusal))
            return refuseExchange(message, refusal);
    }
    std::string refusal;
    if (!equipOnScratch(worn, other, refusal))
        return refuseExchange(message, refusal);
    refreshPlayerAttributes(true);
    refreshGoodsMenus();
    return true;
}

bool GoodsManager::equipOnScratch(std::int32_t worn, std::int32_t other, std::string& refusal)
{
    GoodsManager scratch(*this);
    std::vector<GoodsSlot>& slots = scratch.slots_;
    const GoodsSlot oldWorn = slots[static_cast<std::size_t>(worn)];
    GoodsSlot& target = slots[static_cast<std::size_t>(worn)];
    GoodsSlot& source = slots[static_cast<std::size_t>(other)];
    if (isGoodsAt(other)) {
        target = source;
        target.count = 1;
        if (--source.count < 1)
            source.clear();
    } else {
        // Nothing to put on (a record without goods counts as empty): the
        // worn piece only comes off.
        target.clear();
        source.clear();
    }
    if (!oldWorn.iniFile.empty() && oldWorn.count > 0 &&
        scratch.placeGoods(oldWorn, oldWorn.count, other) < oldWorn.count) {
        refusal = "包裹没有足够空间放回原装备";
        return false;
    }
    slots_ = std::move(slots);
    return true;
}

bool GoodsManager::unequip(std::int32_t index, std::string* message)
{
    if (message)
        message->clear();
    const auto refuse = [message](const char* text) {
        if (message)
            *message = text;
        return false;
    };
    if (!isSlotIndex(index) || !isEquipIndex(index))
        return refuse("装备位置无效");
    if (!isGoodsAt(index))
        return refuse("该位置没有装备");
    GoodsManager scratch(*this);
    const GoodsSlot worn = scratch.slots_[static_cast<std::size_t>(index)];
    if (scratch.placeGoods(worn, worn.count, -1) < worn.count)
        return refuse("包裹没有足够空间");
    scratch.slots_[static_cast<std::size_t>(index)].clear();
    slots_ = std::move(scratch.slots_);
    refreshPlayerAttributes(true);
    refreshGoodsMenus();
    return true;
}
