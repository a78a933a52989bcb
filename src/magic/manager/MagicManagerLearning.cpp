// Learning: where a new magic goes (the first free slot of the magic page,
// then of the bottom bar, or of the talent range for talents) and the bonus
// a magic in a talent slot gives the player at each level.
#include "MagicManager.h"
#include "TalentSlots.h"

#include "magic/definition/Magic.h"
#include "platform/log/Log.h"
#include "platform/text/StringUtils.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace {

// The first free index of begin..end, stopping at the end of the list.
std::int32_t firstFreeIn(const MagicSlotList& list, std::int32_t begin, std::int32_t end)
{
    const auto size = static_cast<std::int64_t>(list.size());
    for (std::int64_t i = std::max(begin, 0); i <= end && i < size; ++i) {
        if (list[static_cast<std::size_t>(i)].isEmpty())
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Record identity: the slot is one of the list's own elements.
bool holdsRecord(const MagicSlotList& list, const MagicSlot& slot, std::int32_t* index = nullptr)
{
    const std::less<const MagicSlot*> before;
    if (list.empty() || before(&slot, list.data()) || !before(&slot, list.data() + list.size()))
        return false;
    if (index)
        *index = static_cast<std::int32_t>(&slot - list.data());
    return true;
}

}  // namespace

// ---- Talent slots ----

namespace TalentSlots {

bool separateSlotsOn()
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->separateTalentSlots;
}

std::optional<IndexRange> range()
{
    const LiveWorld* game = LiveWorld::current();
    if (!game || !game->global())
        return std::nullopt;
    const MagicSlotLayout& layout = game->global()->magicLayout;
    if (layout.talentBegin < 0 || layout.talentEnd < layout.talentBegin)
        return std::nullopt;
    return layout.talent();
}

bool contains(std::int32_t index)
{
    const std::optional<IndexRange> talents = range();
    return talents && talents->contains(index);
}

}  // namespace TalentSlots

// ---- Free slots ----

std::int32_t MagicManager::findFreeSlotIndex(bool talent) const
{
    const MagicSlotList& list = primaryList();
    if (talent) {
        if (const std::optional<IndexRange> talents = TalentSlots::range())
            return firstFreeIn(list, talents->begin, talents->end);
    }
    // The practice slot is never a place to learn into.
    const std::int32_t store = firstFreeIn(list, storeIndexBegin(), storeIndexEnd());
    return store >= 0 ? store : firstFreeIn(list, bottomIndexBegin(), bottomIndexEnd());
}

// ---- Learning ----

namespace {

// The copy of a talent already learned into the talent range; a copy of the
// same magic elsewhere in the list is a different slot.
MagicSlot* learnedTalent(MagicSlotList& list, const IndexRange& talents, std::string_view file)
{
    const auto size = static_cast<std::int64_t>(list.size());
    for (std::int64_t i = talents.begin; i <= talents.end && i < size; ++i) {
        MagicSlot& slot = list[static_cast<std::size_t>(i)];
        if (slot.isUsable() && equalsIgnoreCase(slot.IniFile, file))
            return &slot;
    }
    return nullptr;
}

}  // namespace

MagicSlot* MagicManager::learnMagic(std::string_view file, bool showNotice, bool refreshPlayer, bool talent)
{
    if (file.empty())
        return nullptr;
    const std::optional<IndexRange> talents = talent ? TalentSlots::range() : std::nullopt;
    if (talent && !talents && TalentSlots::separateSlotsOn()) {
        const std::string name(file);
        logMessage("MagicManager: unavailable talent slots for %s\n", name.c_str());
        return nullptr;
    }
    if (talents) {
        if (MagicSlot* held = learnedTalent(primaryList(), *talents, file))
            return held;
    } else if (MagicSlot* held = findSlotByFile(file)) {
        return held;
    }

    const std::int32_t index = findFreeSlotIndex(talent);
    if (index < 0)
        return nullptr;
    std::shared_ptr<Magic> definition = makeSlotMagic(file, "runtime add");
    if (!definition)
        return nullptr;

    MagicSlot& slot = primaryList()[static_cast<std::size_t>(index)];
    slot.clear();
    slot.IniFile = std::string(file);
    slot.magic = std::move(definition);
    slot.Level = 1;
    slot.HideCount = 1;
    applyTalentBonus(slot);
    if (refreshPlayer)
        refreshOwnerAttributes();
    // The magic page shows the own list, which a replacement hides from the
    // windows' usual per-index refresh.
    if (replacementActive)
        refreshMagicMenus();
    else
        refreshMenuForIndex(index);
    if (LiveWorld* game = LiveWorld::current(); showNotice && game && slot.magic)
        game->showMessage(formatString("学会了%s！", slot.magic->Name.c_str()));
    return &slot;
}

MagicSlot* MagicManager::learnLevelMagic(std::string_view file)
{
    return learnMagic(file, true, true, false);
}

MagicSlot* MagicManager::learnGrantedMagic(std::string_view file, bool showNotice, bool refreshPlayer)
{
    return learnMagic(file, showNotice, refreshPlayer, false);
}

// ---- Talent bonus ----

void MagicManager::applyTalentBonus(MagicSlot& slot)
{
    LiveWorld* game = LiveWorld::current();
    // Only the played character's own list raises the player: a list read
    // for a partner or a script snapshot is not the player's.
    if (!game || !game->player() || game->magicManager() != this || !TalentSlots::separateSlotsOn() || !slot.magic)
        return;
    const std::optional<IndexRange> talents = TalentSlots::range();
    if (!talents)
        return;
    std::int32_t index = -1;
    const bool inTalentSlot = holdsRecord(primaryList(), slot, &index) && talents->contains(index);
    const bool hiddenFromThere = holdsRecord(hiddenSlots, slot) && talents->contains(slot.LastIndexWhenHide);
    if ((!inTalentSlot && !hiddenFromThere) || slot.Level < 1 || slot.Level > 10)
        return;
    const std::int64_t bonus = std::as_const(slot.magic->levels)[static_cast<std::size_t>(slot.Level)].JumpRadius;
    Player& player = *game->player();
    player.JumpRadius =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(player.JumpRadius + bonus, INT32_MIN, INT32_MAX));
}
