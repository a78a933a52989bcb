// The player's movement requests: walk, run, jump and sit, with their thew
// costs, and the path move that plans, re-plans and starts them.

#include "player/core/Player.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "platform/config/Config.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint64_t kReplanGate = 200;
constexpr std::int32_t kPathSearchLimit = 16384;
constexpr const char* kMoveThewNotice = "体力不足!";

void showMoveNotice()
{
    if (LiveWorld* world = LiveWorld::current())
        world->showMessage(kMoveThewNotice);
}

}  // namespace

// ---- The character slots ----

void Player::walkTo(TileCoord target)
{
    requestWalk(target);
}

void Player::runTo(TileCoord target, bool scriptedRequest)
{
    requestRun(target, scriptedRequest);
}

void Player::jumpTo(TileCoord target, bool scriptedRequest)
{
    requestJump(target, scriptedRequest);
}

void Player::sit()
{
    requestSit();
}

// ---- Requests ----

bool Player::requestWalk(TileCoord target)
{
    if (!canPerformAction(NPCActionKind::Walk) || immobilized || petrified)
        return false;
    // Tried before planning, so a target already in reach is acted on without another step.
    if (tryInteractWithTarget())
        return true;
    return pathMoveToTile(target, false, false, false, false);
}

bool Player::requestRun(TileCoord target, bool scriptedRequest)
{
    // A disabled run counts as handled although nothing moves; runToQueued answers false in the
    // same case.
    if (isRunDisabled())
        return true;
    if (!canPerformAction(NPCActionKind::Run) || immobilized || petrified)
        return false;
    if (tryInteractWithTarget())
        return true;
    return pathMoveToTile(target, true, false, scriptedRequest, false);
}

// Passes replan, which lets the new path join a move in progress and makes a recent path failure
// hold the request back.
bool Player::walkToQueued(TileCoord target)
{
    if (!canPerformAction(NPCActionKind::Walk))
        return false;
    if (tryInteractWithTarget())
        return true;
    return pathMoveToTile(target, false, true, false, false);
}

bool Player::runToQueued(TileCoord target)
{
    if (isRunDisabled() || !canPerformAction(NPCActionKind::Run))
        return false;
    if (tryInteractWithTarget())
        return true;
    return pathMoveToTile(target, true, true, false, false);
}

bool Player::autoMoveToTile(TileCoord target, bool replan)
{
    if (!canPerformAction(NPCActionKind::Walk) || immobilized || petrified)
        return false;
    if (tryInteractWithTarget())
        return true;
    // Running is only a wish here; pathMoveToTile lowers it to a walk when the thew does not last
    // for the path.
    const bool run = !isRunDisabled() && canPerformAction(NPCActionKind::Run);
    return pathMoveToTile(target, run, replan, false, true);
}

// Tells the path search how far from the target it may stop, using the radii of the arrival tests.
// 0 means the path has to lead to the tile itself, and a negative radius counts as 0.
std::int32_t Player::interactionStopDistance()
{
    const std::shared_ptr<GameElement> target = targetRef.lock();
    if (pendingInteraction.mode == 0 || !target)
        return 0;
    switch (pendingInteraction.mode) {
    case NextAction::kUseObject:
        return 1;
    case NextAction::kTalk:
        if (const auto* character = dynamic_cast<const NPC*>(target.get()))
            return std::max(character->DialogRadius, 0);
        return 0;
    case NextAction::kAttack:
        return std::max(AttackRadius, 0);
    default:
        return 0;
    }
}

// ---- The path move ----

namespace {

// The new path of a move in progress: the tile being stepped into (or the
// current tile between steps), then the path found from there.
std::deque<TileCoord> searchFrom(const Map& map, TileCoord from, TileCoord target, std::int32_t stop,
                                 std::int32_t directions)
{
    if (stop > 0)
        return map.findPathLimited(from, target, stop, directions);
    return map.findPath(from, target, directions, kPathSearchLimit);
}

}  // namespace

