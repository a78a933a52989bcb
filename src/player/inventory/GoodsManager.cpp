/*
 * Holds the inventory as one vector of slots and uses the world's layout to tell bag, quick-use
 * bar and equipment apart by index. Placing merges pieces into bag stacks and then fills empty
 * slots. The equipment pass uses it to push surplus worn pieces back into the bag. Refreshing the
 * player runs that equipment pass first, then recomputes attributes and adjusts vitals. Windows
 * learn of changes through announcements to the world, and placing itself announces nothing, so
 * its caller has to refresh.
 */
#include "GoodsManager.h"

#include "InventoryWorld.h"

#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "world/WorldChange.h"
#include "world/global/SlotLayouts.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int32_t kMaxPieces = std::numeric_limits<std::int32_t>::max();

// `count` + `more`, held at the piece limit.
std::int32_t addPieces(std::int32_t count, std::int32_t more)
{
    // The sum is formed in 64 bits before it is capped, so 2147483647 + 1 gives 2147483647 instead
    // of overflowing.
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{count} + more, kMaxPieces));
}

}  // namespace

GoodsManager::GoodsManager()
{
    resizeSlots();
}

GoodsManager::~GoodsManager()
{
    clearSlots();
}

// Shrinking drops the slots past the new end along with their goods, and growing appends default
// slots. Either way, references and pointers into the vector must not be kept across this call.
void GoodsManager::resizeSlots()
{
    std::int32_t count = kDefaultSlotCount;
    if (InventoryWorld::hasWorld()) {
        const std::int32_t layoutCount = InventoryWorld::layout().slotCount();
        // A layout that reports 0 slots or fewer leaves the default of 91 in place, so the vector
        // is not left empty.
        if (layoutCount >= 1)
            count = layoutCount;
    }
    slots_.resize(static_cast<std::size_t>(count));
}

void GoodsManager::clearSlots()
{
    for (GoodsSlot& slot : slots_)
        slot.clear();
}

void GoodsManager::clearAll(bool shiftVitals)
{
    clearSlots();
    refreshPlayerAttributes(shiftVitals);
    refreshGoodsMenus();
}

// ---- Slots and the layout ----

std::int32_t GoodsManager::slotCount() const
{
    return static_cast<std::int32_t>(slots_.size());
}

bool GoodsManager::isSlotIndex(std::int32_t index) const
{
    return index >= 0 && index < slotCount();
}

bool GoodsManager::isGoodsAt(std::int32_t index) const
{
    // Windows and scripts pass indices of their own; a negative one must not
    // reach the vector any more than one past its end.
    return isSlotIndex(index) && slots_[static_cast<std::size_t>(index)].holdsGoods();
}

bool GoodsManager::hasGoodsAt(std::int32_t index) const
{
    return index >= 0 && isGoodsAt(index);
}

// The index queries from here on read the layout at each call and cache nothing. Their answers can
// therefore run past the vector until resizeSlots has caught up, which is why the loops below also
// clamp to slotCount() - 1.
std::int32_t GoodsManager::storeIndexBegin() const
{
    return InventoryWorld::layout().storeBegin;
}

std::int32_t GoodsManager::storeIndexEnd() const
{
    return InventoryWorld::layout().storeEnd;
}

std::int32_t GoodsManager::bottomIndexBegin() const
{
    return InventoryWorld::layout().bottomBegin;
}

std::int32_t GoodsManager::bottomIndexEnd() const
{
    return InventoryWorld::layout().bottomEnd;
}

std::int32_t GoodsManager::equipIndexBegin() const
{
    return InventoryWorld::layout().equipBegin;
}

std::int32_t GoodsManager::equipIndexEnd() const
{
    return InventoryWorld::layout().equipEnd;
}

bool GoodsManager::isStoreIndex(std::int32_t index) const
{
    return InventoryWorld::layout().isStoreIndex(index);
}

bool GoodsManager::isBottomIndex(std::int32_t index) const
{
    return InventoryWorld::layout().isBottomIndex(index);
}

