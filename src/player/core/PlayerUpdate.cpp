// The player's frame. The order of the steps is fixed: later steps see what
// earlier ones did, and several end the frame early (a death script waiting
// to run, a lethal poison tick, an overlay special action, an interaction
// that acted). The clocks of the status effects are the character's own,
// shared with every other character's frame.
#include "player/core/Player.h"

#include "effects/Effect.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "npc/update/NPCStatusClocks.h"
#include "player/inventory/GoodsManager.h"
#include "world/LiveWorld.h"

#include <utility>

namespace {

// The character's state bits in the flags word: they outlive the frame's
// reading of the word, which only consumes one-shot event bits.
constexpr std::uint32_t kDeathStateBits = NPCFlags::DeathFinished | NPCFlags::DeathScriptPending;

void endShieldEffect(const std::shared_ptr<Effect>& effect)
{
    if (!effect || effect->Vanishing)
        return;
    effect->Vanishing = true;
    effect->beginVanish(effect->tile());
}

}  // namespace

void Player::update()
{
    if (isPlayerSideInvincible()) {
        clearStatusEffects();
        disableMoveRemaining = 0;
        disableSkillRemaining = 0;
    }
    const std::uint64_t elapsedMs = frameDelta();
    LiveWorld* world = LiveWorld::current();
    if (world && world->magicManager())
        world->magicManager()->tickCooldowns(elapsedMs);
    // The inventory's goods cooldowns fall with the same frame delta.
    if (world && world->goodsManager())
        world->goodsManager()->tickCooldowns(elapsedMs);

    const std::uint32_t taken = takeFlags();
    flags |= taken & kDeathStateBits;
    // Nothing else happens until the game manager has run the death script.
    if ((taken & NPCFlags::DeathScriptPending) != 0)
        return;

    updateShield(elapsedMs);
    if (NPCStatusClocks::tickPoison(*this, elapsedMs))
        return;
    if (updateOverlaySpecialAction(elapsedMs))
        return;
    advanceStatusesAndMoves(elapsedMs);
    runTouchScriptsAtTile();
    updateControlledNpc();
    if (!updateNextAction())
        return;
    checkScriptWaitEnd();
}

// The shield's time is counted by moving its start along with the frames:
// a clock held back by a stopping state falls behind the start, and that
// counts as no time passed rather than as a wrapped-around eternity.
void Player::updateShield(std::uint64_t elapsedMs)
{
    const std::shared_ptr<Effect> effect = shieldEffect.lock();
    if (shieldCount < 1) {
        endShieldEffect(effect);
        shieldEffect.reset();
        return;
    }
    const std::uint64_t now = time();
    const std::uint64_t elapsed = now >= shieldStartTime ? now - shieldStartTime : 0;
    if (elapsed < shieldDuration) {
        shieldStartTime += elapsedMs;
        shieldDuration = shieldDuration > elapsedMs ? shieldDuration - elapsedMs : 0;
        return;
    }
    shieldCount = 0;
    if (effect) {
        if (LiveWorld* world = LiveWorld::current(); world && world->magicManager())
            world->magicManager()->gainEffectExperience(*effect);
    }
    endShieldEffect(effect);
    shieldEffect.reset();
}

// Controlling a character, the player only passes its queued command on.
// Otherwise an idle player first finishes a pending interaction (arrive or
// approach), then performs what was queued. False when an interaction
// acted, which ends the frame.
bool Player::updateNextAction()
{
    const bool idle = isIdleOrForcedMoving();
    if (controlledNpc()) {
        if (idle && nextAction)
            commandControlledNpc(std::exchange(nextAction, nullptr));
        return true;
    }
    if (!nextAction) {
        const bool interactionPending =
            pendingInteraction.mode != 0 && (pendingInteraction.cancellable || pendingInteraction.mode == NextAction::kTalk);
        return !(idle && interactionPending && (tryInteractWithTarget() || approachInteractionTarget()));
    }
    if (idle)
        performNextAction(std::exchange(nextAction, nullptr));
    return true;
}
