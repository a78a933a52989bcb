/*
 * Loads the pack's experience rules, adds experience to magic slots, raises their levels and
 * announces the result. Gains pass through addRawExperience, which bounds the sum, and then
 * levelUpSlot, which compares the total with the definition's thresholds. Levelling subtracts
 * nothing from Exp, so LevelupExp values are running totals, not costs per level. setMagicLevel
 * bypasses both steps and writes Level and Exp directly.
 */
#include "ExperienceAmounts.h"
#include "MagicExperienceRules.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "platform/files/reading/FirstExistingRead.h"
#include "platform/text/StringUtils.h"
#include "world/LiveWorld.h"
#include "world/WorldChange.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

using ExperienceAmounts::clampToInt32;
using ExperienceAmounts::wholeShare;

// The level at which a definition stops levelling: its own limit when that
// lies in 1..9, else 10.
std::int32_t levelCap(const Magic& magic)
{
    return (magic.levelLimit >= 1 && magic.levelLimit <= 9) ? magic.levelLimit : 10;
}

}  // namespace

void MagicManager::loadExperienceRules()
{
    // Back to the unloaded state first, so a reload that finds no acceptable file does not keep
    // the previous rules.
    experienceRulesLoaded = false;
    hitMagicExp = 0;
    xiuLianMagicExp = 1.0f;
    useMagicExp = 1.0f;
    std::optional<MagicExperienceRules> accepted;
    // A broken candidate lets the next root's file be tried.
    File::readFirstExistingWithLimit({kMagicExperienceRulesPath}, kMagicExperienceRulesLimit,
                                     [&accepted](const std::string&, FileBuffer& buffer, std::int32_t) {
                                         accepted = parseMagicExperienceRules(buffer.get());
                                         return accepted.has_value();
                                     });
    if (!accepted)
        return;
    hitMagicExp = accepted->hitMagicExp;
    xiuLianMagicExp = accepted->xiuLianMagicExp;
    useMagicExp = accepted->useMagicExp;
    experienceRulesLoaded = true;
}

void MagicManager::addRawExperience(MagicSlot& slot, std::int32_t amount)
{
    // A slot at its definition's limit takes no change at all, not even a negative amount. Without
    // a limit (0), Exp goes on growing at level 10.
    const std::int32_t limit = slot.magic ? slot.magic->levelLimit : 0;
    if (limit > 0 && slot.Level >= limit)
        return;
    std::int64_t sum = static_cast<std::int64_t>(slot.Exp) + amount;
    // The list file reads a negative experience back as 0, so a script
    // that takes experience away stops there.
    if (amount < 0 && sum < 0)
        sum = 0;
    slot.Exp = clampToInt32(sum);
}

// Raises the level while Exp reaches the threshold stored at index Level. With levels[3] at 100,
// levels[4] at 250 and levels[5] at 600, a level 3 slot holding 260 ends at level 5. The cap is at
// most 10, so the highest index read is 9.
bool MagicManager::levelUpSlot(MagicSlot& slot, std::int32_t maximumLevel)
{
    if (!slot.magic || slot.Level < 1 || slot.Level > 10)
        return false;
    const std::int32_t cap = std::min(levelCap(*slot.magic), maximumLevel);
    if (slot.Level >= cap)
        return false;
    bool gained = false;
    while (slot.Level < cap) {
        const std::int32_t need = std::as_const(slot.magic->levels)[static_cast<std::size_t>(slot.Level)].LevelupExp;
        // A threshold of zero or less ends levelling here; otherwise a missing value would give
        // the level away for nothing.
        if (need <= 0 || slot.Exp < need)
            break;
        ++slot.Level;
        gained = true;
        // Runs once per level gained, so a jump of two levels applies it twice.
        applyTalentBonus(slot);
    }
    return gained;
}

void MagicManager::onLevelGained(const MagicSlot& slot)
{
    refreshOwnerAttributes();
    LiveWorld::announce(WorldChange::PracticeExperience);
    LiveWorld::announce(WorldChange::PracticeLevel);
    if (LiveWorld* game = LiveWorld::current(); game && slot.magic)
        game->showMessage(formatString("%s的等级提升了！", slot.magic->Name.c_str()));
}

// maximumLevel bounds only the level: the whole amount stays in Exp, and any surplus counts at the
// next gain.
void MagicManager::addSlotExperience(MagicSlot& slot, std::int32_t amount, std::int32_t maximumLevel)
{
    addRawExperience(slot, amount);
    if (levelUpSlot(slot, maximumLevel))
        onLevelGained(slot);
}

