// The character's frame: every timer advanced by the frame's delta, in an
// order that matters (later steps see what earlier ones did, and several
// end the frame early): presence, the absent and dead cases, the shield,
// the overlay special action, poison, the timed states, the status clocks
// that drive the actions, recovery, the aura, kept attacks, the timer
// script, the pointer rectangle and the life bar.
#include "npc/core/NPC.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "npc/update/NPCStatusClocks.h"
#include "npc/update/NPCUpdateSteps.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

namespace {

bool isAlive(const NPC& npc)
{
    return npc.actionKind != NPCActionKind::Death && npc.actionKind != NPCActionKind::Hide;
}

// The action stands still for the frame: its start and step times move on
// with the clock.
void holdActionTiming(NPC& npc, std::uint64_t elapsedMs)
{
    npc.actionStartTime += elapsedMs;
    if (NPCActionKind::isPathMoveKind(npc.actionKind))
        npc.stepStartTime += elapsedMs;
    if (npc.interruptedMoveActive)
        npc.interruptedMoveTime += elapsedMs;
}

void checkScriptWaitIfRunning(NPC& npc)
{
    if (npc.running)
        npc.checkScriptWaitEnd();
}

// The invincibility cheat keeps the player's side free of every status
// effect and lock.
void applyPlayerSideProtection(NPC& npc)
{
    if (npc.Kind != NPCKind::Player && npc.Kind != NPCKind::Partner)
        return;
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->isCheatInvincible())
        return;
    npc.clearFrozen();
    npc.clearPoisoned();
    npc.clearPetrified();
    npc.clearImmobilized();
    npc.disableMoveRemaining = 0;
    npc.disableSkillRemaining = 0;
}

// An absent character runs only its script waits and a held overlay or a
// special action; the frame always ends here.
void updateAbsent(NPC& npc, std::uint64_t elapsedMs)
{
    if (npc.scriptMoveActive)
        checkScriptWaitIfRunning(npc);
    if (npc.overlayActive) {
        holdActionTiming(npc, elapsedMs);
        return;
    }
    if (npc.actionKind == NPCActionKind::Special) {
        npc.tickTargetTimer(elapsedMs);
        checkScriptWaitIfRunning(npc);
    }
}

// The shield of a self magic runs out after its time. The time is counted
// by moving its start along with the frames rather than by the element
// clock alone: a clock held back by a stopping state would otherwise fall
// behind the start, and that counts as no time passed.
void updateShield(NPC& npc, std::uint64_t elapsedMs)
{
    const std::shared_ptr<Effect> effect = npc.shieldEffect.lock();
    if (npc.shieldCount > 0) {
        const std::uint64_t now = npc.time();
        const std::uint64_t elapsed = now >= npc.shieldStartTime ? now - npc.shieldStartTime : 0;
        if (elapsed < npc.shieldDuration) {
            npc.shieldStartTime += elapsedMs;
            npc.shieldDuration = npc.shieldDuration > elapsedMs ? npc.shieldDuration - elapsedMs : 0;
            return;
        }
        npc.shieldCount = 0;
        if (effect && !effect->Vanishing) {
            effect->Vanishing = true;
            const LiveWorld* world = LiveWorld::current();
            if (world && world->magicManager())
                world->magicManager()->gainEffectExperience(*effect);
            effect->beginVanish(effect->tile());
        }
        npc.shieldEffect.reset();
        return;
    }
    if (!effect)
        return;
    // Used up by damage: it goes without experience.
    npc.shieldCount = 0;
    if (!effect->Vanishing) {
        effect->Vanishing = true;
        effect->beginVanish(effect->tile());
    }
    npc.shieldEffect.reset();
}

// What the world around the character does through it: the aura that hurts
// the player, a kept attack, the idle counter and the timer script. False
// when the timer script took the character out of the world.
bool updateWorldActions(NPC& npc, std::uint64_t elapsedMs)
{
    LiveWorld* world = LiveWorld::current();
    if (npc.HurtPlayerInterval != 0 && npc.HurtPlayerLife != 0) {
        if (!isAlive(npc))
            return true;
        const std::shared_ptr<Player> player = world ? world->player() : nullptr;
        if (player && world->map()) {
            npc.hurtPlayerElapsed += elapsedMs;
            if (npc.hurtPlayerElapsed >= npc.HurtPlayerInterval) {
                npc.hurtPlayerElapsed = 0;
                if (tileStepDistance(npc.tile(), player->tile()) <= npc.HurtPlayerRadius)
                    player->takeDamage(npc.HurtPlayerLife, false);
            }
        }
    }
    if (npc.KeepAttackX > 0 || npc.KeepAttackY > 0) {
        if (!isAlive(npc))
            return true;
        if (npc.isIdleOrForcedMoving())
            npc.attackTile({npc.KeepAttackX, npc.KeepAttackY}, nullptr, false);
    }
    if (!isAlive(npc))
        return true;
    const std::int32_t idleCounter = npc.Idle > 0 ? std::min(npc.idleCounter + 1, npc.Idle) : 0;
    if (idleCounter != npc.idleCounter)
        npc.idleCounter = idleCounter;
    if (npc.TimerScriptFile.empty() || npc.TimerScriptInterval == 0 || !world)
        return true;
    npc.timerScriptElapsed += elapsedMs;
    if (npc.timerScriptElapsed < npc.TimerScriptInterval)
        return true;
    npc.timerScriptElapsed -= npc.TimerScriptInterval;
    // Held for the run: the script may remove the character from the world.
    const auto self = std::static_pointer_cast<NPC>(npc.sharedFromThis());
    world->runNpcScript(self, npc.TimerScriptFile, false);
    return world->npcManager() && world->npcManager()->isActiveNpc(self);
}

