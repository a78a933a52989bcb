// The requests that start a walk, run, jump, sit or special action: each
// decides whether the action may start, plans the path a movement needs,
// stores it with the facing direction and then asks the action controller.
// A request repeated while the character already walks re-plans from the
// tile being entered instead of restarting the step.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionKind.h"
#include "npc/movement/MoveDirections.h"
#include "npc/movement/MovementSupport.h"

#include <cstdint>

using MovementSupport::isMoving;
using MovementSupport::liveMap;

namespace {

// The walk (kinds 2 and 21) or the run (3 and 22) toward `target`.
void requestPathMove(NPC& npc, TileCoord target, std::int32_t kind, std::int32_t fightKind, bool scripted)
{
    if (!npc.canPerformAction(kind) && !npc.canPerformAction(fightKind))
        return;
    if (npc.immobilized || npc.petrified)
        return;
    const bool same = npc.actionController->isCurrentKind(kind);
    const std::shared_ptr<NPCActionBase>& running = npc.actionController->current();
    if (!same && running) {
        if (!running->canSwitchTo(kind) || npc.isPathFailureGated())
            return;
    } else {
        if (npc.isPathFailureGated())
            return;
        // Mid-step the running action keeps the step it is taking.
        if (same && !npc.advancingStep) {
            npc.replanWhileMoving(target);
            return;
        }
    }
    std::deque<TileCoord> planned = npc.planPathFromHere(target, 5, false);
    if (planned.empty()) {
        npc.notePathFailure();
        return;
    }
    if (!npc.canEnterTile(planned.front())) {
        npc.notePathFailure();
        npc.stand();
        return;
    }
    if (isMoving(npc))
        npc.clearReservedTileInOccupancy();
    MovementSupport::startPath(npc, std::move(planned), kind, scripted);
}

}  // namespace

void NPC::walkTo(TileCoord target)
{
    requestPathMove(*this, target, NPCActionKind::Walk, NPCActionKind::FightWalk, false);
}

void NPC::runTo(TileCoord target, bool scriptedRequest)
{
    requestPathMove(*this, target, NPCActionKind::Run, NPCActionKind::FightRun, scriptedRequest);
}

void NPC::replanWhileMoving(TileCoord target)
{
    // The tile being entered stays first, so the action's pop at the end of
    // the step removes the right tile.
    TileCoord start;
    if (stepState == 1) {
        if (path.empty())
            return;
        start = path.front();
    } else if (stepState == 0) {
        start = tile();
    } else {
        return;
    }
    // A path that already leads from the tile being entered to the target
    // is what a new search would give: scripts and the AI repeat the same
    // request every frame, and a full search each time costs as much as a
    // fresh walk. Blocked steps on the way are met by the walk itself.
    if (!path.empty() && path.front() == start && path.back() == target)
        return;
    std::deque<TileCoord> planned = planPath(start, target, 5, false);
    if (planned.empty() && !(start == target)) {
        notePathFailure();
        return;
    }
    planned.push_front(start);
    path = std::move(planned);
}

void NPC::jumpTo(TileCoord target, bool scriptedRequest)
{
    const std::shared_ptr<NPCActionBase>& current = actionController->current();
    if (current && !current->canSwitchTo(NPCActionKind::Jump))
        return;
    if (!canPerformAction(NPCActionKind::Jump) || immobilized || petrified)
        return;
    Map* map = liveMap();
    if (!map || !MoveDirections::isDirectionAllowed(directionTo(target), jumpDirectionCount()))
        return;
    clearReservedTileInOccupancy();
    const TileCoord landing = map->findJumpLanding(tile(), target, JumpRadius);
    path.assign(1, landing);
    direction = directionTo(landing);
    actionController->request(NPCActionKind::Jump, scriptedRequest);
}

void NPC::sit()
{
    if (canPerformAction(NPCActionKind::Sit) && !immobilized && !petrified)
        actionController->request(NPCActionKind::Sit, false);
}

void NPC::playSpecial()
{
    if (canPerformAction(NPCActionKind::Special) && !immobilized && !petrified)
        actionController->request(NPCActionKind::Special, false);
}

void NPC::stopIfMoving()
{
    if (isMoving(*this))
        stand();
}

bool NPC::consumeIdleWait()
{
    if (Idle > 0 && idleCounter < Idle)
        return false;
    idleCounter = 0;
    return true;
}

bool NPC::isCombatTarget(const std::shared_ptr<GameElement>& element) const
{
    if (!element)
        return false;
    return currentCombatTarget.lock() == element || lastCombatTarget.lock() == element;
}
