// The path walks that answer a move result (0 moving, 1 arrived, 2 failed)
// and the goal walks built on them. A walk asked again while it runs
// replaces the path in place: in the first half of a step the action
// restarts the step toward the new front, in the second half the character
// stands and starts afresh from its new tile.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionKind.h"
#include "npc/movement/MoveDirections.h"
#include "npc/movement/MovementSupport.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdint>

using MovementSupport::isMoving;
using MovementSupport::liveMap;

namespace {

// The path to within `stop` tiles of the target, or an approach to the
// nearest reachable tile there; empty without a map.
std::deque<TileCoord> limitedPath(const NPC& npc, TileCoord target, std::int32_t stop)
{
    const Map* map = liveMap();
    if (!map)
        return {};
    return map->findPathLimited(npc.tile(), target, stop, MovementSupport::searchDirectionCount(npc));
}

// One step straight toward the target when the sprite allows the direction
// and the neighbour can be stepped on.
bool directStep(NPC& npc, TileCoord target)
{
    npc.direction = npc.directionTo(target);
    const Map* map = liveMap();
    if (!map || !MoveDirections::isDirectionAllowed(npc.direction, npc.moveDirectionCount()) || !map->canStep(npc.tile(), npc.direction))
        return false;
    npc.path.assign(1, neighborTile(npc.tile(), npc.direction));
    npc.actionController->request(NPCActionKind::Walk, false);
    return true;
}

bool mayStartWalk(const NPC& npc)
{
    return (npc.canPerformAction(NPCActionKind::Walk) || npc.canPerformAction(NPCActionKind::FightWalk)) && !npc.immobilized && !npc.petrified;
}

// Partners keep the game's follow distance; everyone else walks up to the
// tile next to the goal.
std::int32_t goalDistance(const NPC& npc)
{
    if (npc.Kind != 3)
        return 1;
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() ? world->global()->partnerFollowRadius() : 1;
}

// A walk along a step path of at most `steps` steps toward `target`; false
// without a map or a path.
bool walkStepPath(NPC& npc, TileCoord target, std::int32_t steps)
{
    const Map* map = liveMap();
    if (!map)
        return false;
    std::deque<TileCoord> planned =
        map->findStepPath(npc.tile(), target, steps, MovementSupport::searchDirectionCount(npc));
    if (planned.empty())
        return false;
    MovementSupport::startPath(npc, std::move(planned), NPCActionKind::Walk, false);
    return true;
}

// A path walk (or run) to the goal distance; a walker without a path
// finder that found no path steps straight toward it instead.
void goToTileAlongPath(NPC& npc, TileCoord target, bool run)
{
    const std::int32_t distance = goalDistance(npc);
    const std::int32_t result = run ? npc.runAlongPath(target, distance) : npc.walkAlongPath(target, distance);
    if (result != MoveDirections::kFailed)
        return;
    if (npc.pathFinderMode() == 0)
        npc.walkToWithin(target, distance, false);
}

}  // namespace

std::int32_t NPC::moveAlongPath(TileCoord target, std::int32_t stopDistance, bool run)
{
    const std::int32_t kind = run ? NPCActionKind::Run : NPCActionKind::Walk;
    if (!canPerformAction(kind))
        return MoveDirections::kFailed;
    bool resume = false;
    bool kept = false;
    if (actionController->isCurrentKind(kind)) {
        if (stepState == 0 && !advancingStep) {
            // The Stand of the first request may only end an interrupted
            // move; the second one stops the movement itself.
            stand();
            if (isMoving(*this))
                stand();
        } else {
            resume = stepState == 1 && !advancingStep;
            kept = true;
        }
    } else if (isMoving(*this)) {
        stand();  // a walk turning into a run starts afresh
    }
    if (tileStepDistance(tile(), target) <= stopDistance) {
        if (isMoving(*this))
            stand();
        return MoveDirections::kArrived;
    }
    if (isPathFailureGated())
        return MoveDirections::kFailed;
    std::deque<TileCoord> planned = limitedPath(*this, target, stopDistance);
    if (planned.empty()) {
        notePathFailure();
        return MoveDirections::kFailed;
    }
    if (resume)
        clearReservedTileInOccupancy();
    path = std::move(planned);
    direction = directionTo(path.front());
    if (!kept)
        actionController->request(kind, false);
    else if (resume)
        actionController->current()->continuePath();
    return MoveDirections::kMoving;
}

std::int32_t NPC::walkAlongPath(TileCoord target, std::int32_t stopDistance)
{
    return moveAlongPath(target, stopDistance, false);
}

std::int32_t NPC::runAlongPath(TileCoord target, std::int32_t stopDistance)
{
    return moveAlongPath(target, stopDistance, true);
}

