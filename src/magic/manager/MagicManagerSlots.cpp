/*
 * Finds, marks, moves and clears the slots that hold magics. Slots live in the active list, the
 * hidden slots, the stash that keeps the character's own list during a replacement, and the
 * remembered replacement lists. Index checks, swaps and selection work on the active list, while
 * learning and removal go through primaryList, which switches to the stash when a replacement is
 * on. The current magic is only a weak reference to a definition, so its slot is found again by
 * comparing pointers.
 */
#include "MagicManager.h"

#include "magic/definition/Magic.h"

#include <algorithm>
#include <utility>

namespace {

// Bytes outside A to Z pass unchanged, so 'Q' matches 'q' while the bytes of Chinese text must
// match exactly.
char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The result points into the list itself, so it must not be kept across a change that resizes or
// replaces the list.
MagicSlot* firstUsableByFile(MagicSlotList& list, std::string_view name)
{
    const std::int32_t index = MagicManager::indexOfFile(list, name);
    return index < 0 ? nullptr : &list[static_cast<std::size_t>(index)];
}

// The first usable slot of the list holding exactly `definition`; -1.
std::int32_t indexOfDefinition(const MagicSlotList& list, const Magic* definition)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].isUsable() && list[i].magic.get() == definition)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // Equal sizes are also what makes indexing b with a's positions valid below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

// ---- Slot queries ----

bool MagicManager::isUsableSlot(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < activeSlots.size() &&
           activeSlots[static_cast<std::size_t>(index)].isUsable();
}

bool MagicManager::hasMagicAt(std::int32_t index) const
{
    return index >= 0 && isUsableSlot(index);
}

bool MagicManager::hasPrimaryMagicAt(std::int32_t index) const
{
    // During a replacement this can differ from isUsableSlot for the same index, which looks at
    // the temporary set.
    const MagicSlotList& list = primaryList();
    return index >= 0 && static_cast<std::size_t>(index) < list.size() &&
           list[static_cast<std::size_t>(index)].isUsable();
}

MagicSlotList& MagicManager::primaryList()
{
    // restoreReplacedMagics moves the stash back into the active list, so edits made through this
    // reference outlast the replacement.
    return replacementActive ? stashedPrimarySlots : activeSlots;
}

const MagicSlotList& MagicManager::primaryList() const
{
    return replacementActive ? stashedPrimarySlots : activeSlots;
}

// ---- Lookups ----

MagicSlot* MagicManager::findSlotByFile(std::string_view name)
{
    return firstUsableByFile(primaryList(), name);
}

MagicSlot* MagicManager::findActiveSlotByFile(std::string_view name)
{
    return firstUsableByFile(activeSlots, name);
}

MagicSlot* MagicManager::findOwnedSlotByFile(std::string_view name)
{
    // The own list wins over a hidden slot with the same file; replacement sets are not searched.
    if (MagicSlot* slot = findSlotByFile(name))
        return slot;
    return firstUsableByFile(hiddenSlots, name);
}

bool MagicManager::isHiddenMagic(std::string_view name) const
{
    return indexOfFile(hiddenSlots, name) >= 0;
}

std::int32_t MagicManager::indexOfFile(const MagicSlotList& list, std::string_view name)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].isUsable() && equalsIgnoreCase(list[i].IniFile, name))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t MagicManager::indexOfMagic(const MagicSlotList& list, const std::weak_ptr<Magic>& definition)
{
    // Holding the lock through the search keeps the definition alive; an expired reference gives
    // -1.
    const std::shared_ptr<Magic> locked = definition.lock();
    return locked ? indexOfDefinition(list, locked.get()) : -1;
}

