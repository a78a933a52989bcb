// The visibility count: learning and each equipped item that grants a magic
// are sources keeping it in the list. When the last source goes the magic
// moves to the hidden list (keeping level, experience and cooldown and
// remembering its index); a returning source brings it back there.
#include "MagicManager.h"
#include "TalentSlots.h"

#include <algorithm>
#include <climits>

namespace {

bool isFreeIndex(const MagicSlotList& list, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size() &&
           list[static_cast<std::size_t>(index)].isEmpty();
}

// Moves what a slot holds (not its visibility) from one record to another.
void carryMagic(MagicSlot& from, MagicSlot& to)
{
    to.magic = std::move(from.magic);
    to.IniFile = std::move(from.IniFile);
    to.Level = from.Level;
    to.Exp = from.Exp;
    to.cooldownMs = from.cooldownMs;
}

// Where a returning magic goes: its old index when that is free, else a
// talent slot for a talent, else the first free page or bottom index.
std::int32_t returnIndex(const MagicManager& magics, std::int32_t formerIndex)
{
    const MagicSlotList& list = magics.primaryList();
    if (isFreeIndex(list, formerIndex))
        return formerIndex;
    if (TalentSlots::contains(formerIndex))
        return magics.findFreeSlotIndex(true);
    const std::int32_t last = std::min(magics.bottomIndexEnd(), magics.slotCount() - 1);
    for (std::int32_t i = std::max(magics.storeIndexBegin(), 0); i <= last; ++i) {
        if ((magics.isStoreIndex(i) || magics.isBottomIndex(i)) && isFreeIndex(list, i))
            return i;
    }
    return -1;
}

}  // namespace

MagicSlot* MagicManager::setMagicHidden(std::string_view file, bool hide, bool refreshPlayer, bool skipMenus)
{
    if (file.empty())
        return nullptr;
    MagicSlotList& list = primaryList();
    const auto close = [&](std::int32_t index) {
        if (refreshPlayer)
            refreshOwnerAttributes();
        if (skipMenus)
            return;
        if (replacementActive)
            refreshMagicMenus();
        else
            refreshMenuForIndex(index);
    };

    const std::int32_t visible = indexOfFile(list, file);
    if (visible >= 0) {
        MagicSlot& slot = list[static_cast<std::size_t>(visible)];
        if (!hide || slot.HideCount >= 2) {
            if (!hide && slot.HideCount < INT_MAX)
                ++slot.HideCount;
            else if (hide)
                --slot.HideCount;
            close(visible);
            return &slot;
        }
        // The last source went: into the first free hidden entry, or, with
        // the hidden list full, it stays with the one source it keeps.
        const auto freeHidden = std::find_if(hiddenSlots.begin(), hiddenSlots.end(),
                                             [](const MagicSlot& entry) { return entry.isEmpty(); });
        if (freeHidden == hiddenSlots.end()) {
            slot.HideCount = 1;
            return nullptr;
        }
        if (currentMagic.lock() == slot.magic)
            currentMagic.reset();
        freeHidden->clear();
        carryMagic(slot, *freeHidden);
        freeHidden->HideCount = 0;
        freeHidden->LastIndexWhenHide = visible;
        slot.clear();
        close(visible);
        return &*freeHidden;
    }
    if (hide)
        return nullptr;

    const std::int32_t hidden = indexOfFile(hiddenSlots, file);
    if (hidden < 0)
        return nullptr;
    MagicSlot& record = hiddenSlots[static_cast<std::size_t>(hidden)];
    const std::int32_t target = returnIndex(*this, record.LastIndexWhenHide);
    if (target < 0)
        return nullptr;
    MagicSlot& slot = list[static_cast<std::size_t>(target)];
    slot.clear();
    carryMagic(record, slot);
    slot.HideCount = 1;
    slot.LastIndexWhenHide = record.LastIndexWhenHide;
    record.clear();
    close(target);
    return &slot;
}