bool GoodsManager::isEquipIndex(std::int32_t index) const
{
    return InventoryWorld::layout().isEquipIndex(index);
}

std::int32_t GoodsManager::bottomSlotCount() const
{
    return InventoryWorld::layout().bottomCount();
}

std::int32_t GoodsManager::bottomIndexOfSlot(std::int32_t position) const
{
    return InventoryWorld::layout().bottomSlotToIndex(position);
}

std::int32_t GoodsManager::bottomSlotOfIndex(std::int32_t index) const
{
    return InventoryWorld::layout().indexToBottomSlot(index);
}

std::int32_t GoodsManager::equipIndexOfPart(std::int32_t part) const
{
    return InventoryWorld::layout().equipSlotToIndex(part);
}

std::int32_t GoodsManager::equipPartOfIndex(std::int32_t index) const
{
    // A plain offset without a range check: with equipment starting at 84, index 86 gives part 2,
    // while index 80 gives -4. Callers test isEquipIndex first if the index may lie elsewhere.
    return index - equipIndexBegin();
}

bool GoodsManager::isGoodsListTypeOne() const
{
    return InventoryWorld::layout().goodsListType == 1;
}

bool GoodsManager::stacksPieces() const
{
    // hasWorld is asked first, so the layout's list type only matters once a world exists.
    return !InventoryWorld::hasWorld() || !isGoodsListTypeOne();
}

std::int32_t GoodsManager::freeSlotCount() const
{
    std::int32_t free = 0;
    // Range ends are inclusive, hence the - 1. The scan runs from the start of the bag to the end
    // of the bar, 0 to 83 in the fixed layout, and so relies on the bag coming first. The test
    // inside skips indices that belong to neither range.
    const std::int32_t end = std::min(bottomIndexEnd(), slotCount() - 1);
    for (std::int32_t i = std::max(storeIndexBegin(), 0); i <= end; ++i) {
        if ((isStoreIndex(i) || isBottomIndex(i)) && slots_[static_cast<std::size_t>(i)].isEmpty())
            ++free;
    }
    return free;
}

std::int32_t GoodsManager::firstFreeSlot() const
{
    // Must cover the same slots as freeSlotCount, because adding one piece per slot checks that
    // count first and then calls this once for each piece.
    const std::int32_t end = std::min(bottomIndexEnd(), slotCount() - 1);
    for (std::int32_t i = std::max(storeIndexBegin(), 0); i <= end; ++i) {
        if ((isStoreIndex(i) || isBottomIndex(i)) && slots_[static_cast<std::size_t>(i)].isEmpty())
            return i;
    }
    return -1;
}

// ---- Placing ----

std::int32_t GoodsManager::placeGoods(const GoodsSlot& source, std::int32_t count, std::int32_t preferred)
{
    if (source.isEmpty() || count <= 0)
        return 0;
    std::int32_t remaining = count;
    const bool stacks = stacksPieces();
    const std::int32_t bagBegin = std::max(storeIndexBegin(), 0);
    const std::int32_t bagEnd = std::min(storeIndexEnd(), slotCount() - 1);
    // Only bag slots are merged into; a stack of the same file on the quick-use bar or in the
    // equipment is left alone. When pieces do not stack, the loop is skipped entirely.
    for (std::int32_t i = bagBegin; stacks && i <= bagEnd && remaining > 0; ++i) {
        GoodsSlot& slot = slots_[static_cast<std::size_t>(i)];
        if (!slot.hasFile(source.iniFile))
            continue;
        if (slot.count > 0) {
            // Takes what still fits: a stack of 2147483640 offered 10 pieces takes 7 and leaves 3
            // for later slots. A full stack takes 0 and the search goes on.
            const std::int32_t taken = std::min(remaining, kMaxPieces - slot.count);
            slot.count += taken;
            remaining -= taken;
        } else {
            // A count of 0 or below is handled apart, since subtracting a negative count from the
            // limit would overflow 32 bits.
            slot.count = addPieces(slot.count, remaining);
            remaining = 0;
        }
    }
    // Copies the whole source slot, then corrects the count. When stacking, one call uses up
    // everything that remains; otherwise it places a single piece and the loop below has to find a
    // slot for each of the others.
    const auto fill = [&](std::int32_t index) {
        GoodsSlot& slot = slots_[static_cast<std::size_t>(index)];
        slot = source;
        slot.count = stacks ? remaining : 1;
        remaining -= slot.count;
    };
    // An equipment index or -1 fails the range tests and is ignored. The vector check comes on top
    // because a layout range may reach beyond the slots that exist.
    const bool preferredFits = (isStoreIndex(preferred) || isBottomIndex(preferred)) && isSlotIndex(preferred);
    if (preferredFits && remaining > 0 && slots_[static_cast<std::size_t>(preferred)].isEmpty())
        fill(preferred);
    for (std::int32_t i = bagBegin; i <= bagEnd && remaining > 0; ++i) {
        if (slots_[static_cast<std::size_t>(i)].isEmpty())
            fill(i);
    }
    return count - remaining;
}

