// The resets that the character's release, presence and placement call:
// targets, status effects, timed magic states, the look, the motion
// records and equipment effects. They touch the character's own fields
// only.
#include "npc/core/NPC.h"

// Puts the character's fields back group by group, so a caller can end one state and leave the
// others running. The flag, timers and references of a group are dropped together, so that no
// countdown or target outlives its state. clearStatusEffects chains the four status resets, while
// restoreAppearance empties the replacement sprites before it brings the saved set back.
void NPC::clearTarget()
{
    fighting = false;
    fightingTimeLeft = 0;
    lastCombatTarget.reset();
    lastCombatTargetTime = 0;
    lastHitDirection = {};
    hasLastHitDirection = false;
    currentCombatTarget.reset();
    currentCombatTargetTime = 0;
    lastSeenTarget.reset();
    lastSeenTime = 0;
    lastSeenTile = {};
    hasLastSeen = false;
    actionPlan.reset();
}

void NPC::clearFrozen()
{
    frozen = false;
    frozenRemaining = 0;
    IsFronzenVisualEffect = true;
}

void NPC::clearImmobilized()
{
    immobilized = false;
    immobilizedRemaining = 0;
    IsImmobilizedVisualEffect = true;
}

void NPC::clearPoisoned()
{
    poisoned = false;
    poisonRemaining = 0;
    // Cleared with the timer, so no part of a tick is left over for a later poisoning.
    poisonTickAccumulator = 0;
    IsPoisionVisualEffect = true;
    // The poisoner is kept both as a reference and by name, so both have to go.
    poisoner.reset();
    PoisonByCharacterName.clear();
}

void NPC::clearPetrified()
{
    petrified = false;
    petrifiedRemaining = 0;
    IsPetrifiedVisualEffect = true;
}

void NPC::clearStatusEffects()
{
    clearFrozen();
    clearPoisoned();
    clearPetrified();
    clearImmobilized();
}

void NPC::restoreAppearance(bool standAfterwards)
{
    // Without a replacement the saved set holds nothing to bring back, and copying it would wipe
    // the current look.
    if (!actionResourcesReplaced)
        return;
    // The replacement's sprites are unloaded while its records are still in place; the saved set
    // is emptied only after it has been copied back.
    resetActionResources(actionResources);
    actionResources = savedActionResources;
    actionResourcesReplaced = false;
    savedActionResources = NPCActionResourceSet{};
    replacementNpcIni.clear();
    // Requested last, so that standing starts with the restored records.
    if (standAfterwards)
        stand();
}

void NPC::clearActionResource(NPCActionResource& record)
{
    unloadActionSprites(record);
    record.imageFile.clear();
    record.shadeFile.clear();
    record.soundFile.clear();
}

void NPC::resetActionResources(NPCActionResourceSet& set)
{
    // The SpecialAttack record is passed over and keeps its sprites and file names.
    for (std::size_t i = 0; i < set.size(); ++i)
        if (i != ActionResourceIndex::SpecialAttack)
            clearActionResource(set[i]);
}

void NPC::endBounce()
{
    // The last knock-back's results stay for the script queries.
    KnockBackRecord fresh;
    fresh.lastBounceBlockedByCharacter = knockBack.lastBounceBlockedByCharacter;
    fresh.lastBounceBlockedTile = knockBack.lastBounceBlockedTile;
    fresh.lastBounceEndTile = knockBack.lastBounceEndTile;
    // Whatever was not copied above returns to its default, including any field added to the
    // record later.
    knockBack = std::move(fresh);
}

void NPC::endForcedMove()
{
    forcedMove = ForcedMoveRecord{};
}

void NPC::clearSignalIconCache()
{
    signalIcon.reset();
    signalIconIndex = 0;
    signalIconLoaded = false;
}

void NPC::clearEquipmentEffects()
{
    // The totals are wiped rather than reduced item by item, so the bonuses of gear still worn
    // must be applied again afterwards.
    equipmentBonus = EquipmentBonus{};
    baseMagicEffectPercent = 0;
    baseMagicEffectAmount = 0;
    magicEffectBonusByName.clear();
    magicEffectBonusByType.clear();
    // moveSpeedFactor reads this: a bonus of 20 that alone gave 1.2 gives 1.0 from here on.
    equipmentMoveSpeedPercent = 0;
    lifeRegenRate = 0.0f;
    handWeaponEffectType = 0;
    equipmentFlyMagics.clear();
    equipmentFlyMagics2.clear();
    equipmentCounterMagics.clear();
}
