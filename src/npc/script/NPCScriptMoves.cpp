// The moves a story script makes a character do and waits for: a walk or
// run to a tile that keeps trying around whatever blocks it for up to two
// seconds of game time, a jump, a special action, and the walk to a
// destination that does not wait.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/movement/MoveDirections.h"
#include "npc/occupancy/TileHolding.h"
#include "platform/log/Log.h"
#include "ui/element/Element.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <cinttypes>

namespace {

constexpr std::uint32_t kMoveWaitEnded = ElementFlags::kQuit | ElementFlags::kStartRefused;
// A move that makes no progress for this long gives up; each blocked wait
// lasts at most kBlockedStepMs of it.
constexpr std::uint64_t kBlockedLimitMs = 2000;
constexpr std::uint64_t kBlockedStepMs = 100;
constexpr std::int32_t kOverlaySpecialActionMode = 1;

bool isDyingOrHiddenMover(const NPC& npc)
{
    return npc.actionKind == NPCActionKind::Death || npc.actionKind == NPCActionKind::Hide;
}

std::uint64_t scriptMoveClock()
{
    LiveWorld* world = LiveWorld::current();
    return world ? world->worldElement().time() : 0;
}

// The fields a blocking move takes over; an outer move on the same
// character gets them back when the inner one ends.
struct SavedScriptMove {
    TileCoord target;
    bool active;
    std::uint64_t deadline;
    bool timed;
};

// One blocking move's loop and its bookkeeping.
class ScriptMove {
public:
    ScriptMove(NPC& npc, TileCoord target, bool run, std::uint64_t generation)
        : npc_(npc), target_(target), run_(run), generation_(generation)
    {
    }

    // Runs until the move stops; false when a cancellation ended it.
    bool run()
    {
        for (;;) {
            if (shouldStop())
                break;
            if (run_)
                npc_.runTo(target_, true);
            else
                npc_.walkTo(target_);
            const TileCoord before = npc_.tile();
            if (!step(before))
                break;
            if (npc_.scriptWaitGeneration != generation_)
                return false;
        }
        return npc_.scriptWaitGeneration == generation_;
    }

private:
    bool shouldStop()
    {
        return !npc_.scriptMoveActive || npc_.tile() == target_ || !npc_.isInWorld() || isDyingOrHiddenMover(npc_)
               || !npc_.isPresent || npc_.finishScriptMoveBesideTarget();
    }

    bool hasMoveAnimation() const
    {
        const auto& records = npc_.actionResources;
        const std::size_t plain = run_ ? ActionResourceIndex::Run : ActionResourceIndex::Walk;
        const std::size_t fight = run_ ? ActionResourceIndex::FightRun : ActionResourceIndex::FightWalk;
        return npc_.hasActionAnimation(records[plain]) || npc_.hasActionAnimation(records[fight]);
    }

    // One pass after the request; false stops the move.
    bool step(TileCoord before)
    {
        if (npc_.path.empty()) {
            // No path: a character that cannot walk at all gives up, any
            // other waits for the way to clear.
            return hasMoveAnimation() && blockedWait(before);
        }
        if (npc_.waitForScriptAction(ScriptWaitKind::Movement) & kMoveWaitEnded)
            return false;
        if (!(npc_.tile() == before)) {
            blocked_ = false;
            return true;
        }
        return blockedWait(before);
    }

    bool blockedWait(TileCoord before)
    {
        if (!npc_.scriptMoveActive || isDyingOrHiddenMover(npc_) || !npc_.isPresent)
            return false;
        const std::uint64_t now = scriptMoveClock();
        std::uint64_t deadline = now + kBlockedStepMs;
        if (!blocked_) {
            blocked_ = true;
            blockStart_ = now;
        } else {
            const std::uint64_t waited = now >= blockStart_ ? now - blockStart_ : 0;
            if (waited >= kBlockedLimitMs) {
                const TileCoord at = npc_.tile();
                logMessage("Script movement blocked: %s (%d,%d) -> (%d,%d), %" PRIu64 " ms\n", npc_.Name.c_str(),
                           at.x, at.y, target_.x, target_.y, waited);
                return false;
            }
            if (kBlockedLimitMs - waited < kBlockedStepMs)
                deadline = blockStart_ + kBlockedLimitMs;
        }
        npc_.scriptWaitDeadline = deadline;
        npc_.scriptWaitTimed = true;
        if (npc_.waitForScriptAction(ScriptWaitKind::Movement) & kMoveWaitEnded)
            return false;
        npc_.scriptWaitTimed = false;
        if (!(npc_.tile() == before))
            blocked_ = false;
        return true;
    }

