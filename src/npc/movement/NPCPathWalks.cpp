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

using namespace NPCActionKind;
using namespace MoveDirections;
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
    if (!map || !isDirectionAllowed(npc.direction, npc.moveDirectionCount()) || !map->canStep(npc.tile(), npc.direction))
        return false;
    npc.path.assign(1, neighborTile(npc.tile(), npc.direction));
    npc.actionController->request(Walk, false);
    return true;
}

bool mayStartWalk(const NPC& npc)
{
    return (npc.canPerformAction(Walk) || npc.canPerformAction(FightWalk)) && !npc.immobilized && !npc.petrified;
}

// Partners keep the game's follow distance; everyone else walks up to the
// tile next to the goal.
std::int32_t goalDistance(const NPC& npc)
{
    if (npc.Kind != 3)
        return 1;
    const GameManager* world = GameManager::getInstance();
    return world && world->global() ? world->global()->partnerFollowRadius() : 1;
}

}  // namespace

std::int32_t NPC::moveAlongPath(TileCoord target, std::int32_t stopDistance, bool run)
{
    const std::int32_t kind = run ? Run : Walk;
    if (!canPerformAction(kind))
        return kFailed;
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
        return kArrived;
    }
    if (isPathFailureGated())
        return kFailed;
    std::deque<TileCoord> planned = limitedPath(*this, target, stopDistance);
    if (planned.empty()) {
        notePathFailure();
        return kFailed;
    }
    if (resume)
        clearReservedTileInOccupancy();
    path = std::move(planned);
    direction = directionTo(path.front());
    if (!kept)
        actionController->request(kind, false);
    else if (resume)
        actionController->current()->continuePath();
    return kMoving;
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
            return kFailed;
        return walkToTileAvoiding(target, stopDistance, false) ? kMoving : kFailed;
    };
    if (isMoving(*this) && isRunKind(actionKind) == run) {
        if (stepState == 0 && !advancingStep) {
            stand();
            return along();
        }
        if (tileStepDistance(tile(), target) <= stopDistance) {
            stand();
            return kArrived;
        }
        if (isPathFailureGated())
            return kFailed;
        std::deque<TileCoord> planned = limitedPath(*this, target, stopDistance);
        if (planned.empty()) {
            notePathFailure();
            if (fallback)
                return fallbackStep();
            stand();
            return kFailed;
        }
        const bool resume = stepState == 1 && !advancingStep;
        if (resume)
            clearReservedTileInOccupancy();
        path = std::move(planned);
        direction = directionTo(path.front());
        if (resume && actionController->current())
            actionController->current()->continuePath();
        return kMoving;
    }
    const bool otherMovement = isMoving(*this);
    if (otherMovement)
        stand();
    const std::int32_t result = along();
    if (result != kFailed)
        return result;
    if (fallback)
        return fallbackStep();
    if (!otherMovement)
        stand();
    return kFailed;
}

std::int32_t NPC::walkToWithin(TileCoord target, std::int32_t distance, bool useStepPath)
{
    if (!mayStartWalk(*this))
        return kFailed;
    const std::int64_t steps = tileStepDistance(tile(), target);
    if (steps <= distance) {
        if (isMoving(*this))
            stand();
        return kArrived;
    }
    if (isPathFailureGated())
        return kFailed;
    if (useStepPath) {
        const Map* map = liveMap();
        const auto maxSteps = static_cast<std::int32_t>(std::min<std::int64_t>(steps - distance, 5));
        std::deque<TileCoord> planned =
            map ? map->findStepPath(tile(), target, maxSteps, MovementSupport::searchDirectionCount(*this))
                : std::deque<TileCoord>{};
        if (!planned.empty()) {
            MovementSupport::startPath(*this, std::move(planned), Walk, false);
            return kMoving;
        }
    } else if (directStep(*this, target)) {
        return kMoving;
    } else {
        stand();
    }
    notePathFailure();
    return kFailed;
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
    const Map* map = liveMap();
    if (!map)
        return false;
    std::deque<TileCoord> planned =
        map->findStepPath(tile(), target, steps, MovementSupport::searchDirectionCount(*this));
    if (planned.empty())
        return false;
    MovementSupport::startPath(*this, std::move(planned), Walk, false);
    return true;
}

bool NPC::walkShortStepPath(TileCoord target)
{
    const Map* map = liveMap();
    if (!map)
        return false;
    const std::int32_t steps = std::min(tileStepDistance(tile(), target), 5);
    std::deque<TileCoord> planned =
        map->findStepPath(tile(), target, steps, MovementSupport::searchDirectionCount(*this));
    if (planned.empty())
        return false;
    MovementSupport::startPath(*this, std::move(planned), Walk, false);
    return true;
}

void NPC::goToTile(TileCoord target)
{
    const std::int32_t distance = goalDistance(*this);
    if (walkAlongPath(target, distance) != kFailed)
        return;
    if (pathFinderMode() == 0)
        walkToWithin(target, distance, false);
}

void NPC::runToTile(TileCoord target)
{
    const std::int32_t distance = goalDistance(*this);
    if (runAlongPath(target, distance) != kFailed)
        return;
    if (pathFinderMode() == 0)
        walkToWithin(target, distance, false);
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
    if (result == kArrived)
        return;
    if (result == kFailed) {
        if (pathFinderMode() != 0)
            return;
        result = walkToWithin(target, 1, false);
        if (result != kMoving)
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
    if (stepToward(target, 1, false, true) != kMoving) {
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