// An idle character with nothing to follow or fight walks on to its
// destination.
bool mayWalkToDestination(NPC& npc)
{
    return (npc.DestinationMapPosX != 0 || npc.DestinationMapPosY != 0) && npc.isIdleOrForcedMoving()
           && !npc.isFollowTargetPresent() && !npc.isInCombat();
}

// The steps up to the overlay special action. False ends the frame.
bool updateTimersBeforeActions(NPC& npc, std::uint64_t elapsedMs)
{
    if (npc.LeftMillisecondsToRevive != 0) {
        if (elapsedMs >= npc.LeftMillisecondsToRevive) {
            npc.revive();
            return false;
        }
        npc.LeftMillisecondsToRevive -= elapsedMs;
        if (npc.actionKind == NPCActionKind::Hide)
            return false;
    }
    if (npc.LifeMilliseconds != 0) {
        if (npc.LifeMilliseconds <= elapsedMs) {
            npc.LifeMilliseconds = 0;
            npc.onDeath();
            return false;
        }
        npc.LifeMilliseconds -= elapsedMs;
    }
    updateShield(npc, elapsedMs);
    if (npc.updateOverlaySpecialAction(elapsedMs))
        return false;
    checkScriptWaitIfRunning(npc);
    return true;
}

}  // namespace

void NPC::advanceStatusesAndMoves(std::uint64_t elapsedMs)
{
    const bool moveHeld = NPCStatusClocks::isMoveHeld(*this);
    updateTimedStates(elapsedMs);
    NPCStatusClocks::runStatusClocks(*this, elapsedMs, moveHeld);
    if (knockBack.bounceDistance > 0.0f && !actionController->isCurrentKind(NPCActionKind::Bounce))
        updateBounce(elapsedMs);
    if (forcedMove.forcedMoveActive && !actionController->isCurrentKind(NPCActionKind::MagicForcedMove))
        updateForcedMove(elapsedMs);
    regenerateLife(elapsedMs);
}

void NPC::update()
{
    applyPlayerSideProtection(*this);
    refreshPresence();
    const std::uint64_t elapsedMs = frameDelta();
    if (defeatRewardGranted && Life > 0 && actionKind != NPCActionKind::Death)
        defeatRewardGranted = false;
    regenerateOutOfCombat(elapsedMs);
    if (!isPresent) {
        updateAbsent(*this, elapsedMs);
        return;
    }
    if (!updateTimersBeforeActions(*this, elapsedMs))
        return;
    if (mayWalkToDestination(*this))
        updateDestinationWalk();
    if (NPCStatusClocks::tickPoison(*this, elapsedMs))
        return;
    advanceStatusesAndMoves(elapsedMs);
    catchUpWithPlayer();
    if (!updateWorldActions(*this, elapsedMs))
        return;
    NPCUpdateSteps::placeScreenRectangle(*this);
    checkScriptWaitIfRunning(*this);
    NPCUpdateSteps::easeLifeBar(*this, elapsedMs);
}

bool NPC::updateOverlaySpecialAction(std::uint64_t elapsedMs)
{
    if (!overlayActive)
        return false;
    const std::uint64_t serial = actionController->changeCounter();
    bool suspended = overlayInterrupted;
    if (serial != overlayActionSerial) {
        overlayActionSerial = serial;
        overlayInterrupted = true;
        // An action the overlay waits for plays out first; any other ends it.
        const bool waits = (actionKind >= NPCActionKind::Jump && actionKind <= NPCActionKind::Seated)
                           || actionKind == NPCActionKind::FightJump || actionKind == NPCActionKind::SpecialAttack;
        if (!waits)
            endOverlaySpecialAction();
        suspended = waits;
    } else if (!overlayInterrupted) {
        holdActionTiming(*this, elapsedMs);
        if (overlayElapsed < overlayDuration && elapsedMs < overlayDuration - overlayElapsed)
            overlayElapsed += elapsedMs;
        else
            endOverlaySpecialAction();
    }
    if (suspended) {
        const std::uint64_t now = time();
        const std::uint64_t played = now >= actionStartTime ? now - actionStartTime : 0;
        const std::uint64_t length = GameElement::actionDuration;
        if (length == 0 || played >= length)
            endOverlaySpecialAction();
    }
    checkScriptWaitIfRunning(*this);
    return true;
}

void NPC::endOverlaySpecialAction()
{
    overlayElapsed = overlayDuration;
    overlayActive = false;
    direction = overlaySavedDir;
    if (auto* player = dynamic_cast<Player*>(this))
        player->resetRecoveryTimers(time());
}
