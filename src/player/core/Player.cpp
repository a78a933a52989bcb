#include "player/core/Player.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"

Player::Player()
{
    name = "player";
    setPriority(kPriority);
    // Clicks pass through the player to the world under it.
    enabled = 0;
    inputEnabled = 0;
    hitTestable = 0;
    Kind = NPCKind::Player;
}

void Player::drawSeeThrough(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset)
{
    drawTranslucent(viewTile, viewPixel, colourMode, viewOffset);
}

// ---- The overridden character slots ----

std::int32_t Player::evade() { return applyEvadeBuff(effective.Evade); }
std::int32_t Player::defend() { return applyDefendModifiers(effective.Defend); }
std::int32_t Player::defend2() { return effective.Defend2; }
std::int32_t Player::defend3() { return effective.Defend3; }
std::int32_t Player::attack() { return applyAttackModifiers(effective.Attack); }
std::int32_t Player::attack2() { return effective.Attack2; }
std::int32_t Player::attack3() { return effective.Attack3; }
std::int32_t Player::lifeMax() { return effective.LifeMax; }
std::int32_t Player::manaMax() { return effective.ManaMax; }
std::int32_t Player::thewMax() { return effective.ThewMax; }

void Player::stand()
{
    // Coming to rest from anything but a walk starts the recovery afresh,
    // so a run or a fight does not pay out recovery it never waited for.
    if (!isWalking() && !isIdleOrForcedMoving())
        resetRecoveryTimers(0);
    actionController->request(NPCActionKind::Stand, false);
}

void Player::onDeath()
{
    die();
}

void Player::tickTargetTimer(std::uint64_t elapsedMs)
{
    NPC::tickTargetTimer(elapsedMs);
}