MagicSlot* MagicManager::findSlotByOwner(const MagicExperienceOwner& owner, std::string* label, std::int32_t* number)
{
    if (!owner.known)
        return nullptr;
    const std::shared_ptr<Magic> definition = owner.definition.lock();
    if (!definition)
        return nullptr;

    // The lists in their search order, each with the label it is saved under.
    std::vector<std::pair<MagicSlotList*, std::string>> lists;
    // The active list is the own list only without a replacement; otherwise the stash below takes
    // the "primary" label.
    lists.emplace_back(&activeSlots, replacementActive ? "replacement:" + replacementKey : "primary");
    lists.emplace_back(&hiddenSlots, "hidden");
    lists.emplace_back(&stashedPrimarySlots, "primary");
    for (auto& [key, list] : replacementLists) {
        // The remembered entry under the current key is an older copy of the active list, so it is
        // skipped.
        if (!(replacementActive && key == replacementKey))
            lists.emplace_back(&list, "replacement:" + key);
    }
    for (auto& [list, name] : lists) {
        const std::int32_t index = indexOfDefinition(*list, definition.get());
        if (index < 0)
            continue;
        if (label)
            *label = name;
        // Numbers count from one: index 0 is reported as 1. Both outputs stay untouched when
        // nothing is found.
        if (number)
            *number = index + 1;
        return &(*list)[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

// ---- Current magic and cooldowns ----

void MagicManager::setCurrentFrom(const std::shared_ptr<Magic>& definition)
{
    // A magic that cannot be used is never the current one.
    if (definition && definition->DisableUse == 0)
        currentMagic = definition;
    else
        currentMagic.reset();
}

void MagicManager::markMagicUsed(const std::shared_ptr<Magic>& definition, std::uint64_t cooldownMs, bool makeCurrent)
{
    if (!definition)
        return;
    bool matched = false;
    const auto mark = [&](MagicSlotList& list) {
        for (MagicSlot& slot : list) {
            if (slot.magic == definition) {
                slot.cooldownMs = cooldownMs;
                matched = true;
            }
        }
    };
    // Copied lists share their definitions, so one use sets the cooldown on each matching slot,
    // including those in sets brought back later.
    mark(activeSlots);
    mark(hiddenSlots);
    mark(stashedPrimarySlots);
    for (auto& entry : replacementLists)
        mark(entry.second);
    // A definition that no list holds does not become current.
    if (matched && makeCurrent)
        setCurrentFrom(definition);
}

void MagicManager::tickCooldowns(std::uint64_t elapsedMs)
{
    if (elapsedMs == 0)
        return;
    // The value is unsigned, so 300 left with 500 elapsed must become 0 instead of wrapping round.
    for (MagicSlot& slot : activeSlots)
        slot.cooldownMs = slot.cooldownMs > elapsedMs ? slot.cooldownMs - elapsedMs : 0;
}

void MagicManager::selectBottomMagic(std::int32_t index)
{
    // Any other index leaves the current magic as it was, so callers switching lists reset it
    // first.
    if (isBottomIndex(index) && isUsableSlot(index))
        setCurrentFrom(activeSlots[static_cast<std::size_t>(index)].magic);
}

// ---- Edits ----

void MagicManager::swapSlots(std::int32_t a, std::int32_t b)
{
    if (a < 0 || b < 0 || static_cast<std::size_t>(std::max(a, b)) >= activeSlots.size())
        return;
    MagicSlot& first = activeSlots[static_cast<std::size_t>(a)];
    MagicSlot& second = activeSlots[static_cast<std::size_t>(b)];
    // Moving the current magic off the bottom bar (or another magic onto
    // its place) leaves the bar without it.
    if (isBottomIndex(a) != isBottomIndex(b)) {
        // With no current magic an empty slot may match too, and the reset then changes nothing.
        const std::shared_ptr<Magic> current = currentMagic.lock();
        if (current == first.magic || current == second.magic)
            currentMagic.reset();
    }
    std::swap(first, second);
}

void MagicManager::removeMagic(std::string_view name)
{
    if (name.empty())
        return;
    MagicSlot* slot = findSlotByFile(name);
    if (!slot)
        return;
    // This must run before the slot is cleared, while the current magic can still be found.
    // Comparing files also catches a copy in the active replacement set.
    const MagicSlot* currentSlot = findSlotByOwner(MagicExperienceOwner{true, currentMagic});
    if (currentSlot && equalsIgnoreCase(currentSlot->IniFile, name))
        currentMagic.reset();
    // The slot is emptied in place, so the other magics keep their indexes.
    slot->clear();
    refreshOwnerAttributes();
    refreshMagicMenus();
}

void MagicManager::clearAllMagic()
{
    currentMagic.reset();
    for (MagicSlot& slot : primaryList())
        slot.clear();
    for (MagicSlot& slot : hiddenSlots)
        slot.clear();
    refreshOwnerAttributes();
    refreshMagicMenus();
}
