// Counting, removing and selling goods.
#include "GoodsManager.h"

#include "InventoryWorld.h"

#include "magic/manager/MagicManager.h"
#include "player/goods/Goods.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kCountLimit = std::numeric_limits<std::int32_t>::max();

bool hasGoodsName(const GoodsSlot& slot, const std::string& name)
{
    // A slot without a loaded definition has no name to compare and never matches.
    return slot.goods && equalsIgnoreCase(slot.goods->name, name);
}

// The sum of the positive counts of the slots that `matches`, capped.
template <typename Match>
std::int32_t countMatching(const std::vector<GoodsSlot>& slots, Match matches)
{
    std::int64_t total = 0;
    for (const GoodsSlot& slot : slots) {
        // The total is capped after each addition, so it stays within 32 bits for the final cast.
        // Slots with a count of 0 or below add nothing and cannot lower the sum.
        if (slot.count > 0 && matches(slot))
            total = std::min(total + slot.count, kCountLimit);
    }
    return static_cast<std::int32_t>(total);
}

}  // namespace

std::int32_t GoodsManager::countByFile(const std::string& iniFile) const
{
    return countMatching(slots_, [&](const GoodsSlot& slot) { return slot.hasFile(iniFile); });
}

std::int32_t GoodsManager::countByName(const std::string& name) const
{
    return countMatching(slots_, [&](const GoodsSlot& slot) { return hasGoodsName(slot, name); });
}

GoodsSlot* GoodsManager::findSlotByFile(const std::string& iniFile)
{
    // Searches all ranges, equipment included, and does not look at the count. The pointer leads
    // into the vector and must not be kept across resizeSlots.
    const auto found = std::find_if(slots_.begin(), slots_.end(),
                                    [&](const GoodsSlot& slot) { return slot.hasFile(iniFile); });
    return found == slots_.end() ? nullptr : &*found;
}

const GoodsSlot* GoodsManager::findSlotByFile(const std::string& iniFile) const
{
    // Casting const away is harmless because the other overload only reads, and the result is
    // handed back as const.
    return const_cast<GoodsManager*>(this)->findSlotByFile(iniFile);
}

void GoodsManager::removeOneByFile(const std::string& iniFile)
{
    if (iniFile.empty())
        return;
    for (std::int32_t i = 0; i < slotCount(); ++i) {
        GoodsSlot& slot = slots_[static_cast<std::size_t>(i)];
        if (!slot.hasFile(iniFile))
            continue;
        // The last piece empties the slot completely, so that it counts as free again instead of
        // keeping its file with a count of 0.
        if (--slot.count < 1)
            slot.clear();
        refreshPlayerAttributes(true);
        refreshMenuForSlot(i);
        return;
    }
}

void GoodsManager::removeByName(const std::string& name, std::int32_t count)
{
    if (name.empty())
        return;
    std::int64_t removed = 0;
    for (GoodsSlot& slot : slots_) {
        if (!hasGoodsName(slot, name))
            continue;
        // Removing 5 from stacks of 3 and 4 empties the first, then wants 2 from the second and
        // leaves 2 there. A stack that matches the wanted number exactly falls through to be
        // cleared. With a count of 0 or below, each matching slot is emptied.
        const std::int64_t wanted = std::int64_t{count} - removed;
        if (count > 0 && wanted < slot.count) {
            slot.count = static_cast<std::int32_t>(slot.count - wanted);
            break;
        }
        removed += slot.count;
        slot.clear();
        if (count > 0 && removed >= count)
            break;
    }
    // Matches can lie in several ranges, so all the windows are told, even when nothing matched.
    refreshPlayerAttributes(true);
    refreshGoodsMenus();
}

void GoodsManager::setCountByFile(const std::string& iniFile, std::int32_t target)
{
    // Summed in 64 bits without the cap of countByFile, so that the surplus is exact even when
    // several stacks together exceed the 32-bit limit.
    std::int64_t total = 0;
    for (const GoodsSlot& slot : slots_) {
        if (slot.hasFile(iniFile))
            total += std::max(slot.count, 0);
    }
    // The difference lies between 1 and `target`, so the cast is lossless. addGoods does its own
    // refreshing, hence the early return.
    if (target > 0 && total < target) {
        addGoods(iniFile, static_cast<std::int32_t>(target - total));
        return;
    }
    // Carried pieces go before worn ones, so that paying with an item the
    // player also wears keeps the worn piece as long as possible.
    std::int64_t surplus = target > 0 ? total - target : total;
    // The surplus is passed by reference, so the second pass takes only what the first left over.
    // With 2 pieces in the bag, 1 worn and a target of 1, the bag gives both and the worn one
    // stays; a target of 0 takes it too.
    takeSurplus(iniFile, surplus, false);
    takeSurplus(iniFile, surplus, true);
    refreshPlayerAttributes(true);
    refreshGoodsMenus();
}

void GoodsManager::takeSurplus(const std::string& iniFile, std::int64_t& surplus, bool equipment)
{
    for (std::int32_t i = 0; i < slotCount() && surplus > 0; ++i) {
        GoodsSlot& slot = slots_[static_cast<std::size_t>(i)];
        if (isEquipIndex(i) != equipment || !slot.hasFile(iniFile))
            continue;
        if (slot.count > 0) {
            const std::int64_t taken = std::min<std::int64_t>(surplus, slot.count);
            slot.count = static_cast<std::int32_t>(slot.count - taken);
            surplus -= taken;
        }
        // Also clears matching slots that were found with a count of 0 or below, without lowering
        // the surplus. Refreshing is left to the caller.
        if (slot.count <= 0)
            slot.clear();
    }
}

void GoodsManager::removeAllByFile(const std::string& iniFile)
{
    bool emptied = false;
    for (GoodsSlot& slot : slots_) {
        if (slot.hasFile(iniFile)) {
            slot.clear();
            emptied = true;
        }
    }
    // Unlike removeByName, nothing is refreshed when no slot matched.
    if (!emptied)
        return;
    refreshPlayerAttributes(true);
    refreshGoodsMenus();
}
