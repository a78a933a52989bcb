// Whom a struck character remembers: the caster of the effect becomes its
// combat target, seen or not. An attacker out of sight is remembered where
// its effect came from, so the AI goes looking there rather than at a
// place it could not know.
#include "npc/core/NPC.h"

#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "npc/core/NPCKinds.h"

void NPC::rememberAttacker(const std::shared_ptr<Effect>& effect)
{
    if (!effect || AI_TYPE == 2 || (blindRemaining > 0 && Kind != NPCKind::Player))
        return;
    const std::shared_ptr<GameElement> attacker = effect->User;
    if (!isLiveWorldNpc(attacker))
        return;
    lastCombatTarget = attacker;
    lastCombatTargetTime = time();
    lastHitDirection = {effect->directionVectorX, effect->directionVectorY};
    hasLastHitDirection = effect->directionVectorX != 0 || effect->directionVectorY != 0;
    if (canSeeTile(attacker->tile()))
        setAttackTarget(attacker);
    else
        trackUnseenAttacker(attacker, {effect->SrcX, effect->SrcY});
}

void NPC::trackUnseenAttacker(const std::shared_ptr<GameElement>& attacker, TileCoord sourceTile)
{
    if (!attacker || !isTargetAlive(attacker))
        return;
    const std::uint64_t now = time();
    fighting = true;
    fightingTimeLeft = 10000;
    currentCombatTarget = attacker;
    currentCombatTargetTime = now;
    if (canSeeTile(attacker->tile())) {
        setAttackTarget(attacker);
        return;
    }
    lastSeenTarget = attacker;
    lastSeenTime = now;
    lastSeenTile = sourceTile;
    hasLastSeen = true;
}
