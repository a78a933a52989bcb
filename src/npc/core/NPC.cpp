/*
 * Sets up a character's element settings and action controller, and strips its running state on
 * release. Both freeResource and the destructor go through releaseResources, possibly one after
 * the other, so each step there must cope with fields already cleared. The pointer hooks only
 * maintain the hover flag.
 */
#include "npc/core/NPC.h"

#include "engine/Engine.h"

NPC::NPC()
{
    // The field defaults are the member initialisers; the element's own
    // settings and the controller come last.
    name = "npc";
    setPriority(90);
    w = 44;
    h = 80;
    // No shared pointer to the character exists yet during construction, so the controller is
    // handed the raw one.
    actionController = std::make_unique<NPCActionController>(this);
}

NPC::~NPC()
{
    // Not through the virtual freeResource: a subclass is already gone here.
    releaseResources();
}

void NPC::freeResource()
{
    releaseResources();
}

void NPC::releaseResources()
{
    // Resetting the channel to none keeps a second release from reaching the engine again.
    if (!actionSoundChannel.isNone()) {
        engine->stopSoundChannel(actionSoundChannel);
        actionSoundChannel = SoundChannel{};
    }
    partnerMagicIndex = -1;
    partnerMagicActive = false;
    collisionSnapshot.valid = false;
    restoreAppearance(false);
    clearActionResource(overlaySpecialResource);
    overlayActive = false;
    overlayElapsed = 0;
    overlayDuration = 0;
    resetActionResources(actionResources);
    // When the flag is still on after restoreAppearance, the backup goes too, so no saved records
    // outlive the release.
    if (actionResourcesReplaced) {
        actionResourcesReplaced = false;
        savedActionResources = NPCActionResourceSet{};
    }
    replacementNpcIni.clear();
    clearSignalIconCache();
    clearEquipmentEffects();
    clearCarrierEffect();

    lifeRegenElapsed = 0;
    flyIniMagic.reset();
    flyIni2Magic.reset();
    lifeLowMagic.reset();
    beAttackedMagic.reset();
    deathMagic.reset();
    attackOptions.clear();

    handWeaponEffectType = 0;
    knockBack = KnockBackRecord{};
    forcedMove = ForcedMoveRecord{};
    clearMagicHitTables();
    rangeSpeedUpSource.reset();

    disableMoveRemaining = 0;
    disableSkillRemaining = 0;
    clearMagicStates();

    actionPlan.reset();
    fearedCharacter.reset();
    attackLaunch.clearPrepared();
    // The game's magic manager drops the magics nobody holds any more here,
    // once it exists.

    path.clear();
    interruptedMoveActive = false;
    interruptedMoveKind = 0;
    interruptedMoveDir = 0;
    interruptedMoveTime = 0;
    interruptedStepState = 1;
    interruptedHasReservedTile = false;
    // Runs after the path and the interrupted move's reserved tile are gone, so the refresh cannot
    // pick them up.
    refreshOccupancy();

    protectionEffects.clear();
    shieldEffect.reset();
    shieldCount = 0;
    shieldDuration = 0;
    shieldStartTime = 0;

    clearFrozen();
    clearPoisoned();
    clearTarget();

    regrouping = false;
    regroupBestDistance = 2147483647;
    regroupBestTime = 0;
    regroupRetryTime = 0;

    clearPetrified();
    clearImmobilized();
    Invincible = 0;
}

void NPC::onEventsDone()
{
    // Repeating the same value is harmless: HoverFlag moves its shared count only on a change.
    isHovered = hoverId != kNoPointer;
}

void NPC::onPointerEnter(int, int) {}

void NPC::onPointerLeave()
{
    isHovered = false;
}