void MagicManager::addPracticeExperience(std::int32_t amount)
{
    const std::int32_t index = xiuLianIndex();
    if (!isUsableSlot(index))
        return;
    MagicSlot& slot = activeSlots[static_cast<std::size_t>(index)];
    addRawExperience(slot, amount);
    // Announced on each gain, before the level check, because the experience changes even when no
    // level is reached.
    LiveWorld::announce(WorldChange::PracticeExperience);
    if (levelUpSlot(slot, 10))
        onLevelGained(slot);
}

// Tops the practice slot up to its next threshold: with 380 of 500 it adds 120. The result tells
// whether the level really rose.
bool MagicManager::completePracticeLevel()
{
    const std::int32_t index = xiuLianIndex();
    if (!isUsableSlot(index))
        return false;
    const MagicSlot& slot = activeSlots[static_cast<std::size_t>(index)];
    const std::int32_t level = slot.Level;
    if (level < 1 || level > 9 || (slot.magic->levelLimit > 0 && level >= slot.magic->levelLimit))
        return false;
    const std::int64_t need = std::as_const(slot.magic->levels)[static_cast<std::size_t>(level)].LevelupExp;
    const std::int64_t missing = need - slot.Exp;
    if (need < 1 || missing > INT32_MAX)
        return false;
    // Exp may already exceed the threshold; adding 0 then still runs the level check.
    addPracticeExperience(static_cast<std::int32_t>(std::max<std::int64_t>(missing, 0)));
    return activeSlots[static_cast<std::size_t>(index)].Level > level;
}

void MagicManager::setMagicLevel(std::string_view file, std::int32_t level)
{
    MagicSlot* slot = findSlotByFile(file);
    if (!slot || !slot->magic)
        return;
    const auto& levels = slot->magic->levels;
    if (level <= 0) {
        slot->Level = 1;
        slot->Exp = 0;
    } else if (level > 10) {
        slot->Level = 10;
        slot->Exp = levels[9].LevelupExp;
    } else {
        slot->Level = level;
        // Starts the slot at the threshold that leads into this level, so level 5 gets
        // levels[4].LevelupExp, the same total levelUpSlot would have required.
        slot->Exp = level == 1 ? 0 : levels[static_cast<std::size_t>(level - 1)].LevelupExp;
    }
    refreshOwnerAttributes();
    refreshMagicMenus();
}

void MagicManager::addMagicExperience(std::string_view file, std::int32_t amount)
{
    MagicSlot* slot = findSlotByFile(file);
    if (!slot)
        return;
    addRawExperience(*slot, amount);
    // Unlike addSlotExperience, a level gained here refreshes the attributes without a message or
    // announcement.
    if (levelUpSlot(*slot, 10))
        refreshOwnerAttributes();
}

void MagicManager::addActiveExperienceByFile(std::string_view file, std::int32_t amount)
{
    if (MagicSlot* slot = findActiveSlotByFile(file))
        addSlotExperience(*slot, amount, 10);
}

std::int32_t MagicManager::hitExperienceFor(std::int32_t amount) const
{
    if (amount < 1 || hitMagicExp < 1)
        return 0;
    // Multiplied in 64 bits and then clamped: level 20 with hitMagicExp 3 gives 60.
    return clampToInt32(static_cast<std::int64_t>(amount) * hitMagicExp);
}

void MagicManager::gainUseExperience(const std::shared_ptr<Magic>& definition, const MagicLevelData& level,
                                     std::int32_t casterLevel)
{
    const LiveWorld* game = LiveWorld::current();
    const std::int32_t mode = game && game->global() ? game->global()->supportMagicExperienceMode : 0;
    // Mode 2 pays at the cast, while gainEffectExperience pays only in mode 1, so a support magic
    // is not paid by both.
    if (mode != 2 || !isSupportLevel(level) || casterLevel <= 0 || hitMagicExp <= 0)
        return;
    if (MagicSlot* slot = findSlotByOwner(MagicExperienceOwner{true, definition}))
        addSlotExperience(*slot, clampToInt32(static_cast<std::int64_t>(casterLevel) * hitMagicExp), 10);
}

void MagicManager::splitExperience(double amount, double practiceFraction, double useFraction)
{
    // Both shares are taken from the full amount, so the fractions need not add up to 1. The
    // practice share is paid even when the current magic has no slot.
    addPracticeExperience(wholeShare(amount, practiceFraction));
    MagicSlot* slot = findSlotByOwner(MagicExperienceOwner{true, currentMagic});
    if (!slot)
        return;
    addSlotExperience(*slot, wholeShare(amount, useFraction), 10);
}