    NPC& npc_;
    TileCoord target_;
    bool run_;
    std::uint64_t generation_;
    bool blocked_ = false;
    std::uint64_t blockStart_ = 0;
};

bool playsSpecialActionsOver()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && world->global()->specialActionMode == kOverlaySpecialActionMode;
}

}  // namespace

void NPC::scriptMoveTo(TileCoord target, bool run)
{
    followElement.reset();
    destinationWalkActive = false;
    if (tile() == target)
        return;
    // Held for the move: a script inside one of its waits may remove the
    // character and drop every other owner.
    const std::shared_ptr<Element> self = sharedFromThis();
    const SavedScriptMove saved{scriptMoveTarget, scriptMoveActive, scriptWaitDeadline, scriptWaitTimed};
    scriptMoveTarget = target;
    scriptMoveActive = true;
    scriptWaitTimed = false;
    const std::int32_t startDirection = directionBetweenTiles(tile(), target);
    ScriptMove move(*this, target, run, scriptWaitGeneration);
    // A cancelled move leaves the fields as the cancelling code set them.
    if (!move.run())
        return;
    direction = startDirection;
    scriptMoveTarget = saved.target;
    scriptMoveActive = saved.active;
    scriptWaitDeadline = saved.deadline;
    scriptWaitTimed = saved.timed;
}

void NPC::scriptWalkTo(TileCoord target)
{
    scriptMoveTo(target, false);
}

void NPC::scriptRunTo(TileCoord target)
{
    scriptMoveTo(target, true);
}

void NPC::walkInDirection(std::int32_t dir, std::int32_t count)
{
    TileCoord target = tile();
    for (std::int32_t i = 0; i < count; ++i)
        target = neighborTile(target, dir);
    scriptWalkTo(target);
}

void NPC::walkToDestination(TileCoord target)
{
    followElement.reset();
    destinationWalkActive = true;
    destinationWalkTile = target;
    walkTo(target);
}

std::uint32_t NPC::jumpToAndWait(TileCoord target)
{
    followElement.reset();
    destinationWalkActive = false;
    jumpTo(target, true);
    // Also when the jump did not start: the script goes on once the
    // character is idle, which it may be already.
    return waitForScriptAction(ScriptWaitKind::UntilIdle);
}

std::uint32_t NPC::playSpecialActionAndWait(const std::string& file)
{
    if (!playSpecialAction(file))
        return 0;
    const std::int32_t kind = playsSpecialActionsOver() ? ScriptWaitKind::UntilOverlayEnds : ScriptWaitKind::UntilIdle;
    return waitForScriptAction(kind);
}

bool NPC::finishScriptMoveBesideTarget()
{
    if (!scriptMoveActive || Kind == 7)
        return false;
    if (!isIdleOrForcedMoving() && !isWalking() && !isRunning())
        return false;
    // Only standing on the tile, unless the walk is at the end of a step.
    if (!advancingStep && (offsetX != 0.0f || offsetY != 0.0f))
        return false;
    const TileCoord here = tile();
    const std::int32_t toward = directionBetweenTiles(here, scriptMoveTarget);
    if (!(neighborTile(here, toward) == scriptMoveTarget))
        return false;
    // The character must be able to face the target.
    if (!MoveDirections::isDirectionAllowed(toward, moveDirectionCount()))
        return false;
    if (!isTileHeldByOther(scriptMoveTarget, this))
        return false;
    if (toward % 2 == 0) {
        const LiveWorld* world = LiveWorld::current();
        const Map* map = world ? world->map().get() : nullptr;
        if (!map || !map->isPassable(neighborTile(here, (toward + 7) % 8))
            || !map->isPassable(neighborTile(here, (toward + 1) % 8)))
            return false;
    }
    stand();
    scriptMoveActive = false;
    return true;
}
