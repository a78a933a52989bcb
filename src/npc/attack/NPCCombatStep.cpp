// One think of a character carrying out its attack plan: step back from a
// target that is too close, walk to the planned stand tile, or attack,
// waiting out the idle pause between attacks.
#include "actors/actions/NPCActionKind.h"
#include "npc/ai/SightMemo.h"
#include "npc/core/NPC.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>

namespace {

std::int64_t stepChaseRange(const NPC& npc)
{
    return 2 * static_cast<std::int64_t>(npc.VisionRadius);
}

void stopIfWalking(NPC& npc)
{
    if (npc.actionController && NPCActionKind::isPathMoveKind(npc.actionController->currentKind()))
        npc.stand();
}

// Moving on keeps the fight only while the path stays in chase range.
bool keepMovingInRange(NPC& npc, TileCoord target)
{
    if (npc.isPathWithinChaseRange(target))
        return true;
    npc.actionPlan.reset();
    stopIfWalking(npc);
    return false;
}

}  // namespace

bool NPC::combatStep()
{
    // The step and the attack target look at the target's tile in turn.
    const SharedSightMemoScope looks;
    const std::shared_ptr<GameElement> target = actionPlan.target.lock();
    if (!actionPlan.active || !target || !isTargetAlive(target) || !canSeeTile(target->tile())) {
        actionPlan.reset();
        return false;
    }
    setAttackTarget(target);
    const TileCoord targetTile = target->tile();
    const TileCoord own = tile();
    if (tileStepDistance(own, targetTile) > stepChaseRange(*this)) {
        actionPlan.reset();
        stopIfWalking(*this);
        return false;
    }
    const AttackOption option = actionPlan.option;
    std::int32_t reach = attackOptionReach(option);
    if (usesNativeAttackRule())
        reach = attackOptions.empty() ? AttackRadius : attackReach();
    const bool canHit = canHitFrom(option, own, targetTile, std::clamp(AttackLevel, 1, 10));

    if (isTooCloseFor(option, own, targetTile)) {
        actionPlan.kind = 1;
        const bool acted = usesPathFinder() ? approachElement(targetTile, target, reach)
                                            : walkToElement(targetTile, target, reach);
        if (acted)
            return keepMovingInRange(*this, targetTile);
        if (!canHit) {
            actionPlan.reset();
            return false;
        }
    } else if (!canHit) {
        if (actionPlan.standTileCannotHit && own == actionPlan.standTile) {
            actionPlan.reset();
            return false;
        }
        actionPlan.kind = 1;
        const TileCoord stand = actionPlan.standTile;
        if (tileStepDistance(stand, targetTile) > stepChaseRange(*this)) {
            actionPlan.reset();
            stopIfWalking(*this);
            return false;
        }
        const std::int32_t stop = actionPlan.standTileIsLineAim ? 0 : reach;
        const std::int32_t result = usesPathFinder() ? walkAlongPath(stand, stop) : walkToWithin(stand, stop, true);
        if (result != 0) {
            actionPlan.reset();
            return false;
        }
        return keepMovingInRange(*this, targetTile);
    } else {
        actionPlan.kind = 2;
    }
    if (Idle > 0 && idleCounter < Idle) {
        stand();
        return true;
    }
    idleCounter = 0;
    attackTile(targetTile, target, false);
    if (actionController && NPCActionKind::isAttackKind(actionController->currentKind()))
        return true;
    actionPlan.reset();
    return false;
}
