#include "ExperienceAmounts.h"
#include "MagicExperienceRules.h"

#include "effects/Effect.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/manager/MagicManager.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <string>

// Experience that effects earn for the slot they were cast from. An effect
// carries its slot's definition as a weak experience owner in its launch
// chain; effects without one (a cached definition, a script's magic) fall
// back to the slot holding the magic's file.

namespace {

// The file that names the magic of an effect for experience: the top-level
// magic of a linked one.
const std::string& experienceFileOf(const Effect& effect)
{
    return effect.magic.rootFileName.empty() ? effect.magic.fileName : effect.magic.rootFileName;
}

}  // namespace

void MagicManager::addEffectOwnerExperience(const Effect* effect, std::int32_t amount)
{
    if (!effect)
        return;
    const MagicExperienceOwner owner = copyExperienceOwner(effect->dispatchContext);
    if (!owner.known) {
        addActiveExperienceByFile(experienceFileOf(*effect), amount);
        return;
    }
    // A known owner whose slot is gone earns nothing, rather than crediting
    // another slot of the same file.
    if (MagicSlot* slot = findSlotByOwner(owner))
        addSlotExperience(*slot, amount, 10);
}

void MagicManager::gainEffectExperience(const Effect& effect)
{
    const LiveWorld* game = LiveWorld::current();
    if (!game || !game->global() || game->global()->supportMagicExperienceMode != 1 || !game->player() ||
        effect.Launcher != 2)
        return;
    if (!isSupportLevel(effect.currentLevelData()))
        return;
    MagicSlot* slot = findSlotByOwner(copyExperienceOwner(effect.dispatchContext));
    if (!slot)
        return;
    // A magic rises with the player: one level per four player levels, and
    // one effect end gives at most one level.
    const std::int32_t level = slot->Level;
    if (level <= 9 && game->player()->Level / 4 >= level)
        addSlotExperience(*slot, level + 60, level + 1);
}

void MagicManager::gainExperience(const Effect* effect, double amount)
{
    if (experienceRulesLoaded) {
        splitExperience(amount, xiuLianMagicExp, useMagicExp);
        return;
    }
    const std::int32_t whole = ExperienceAmounts::wholeAmount(amount);
    addPracticeExperience(whole);
    addEffectOwnerExperience(effect, whole);
}

void MagicManager::gainHitExperience(const Effect* effect, std::int32_t targetLevel)
{
    if (!experienceRulesLoaded || !effect)
        return;
    const std::int32_t amount = hitExperienceFor(targetLevel);
    if (copyExperienceOwner(effect->dispatchContext).known) {
        addEffectOwnerExperience(effect, amount);
        return;
    }
    const std::string& file = experienceFileOf(*effect);
    if (findActiveSlotByFile(file)) {
        addActiveExperienceByFile(file, amount);
        return;
    }
    if (MagicSlot* slot = findSlotByOwner(MagicExperienceOwner{true, currentMagic}))
        addSlotExperience(*slot, amount, 10);
}
