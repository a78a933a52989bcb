// The attack-when-in-reach step and the two back-off moves that end in it:
// a character that cannot or need not step away attacks when it can.
#include "actors/actions/NPCActionKind.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>

namespace {

bool inAttackAction(const NPC& npc)
{
    return npc.actionController && NPCActionKind::isAttackKind(npc.actionController->currentKind());
}

}  // namespace

bool NPC::attackIfInReach(TileCoord target, const std::shared_ptr<GameElement>& targetElement)
{
    if (!targetElement) {
        stand();
        return isIdleOrForcedMoving();
    }
    if (!canAttackTile(target)) {
        stand();
        return inAttackAction(*this);
    }
    // A character with an idle pause stands it out before each attack.
    if (Idle > 0 && idleCounter < Idle) {
        stand();
        return true;
    }
    idleCounter = 0;
    if (std::optional<AttackOption> option = chooseAttackMagic(target))
        setActionPlan(targetElement, *option, target);
    attackTile(target, targetElement, false);
    if (!inAttackAction(*this)) {
        actionPlan.reset();
        return false;
    }
    return true;
}

bool NPC::walkToElement(TileCoord target, const std::shared_ptr<GameElement>& element, std::int32_t distance)
{
    if (!canPerformAction(NPCActionKind::Walk) && !canPerformAction(NPCActionKind::FightWalk))
        return false;
    if (immobilized || petrified)
        return false;
    if (std::optional<TileCoord> away = retreatTile(target, distance)) {
        if (walkShortStepPath(*away))
            return true;
    }
    return attackIfInReach(target, element);
}

bool NPC::approachElement(TileCoord target, const std::shared_ptr<GameElement>& element, std::int32_t distance)
{
    // Despite the name, it only ever steps away from the target.
    if (std::optional<TileCoord> away = retreatTile(target, distance)) {
        if (moveAlongPath(*away, 0, false) == 0)
            return true;
    }
    return attackIfInReach(target, element);
}

bool NPC::castLifeLowMagic()
{
    if (!lifeLowMagic || !lifeLowMagic->loaded || !isLifeLow() || !canPerformAction(NPCActionKind::Magic))
        return false;
    if (!canAffordMagic(lifeLowMagic, false))
        return false;
    const TileCoord ahead = neighborTile(tile(), direction);
    setPendingMagic(lifeLowMagic, ahead, std::clamp(AttackLevel, 1, 10), {}, -1);
    castMagic(ahead, {}, false);
    return actionController && actionController->isCurrentKind(NPCActionKind::Magic);
}
