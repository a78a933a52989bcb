// The player thrown into Hurt, the guard that keeps it off a trap about to
// run, and its single death sequence.
#include "player/core/Player.h"

#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "npc/core/NPCKinds.h"
#include "player/combat/PlayerShield.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <utility>

namespace {

bool isPlayerWalkOrRun(std::int32_t kind)
{
    return kind == NPCActionKind::Walk || kind == NPCActionKind::Run || kind == NPCActionKind::FightWalk ||
           kind == NPCActionKind::FightRun;
}

bool isPlayerJump(std::int32_t kind)
{
    return kind == NPCActionKind::Jump || kind == NPCActionKind::FightJump;
}

bool activeTrapUnder(const Player& player)
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->map() && world->map()->hasActiveTrapAt(player.tile());
}

// Remembered so that the walk resumes after the Hurt action.
void recordInterruptedMove(Player& player)
{
    // Has to run before the Hurt action is requested and the player is turned, as both would
    // overwrite the values copied here. The caller must have checked that actionController is set.
    player.interruptedMoveKind = player.actionKind;
    player.interruptedMoveDir = player.direction;
    player.interruptedMoveTime = player.time();
    player.interruptedStepState = player.stepState;
    const std::optional<TileCoord> destination = player.actionController->destination();
    player.interruptedHasReservedTile = destination.has_value();
    // Without a destination a default tile is stored, so the flag above must be tested before this
    // tile is used.
    player.interruptedReservedTile = destination.value_or(TileCoord{});
    player.interruptedMoveActive = true;
}

void vanishUnlessFinishing(const std::shared_ptr<Effect>& effect)
{
    if (!effect || effect->Vanishing)
        return;
    // Set before beginVanish, so that a call coming back here for the same effect stops at the
    // test above.
    effect->Vanishing = true;
    effect->beginVanish(effect->tile());
}

}  // namespace

// Jump phase 1 refuses Hurt outright, and phase 2 refuses it only over an active trap. A walk or
// run refuses it only while stepState is 0 over an active trap. Any other action lets it through.
bool Player::canEnterHurt()
{
    if (isPlayerJump(actionKind)) {
        if (jumpPhase == 1)
            return false;
        return jumpPhase != 2 || !activeTrapUnder(*this);
    }
    if (isPlayerWalkOrRun(actionKind))
        return stepState != 0 || !activeTrapUnder(*this);
    return true;
}

void Player::hurt(TileCoord source)
{
    // A player already in Hurt is not hurt again, so repeated blows neither restart the action nor
    // overwrite the remembered move.
    if (Invincible >= 1 || isPlayerSideInvincible() || actionKind == NPCActionKind::Hurt || !actionController ||
        !canPerformAction(NPCActionKind::Hurt) || !canEnterHurt() || immobilized || petrified)
        return;
    followElement.reset();
    // Only walks and runs are remembered; a jump cut short is not. This comes before the turn
    // toward the source, so the old direction is the one kept.
    if (isPlayerWalkOrRun(actionKind))
        recordInterruptedMove(*this);
    direction = directionBetweenTiles(tile(), source);
    actionController->request(NPCActionKind::Hurt, false);
}

void Player::die()
{
    if (dying || isHidden() || isInDeathAction() || !canPerformAction(NPCActionKind::Death))
        return;
    // Ending the shield, the protections or the death magic may lead back into this method before
    // the Death action has begun; the flag stops that second run. Once Death is running,
    // isInDeathAction does the same job, so the flag can be dropped at the end.
    dying = true;
    // The death may release the last owner of the player.
    [[maybe_unused]] const std::shared_ptr<Element> self = weak_from_this().lock();
    cancelPendingTrapCheck();
    if (!DeathScript.empty())
        flags |= NPCFlags::DeathScriptPending;
    if (shieldCount > 0)
        endShield(*this);
    // The list is emptied before the loop, so an effect that changes protectionEffects while
    // vanishing cannot disturb the iteration.
    for (const std::weak_ptr<Effect>& entry : std::exchange(protectionEffects, {}))
        vanishUnlessFinishing(entry.lock());
    const std::shared_ptr<NPCActionBase> current = actionController ? actionController->current() : nullptr;
    // The death magic is cast only if the current action gives way to Death, and before the
    // request, while the player is still in its old action.
    if (!current || current->canSwitchTo(NPCActionKind::Death))
        castDeathMagic();
    if (actionController)
        actionController->request(NPCActionKind::Death, false);
    // Asked again because the request may not have led to Death; the effects stay attached in that
    // case.
    if (isInDeathAction())
        detachAllEffects();
    dying = false;
}