// Works slot by slot: a worn stack of 3 sends 2 pieces to the bag and keeps 1. If only one of them
// finds room, the slot stays at 2 and the answer is false, with no piece lost.
bool GoodsManager::normalizeEquipmentStacks(bool* moved)
{
    bool settled = true;
    const std::int32_t end = std::min(equipIndexEnd(), slotCount() - 1);
    for (std::int32_t i = std::max(equipIndexBegin(), 0); i <= end; ++i) {
        GoodsSlot& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.isEmpty() || slot.count <= 1)
            continue;
        // A copy: placing writes into the vector that holds the slot.
        const GoodsSlot surplus = slot;
        const std::int32_t placed = placeGoods(surplus, surplus.count - 1, -1);
        slot.count -= placed;
        // Only ever set to true, so the caller must start it at false.
        if (placed > 0 && moved)
            *moved = true;
        if (slot.count > 1)
            settled = false;
    }
    return settled;
}

// ---- Refreshes ----

void GoodsManager::refreshPlayerAttributes(bool shiftVitals)
{
    // Stacks are settled before the player is looked up, so surplus worn pieces go to the bag even
    // when there is no player.
    bool moved = false;
    normalizeEquipmentStacks(&moved);
    Player* player = InventoryWorld::player();
    if (!player)
        return;
    // The old maxima have to be read before the recompute, because the shift of the vitals is
    // worked out from the difference.
    const std::int32_t oldLifeMax = player->lifeMax();
    const std::int32_t oldThewMax = player->thewMax();
    const std::int32_t oldManaMax = player->manaMax();
    player->updateEffectiveAttributes();
    if (shiftVitals)
        player->adjustPoolsToMaximums(oldLifeMax, oldThewMax, oldManaMax);
    else
        player->clampVitals();
    // Surplus pieces may have landed in bag slots the caller knows nothing of, so a refresh of its
    // own slot would not show them.
    if (moved)
        refreshGoodsMenus();
}

void GoodsManager::refreshGoodsMenus()
{
    InventoryWorld::announce(WorldChange::BagGoods);
    InventoryWorld::announce(WorldChange::BottomGoods);
    InventoryWorld::announce(WorldChange::WornGoods);
}

// An index in neither the bag nor the bar counts as worn equipment here, even one outside the
// vector.
void GoodsManager::refreshMenuForSlot(std::int32_t index)
{
    if (isStoreIndex(index))
        InventoryWorld::announce(WorldChange::BagGoods);
    else if (isBottomIndex(index))
        InventoryWorld::announce(WorldChange::BottomGoods);
    else
        InventoryWorld::announce(WorldChange::WornGoods);
}

void GoodsManager::tickCooldowns(std::uint64_t elapsedMs)
{
    if (elapsedMs == 0)
        return;
    // Comparing before subtracting keeps the unsigned result from wrapping: after 500 ms, a
    // cooldown of 800 becomes 300 and one of 300 becomes 0.
    for (GoodsSlot& slot : slots_)
        slot.cooldown = elapsedMs < slot.cooldown ? slot.cooldown - elapsedMs : 0;
}