std::int32_t NPC::stepToward(TileCoord target, std::int32_t stopDistance, bool run, bool fallback)
{
    auto along = [&] { return run ? runAlongPath(target, stopDistance) : walkAlongPath(target, stopDistance); };
    // Path type 0 characters may still take one direct step.
    auto fallbackStep = [&] {
        if (pathFinderMode() != 0)
            return MoveDirections::kFailed;
        return walkToTileAvoiding(target, stopDistance, false) ? MoveDirections::kMoving : MoveDirections::kFailed;
    };
    if (isMoving(*this) && NPCActionKind::isRunKind(actionKind) == run) {
        if (stepState == 0 && !advancingStep) {
            stand();
            return along();
        }
        if (tileStepDistance(tile(), target) <= stopDistance) {
            stand();
            return MoveDirections::kArrived;
        }
        if (isPathFailureGated())
            return MoveDirections::kFailed;
        std::deque<TileCoord> planned = limitedPath(*this, target, stopDistance);
        if (planned.empty()) {
            notePathFailure();
            if (fallback)
                return fallbackStep();
            stand();
            return MoveDirections::kFailed;
        }
        const bool resume = stepState == 1 && !advancingStep;
        if (resume)
            clearReservedTileInOccupancy();
        path = std::move(planned);
        direction = directionTo(path.front());
        if (resume && actionController->current())
            actionController->current()->continuePath();
        return MoveDirections::kMoving;
    }
    const bool otherMovement = isMoving(*this);
    if (otherMovement)
        stand();
    const std::int32_t result = along();
    if (result != MoveDirections::kFailed)
        return result;
    if (fallback)
        return fallbackStep();
    if (!otherMovement)
        stand();
    return MoveDirections::kFailed;
}

std::int32_t NPC::walkToWithin(TileCoord target, std::int32_t distance, bool useStepPath)
{
    if (!mayStartWalk(*this))
        return MoveDirections::kFailed;
    const std::int64_t steps = tileStepDistance(tile(), target);
    if (steps <= distance) {
        if (isMoving(*this))
            stand();
        return MoveDirections::kArrived;
    }
    if (isPathFailureGated())
        return MoveDirections::kFailed;
    if (useStepPath) {
        const Map* map = liveMap();
        const auto maxSteps = static_cast<std::int32_t>(std::min<std::int64_t>(steps - distance, 5));
        std::deque<TileCoord> planned =
            map ? map->findStepPath(tile(), target, maxSteps, MovementSupport::searchDirectionCount(*this))
                : std::deque<TileCoord>{};
        if (!planned.empty()) {
            MovementSupport::startPath(*this, std::move(planned), NPCActionKind::Walk, false);
            return MoveDirections::kMoving;
        }
    } else if (directStep(*this, target)) {
        return MoveDirections::kMoving;
    } else {
        stand();
    }
    notePathFailure();
    return MoveDirections::kFailed;
}

bool NPC::walkToTileAvoiding(TileCoord target, std::int32_t steps, bool useStepPath)
{
    if (!mayStartWalk(*this))
        return false;
    if (!useStepPath) {
        if (directStep(*this, target))
            return true;
        stand();
        return false;
    }
    return walkStepPath(*this, target, steps);
}

bool NPC::walkShortStepPath(TileCoord target)
{
    return walkStepPath(*this, target, std::min(tileStepDistance(tile(), target), 5));
}

void NPC::goToTile(TileCoord target)
{
    goToTileAlongPath(*this, target, false);
}

void NPC::runToTile(TileCoord target)
{
    goToTileAlongPath(*this, target, true);
}

void NPC::stepTowardWalking(TileCoord target)
{
    stepToward(target, goalDistance(*this), false, true);
}

void NPC::stepTowardRunning(TileCoord target)
{
    stepToward(target, goalDistance(*this), true, true);
}

void NPC::goToTileDirect(TileCoord target)
{
    std::int32_t result = walkAlongPath(target, 1);
    if (result == MoveDirections::kArrived)
        return;
    if (result == MoveDirections::kFailed) {
        if (pathFinderMode() != 0)
            return;
        result = walkToWithin(target, 1, false);
        if (result != MoveDirections::kMoving)
            return;
    }
    // A path that strays far from the goal drops the plan that chose it.
    if (isPathWithinChaseRange(target))
        return;
    actionPlan.reset();
    if (isMoving(*this))
        stand();
}

void NPC::stepTowardClearingPath(TileCoord target)
{
    if (stepToward(target, 1, false, true) != MoveDirections::kMoving) {
        path.clear();
        return;
    }
    if (isPathWithinChaseRange(target))
        return;
    actionPlan.reset();
    if (isMoving(*this))
        stand();
    path.clear();
}