// Plans a path and starts or redirects the move. A suitable move under way is handed to
// replanMove; otherwise the path is searched from the current tile, a run's thew is checked and
// paid, and startPathMove asks for the action. False means the requested move did not start.
bool Player::pathMoveToTile(TileCoord target, bool run, bool replan, bool scriptedRequest, bool automatic)
{
    std::int32_t wanted = run ? NPCActionKind::Run : NPCActionKind::Walk;
    const std::shared_ptr<NPCActionBase> current = actionController->current();
    if (current && current->kind() != wanted && !current->canSwitchTo(wanted))
        return false;
    const std::uint64_t now = time();
    // A replan waits after a failed path: a failure at 1000 refuses it at 1199 and allows it at
    // 1200. A failure time ahead of the clock does not hold it back.
    if (replan && now >= lastPathFailureTime && now - lastPathFailureTime < kReplanGate)
        return false;
    LiveWorld* world = LiveWorld::current();
    const Map* map = world ? world->map().get() : nullptr;
    if (!map)
        return false;
    const std::int32_t stop = interactionStopDistance();
    const std::int32_t directionCount = std::max(moveDirectionCount(), 0);

    const bool moving = isWalking() || isRunning();
    if (moving && (replan || actionController->isCurrentKind(wanted)) && !advancingStep)
        return replanMove(*map, target, stop, directionCount, scriptedRequest, automatic);

    std::deque<TileCoord> found = searchFrom(*map, tile(), target, stop, directionCount);
    if (found.empty() || (!replan && !map->isWalkable(found.front()))) {
        // A failed replan only notes the time and leaves the current move alone. A fresh move that
        // finds no path, or whose first tile is blocked, makes the player stand.
        if (found.empty() && replan)
            lastPathFailureTime = now;
        else
            stand();
        if (found.empty())
            sendPartnersToTile(target);
        return false;
    }
    if (automatic) {
        const std::int32_t thew = std::max(Thew, 0);
        // Half the thew is the number of tiles a run can last: Thew 9 gives 4, so a path of 4
        // tiles is run and one of 5 is walked.
        run = run && (runCostsNoThew() || static_cast<std::size_t>(thew / 2) >= found.size());
        if (pendingInteraction.mode != 0)
            pendingInteraction.run = run;
        // The pace may have dropped since the first test, so the current action is asked again
        // about the new kind.
        wanted = run ? NPCActionKind::Run : NPCActionKind::Walk;
        if (current && current->kind() != wanted && !current->canSwitchTo(wanted))
            return false;
    }
    // Charged after the path and action tests, so a run refused by them costs nothing. Thew 2 pays
    // and leaves 0; Thew 1 is refused with the notice.
    if (!scriptedRequest && run && !runCostsNoThew()) {
        if (Thew < 2) {
            showMoveNotice();
            stand();
            return false;
        }
        Thew -= 2;
    }
    releaseStayingPartners();
    if (moving)
        clearReservedTileInOccupancy();
    path = std::move(found);
    automaticMove = automatic;
    direction = directionTo(path.front());
    return startPathMove(wanted, replan, scriptedRequest, automatic);
}

// Gives the move in progress a new path without restarting its action. When the search fails, the
// old path stays in use.
bool Player::replanMove(const Map& map, TileCoord target, std::int32_t stop, std::int32_t directionCount,
                        bool scriptedRequest, bool automatic)
{
    // Mid-step the tile being entered leads the path; between steps the
    // current tile does, so the walk's pop at the end of the step stays right.
    const bool midStep = stepState == 1 && !path.empty();
    const TileCoord stepTile = midStep ? path.front() : tile();
    std::deque<TileCoord> found = searchFrom(map, stepTile, target, stop, directionCount);
    if (found.empty()) {
        // An empty result is no failure when the step's tile is the target or lies within the stop
        // distance: with stop 1 and that tile one step from the target, the move simply ends
        // there.
        const bool keepStep = (stop > 0 && tileStepDistance(stepTile, target) <= stop) || stepTile == target;
        if (!keepStep) {
            lastPathFailureTime = time();
            sendPartnersToTile(target);
            return false;
        }
    }
    releaseStayingPartners();
    // The path begins with the step's tile and skips direct repeats: from A, a result of A, B, C
    // gives A, B, C and not A, A, B, C.
    std::deque<TileCoord> next{stepTile};
    for (const TileCoord& t : found) {
        if (next.back() != t)
            next.push_back(t);
    }
    path = std::move(next);
    if (actionController->current())
        actionController->current()->scripted = scriptedRequest;
    automaticMove = automatic;
    return true;
}

bool Player::startPathMove(std::int32_t wanted, bool replan, bool scriptedRequest, bool automatic)
{
    // An action that already has the wanted kind is kept. A replan continues it on the new path, a
    // run is requested anew, and a walk goes on with the path stored before this call.
    if (actionController->isCurrentKind(wanted)) {
        const std::shared_ptr<NPCActionBase> current = actionController->current();
        current->scripted = scriptedRequest;
        if (replan) {
            current->continuePath();
            return true;
        }
        if (wanted == NPCActionKind::Run)
            actionController->request(NPCActionKind::Run, scriptedRequest);
        return true;
    }
    if (wanted == NPCActionKind::Run) {
        actionController->request(NPCActionKind::Run, scriptedRequest);
        return true;
    }
    // The recovery timers are reset when the walk follows something other than walking or idling,
    // except on a replan that is not automatic.
    if (!(replan && !automatic) && !isWalking() && !isIdleOrForcedMoving())
        resetRecoveryTimers(0);
    actionController->request(NPCActionKind::Walk, scriptedRequest);
    return true;
}

// ---- Jump and sit ----

bool Player::requestJump(TileCoord target, bool scriptedRequest)
{
    const std::shared_ptr<NPCActionBase> current = actionController->current();
    if ((current && current->kind() != NPCActionKind::Jump && !current->canSwitchTo(NPCActionKind::Jump))
        || isJumpDisabled() || !canPerformAction(NPCActionKind::Jump) || immobilized || petrified)
        return false;
    LiveWorld* world = LiveWorld::current();
    const bool cheat = world && world->isCheatInvincible();
    // A jump costs 10 thew: 9 is refused and 10 leaves 0. Scripted jumps and the cheat are neither
    // tested nor charged.
    if (!scriptedRequest && !cheat && Thew <= 9) {
        showMoveNotice();
        return false;
    }
    const std::int32_t count = jumpDirectionCount();
    if (count <= 0)
        return false;
    const std::int32_t d = directionBetweenTiles(tile(), target);
    if (!spriteCanFace(d, count))
        return false;
    const Map* map = world ? world->map().get() : nullptr;
    if (!map)
        return false;
    // Taken after the last test that can refuse, so a refused jump costs nothing.
    if (!scriptedRequest && !cheat)
        Thew -= 10;
    clearReservedTileInOccupancy();
    // The landing can differ from the tile asked for, so both the path and the direction are set
    // from the landing.
    const TileCoord landing = map->findJumpLanding(tile(), target, JumpRadius);
    path.assign(1, landing);
    direction = directionTo(landing);
    actionController->request(NPCActionKind::Jump, scriptedRequest);
    return true;
}

bool Player::requestSit()
{
    if (!isWalking() && !isRunning()) {
        // Named as NPC::sit because Player::sit calls requestSit, and a plain call would recurse
        // without end.
        NPC::sit();
        return true;
    }
    if (!canPerformAction(NPCActionKind::Sit) || immobilized || petrified)
        return false;
    // A moving player gets the sit queued instead of sitting at once; what was queued earlier is
    // cancelled before the new record goes in.
    cancelNextAction(false, false);
    auto record = std::make_shared<NextAction>();
    record->kind = NPCActionKind::Sit;
    record->tile = tile();
    return queueNextAction(record);
}
