// The move a magic imposes: the character is carried to a tile along an
// arc, stopped by walls and unjumpable ground (and by characters when the
// move says so), and on landing may cast an end magic, be hurt and throw
// the characters it touches in turn.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/knockback/KnockBackRules.h"
#include "npc/occupancy/TileHolding.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/map/Map.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace {

// Grid length below which the mover counts as having arrived, so float rounding cannot leave it
// short of the target.
constexpr float kArrivedDistance = 0.01f;

PointF minus(PointF a, PointF b)
{
    return {a.x - b.x, a.y - b.y};
}

PointF sweepDirection(PointF v)
{
    return {static_cast<float>(SaturatingConversions::roundHalfAwayToInt32(1000.0 * v.x)),
            static_cast<float>(SaturatingConversions::roundHalfAwayToInt32(1000.0 * v.y))};
}

// The hop's height above the straight line: up to 50 px for a horizontal
// flight (upward on the screen), down to 20 x 0.5 = 10 for a vertical one.
PointF arcOffset(PointF travel, float fraction)
{
    // Both ends of the flight lie on the straight line, so the hop starts and lands without a
    // jump. NaN fails this test as well.
    if (!(fraction > 0.0f && fraction < 1.0f))
        return {};
    // The perpendicular is picked by the sign of x so that its y is never positive, which keeps
    // the arc upward on the screen for flights to either side.
    const PointF normal = travel.x < 0.0f ? PointF{-travel.y, travel.x} : PointF{travel.y, -travel.x};
    const float m = std::hypot(normal.x, normal.y);
    if (!(m > 0.0f))
        return {};
    // The factor 2f(1 - f) peaks at 0.5 halfway. Travel (60, 80) gives the normal (80, -60) with
    // length 100, so the height at the middle is 0.5 x 60 = 30 and the offset is (24, -18).
    const float height = 2.0f * fraction * (1.0f - fraction) * std::max(20.0f, 100.0f * std::fabs(normal.y) / m);
    return {normal.x / m * height, normal.y / m * height};
}

// Compares by identity and skips null. One character can be found from two tiles while it steps
// between them, and must be thrown and hurt once.
void appendOnce(std::vector<std::shared_ptr<NPC>>& list, const std::shared_ptr<NPC>& npc)
{
    if (npc && std::find(list.begin(), list.end(), npc) == list.end())
        list.push_back(npc);
}

}  // namespace

// Replaces whatever the character was doing with a new forced move. Nothing changes when there is
// no map, the character is hidden or dying, or the destination lies outside the map. The move may
// finish inside this call, so the caller must not assume it is still active afterwards.
void NPC::startForcedMove(TileCoord destination, const std::weak_ptr<NPC>& source,
                          const std::shared_ptr<Magic>& endMagic, std::int32_t level, std::int32_t launcher, float moveSpeed,
                          PointF touchDirection, std::int32_t endDirection, std::int32_t endHurt, std::int32_t touchHurt,
                          std::int32_t touchDistance, bool blocksOnCharacters,
                          const std::shared_ptr<MagicDispatchContext>& context)
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->map() || actionKind == NPCActionKind::Hide || actionKind == NPCActionKind::Death
        || !world->map()->isInside(destination))
        return;
    // Locked before the record is cleared: the record's strong slot may be the last thing keeping
    // a detached caster alive.
    const std::shared_ptr<NPC> src = source.lock();
    stopMovementKeepOffset();
    detachAllEffects();
    forcedMoveResults = ForcedMoveResults{};
    forcedMoveResults.lastForcedMoveEndTile = tile();

    ForcedMoveRecord& move = forcedMove;
    move = ForcedMoveRecord{};
    move.forcedMoveDestination = destination;
    move.forcedMoveActive = true;
    // A zero, negative or NaN speed falls back to 32, so the move can make progress.
    move.forcedMoveSpeed = moveSpeed > 0.0f ? moveSpeed : 32.0f;
    setSourceReferences(move.forcedMoveSource, move.forcedMoveSourceHold, src);
    move.forcedMoveEndMagic = endMagic;
    move.forcedMoveDispatchContext = context;
    move.forcedMoveLevel = std::clamp(level, 1, 10);
    move.forcedMoveLauncher = launcher;
    move.forcedMoveEndMagicDirection = endDirection;
    move.forcedMoveEndHurt = std::max(endHurt, 0);
    move.forcedMoveTouchHurt = std::max(touchHurt, 0);
    move.forcedMoveTouchDistance = std::max(touchDistance, 0);
    // A zero vector is recorded as no direction, and the landing then uses the character's facing
    // instead.
    if (KnockBack::gridLength(touchDirection) > 0.0f) {
        move.forcedMoveHasTouchDirection = true;
        move.forcedMoveTouchDirection = touchDirection;
    }
    move.forcedMoveBlocksOnCharacters = blocksOnCharacters;
    move.forcedMoveStartTile = tile();
    move.forcedMoveStartOffset = offset();
    // Measured from the pixel position, not the tile centre, so it relies on the offset kept when
    // movement was stopped. A target 64 px to the right with an offset of 10 leaves 54 px of
    // travel, a grid length of 27.
    move.forcedMoveTravel = minus(tileToPixelOffset(destination, tile(), {}, {}), offset());
    move.forcedMoveLength = KnockBack::gridLength(move.forcedMoveTravel);
    if (destination != tile())
        direction = directionBetweenTiles(tile(), destination);

    // Old plans are dropped so they do not resume after landing; for the player that includes the
    // queued action and the followed element.
    actionPlan.reset();
    if (world->player().get() == this) {
        world->player()->dropNextAction();
        followElement.reset();
    }
    // Already at the target, so the landing runs at once. The record has to be complete by now,
    // because finishForcedMove reads the end magic and hurts from it.
    if (destination == tile() && std::hypot(offsetX, offsetY) <= kArrivedDistance)
        finishForcedMove();
    else
        actionController->setActionUnlessFinal(NPCActionKind::MagicForcedMove);
}

// Advances the flight by one time slice. The remaining way is measured afresh from the current
// position each time, then the move lands, finishes in this step, or advances partway after
// checking the tiles it crosses.
void NPC::updateForcedMove(std::uint64_t elapsedMs)
{
    if (!forcedMove.forcedMoveActive || elapsedMs == 0)
        return;
    // A character that died or was hidden in flight drops the move without landing, so no end
    // magic, hurt or throw follows.
    if (actionKind == NPCActionKind::Hide || actionKind == NPCActionKind::Death) {
        endForcedMove();
        return;
    }
    ForcedMoveRecord& move = forcedMove;
    const TileCoord destination = move.forcedMoveDestination;
    const bool blocks = move.forcedMoveBlocksOnCharacters;
    const PointF ahead = minus(tileToPixelOffset(destination, tile(), {}, {}), offset());
    const float distance = KnockBack::gridLength(ahead);

    // Records a hit only when a character holds the blocking tile and the move cares about
    // characters; walls leave the hit flag unset. The mover is then placed on the last free tile,
    // if that is not its own.
    const auto stopAt = [this, blocks](const ForcedMoveSweep& sweep) {
        if (blocks && isTileHeldByOther(sweep.blocking, this)) {
            forcedMove.forcedMoveHitCharacter = true;
            forcedMove.forcedMoveHitTile = sweep.blocking;
        }
        if (sweep.lastFree != tile())
            moveToTile(sweep.lastFree, false, true);
    };
    const auto land = [this]() {
        setOffset({}, true);
        finishForcedMove();
    };

    if (distance <= kArrivedDistance) {
        move.forcedMoveDisplayOffset = {};
        move.forcedMoveProgress = move.forcedMoveLength;
        // The destination is tested again on arrival because somebody may have taken it during the
        // flight; in that case the mover stays on its present tile and notes the hit.
        if (tile() == destination || !isForcedMoveBlocked(destination, this, blocks)) {
            moveToTile(destination, false, true);
        } else if (blocks && isTileHeldByOther(destination, this)) {
            move.forcedMoveHitCharacter = true;
            move.forcedMoveHitTile = destination;
        }
        return land();
    }

    const float factor = Config::getSpeedFactor();
    // Speed is grid length per millisecond at factor 1: speed 32 over 16 ms gives 512, so a
    // remaining distance up to 512 ends in this update.
    const float step = move.forcedMoveSpeed * factor * static_cast<float>(elapsedMs);
    // A step that is zero, negative or NaN also finishes the move, since it could otherwise hang
    // in the air forever.
    if (!(move.forcedMoveSpeed > 0.0f) || !(factor > 0.0f) || !(step > 0.0f) || step >= distance) {
        move.forcedMoveDisplayOffset = {};
        move.forcedMoveProgress = move.forcedMoveLength;
        const ForcedMoveSweep sweep = sweepForcedMove(tile(), destination, blocks, offset(), ahead);
        if (sweep.blocked)
            stopAt(sweep);
        else
            moveToTile(destination, false, true);
        return land();
    }

    TileCoord next;
    PointF rest;
    // Both axes are scaled by the same share of the way. With (100, 0) ahead the distance is 50,
    // so a step of 10 moves 20 px. The sum is then split into a tile and the offset within it.
    GameElement::normalizePosition({offsetX + ahead.x * step / distance, offsetY + ahead.y * step / distance}, tile(),
                                   &next, &rest);
    if (next != tile()) {
        // Sweeps the tiles between the two positions, so a long step cannot pass over a blocked
        // tile.
        const ForcedMoveSweep sweep = sweepForcedMove(tile(), next, blocks, offset(), ahead);
        if (sweep.blocked) {
            stopAt(sweep);
            return land();
        }
        moveToTile(next, false, true);
    }
    // The rest is relative to the new tile, so it is set after the tile change.
    setOffset(rest, true);
    if (move.forcedMoveLength > 0.0f) {
        move.forcedMoveProgress = std::min(move.forcedMoveProgress + step, move.forcedMoveLength);
        // The arc is kept apart from the real offset; collision and distance use the straight path
        // and are not affected by it.
        move.forcedMoveDisplayOffset =
            arcOffset(move.forcedMoveTravel, move.forcedMoveProgress / move.forcedMoveLength);
    }
}

// Walks the tiles between two positions and reports the first blocked one with the last free one
// before it. The starting tile is skipped, so a mover standing on bad ground can still leave it.
// Without a map nothing blocks and the last free tile is the start.
ForcedMoveSweep NPC::sweepForcedMove(TileCoord from, TileCoord to, bool blocksOnCharacters, PointF pixelOffset,
                                     PointF vector)
{
    ForcedMoveSweep result{false, from, from};
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->map())
        return result;
    const auto testEnd = [&]() {
        result.blocked = isForcedMoveBlocked(to, this, blocksOnCharacters);
        if (result.blocked)
            result.blocking = to;
        else
            result.lastFree = to;
        return result;
    };
    if (to == from)
        return testEnd();
    std::deque<TileCoord> line = world->map()->tilesAlongLine(from, to, sweepDirection(vector), pixelOffset);
    if (line.empty())
        line.push_back(to);
    bool reached = false;
    for (const TileCoord crossed : line) {
        if (crossed == from)
            continue;
        reached = reached || crossed == to;
        if (isForcedMoveBlocked(crossed, this, blocksOnCharacters)) {
            result.blocked = true;
            result.blocking = crossed;
            return result;
        }
        result.lastFree = crossed;
    }
    // The traced line may miss the destination, which then gets its own test so that it is not
    // entered unchecked.
    return reached ? result : testEnd();
}

void NPC::finishForcedMove()
{
    // Works on a copy because ending the move comes first, and the magic or throws below may start
    // another move on this character and overwrite the record.
    const ForcedMoveRecord move = forcedMove;
    endForcedMove();
    forcedMoveResults.lastForcedMoveBlockedByCharacter = move.forcedMoveHitCharacter;
    forcedMoveResults.lastForcedMoveBlockedTile = move.forcedMoveHitCharacter ? move.forcedMoveHitTile : TileCoord{};
    forcedMoveResults.lastForcedMoveEndTile = tile();
    const std::shared_ptr<NPC> src = move.forcedMoveSource.lock();
    const LiveWorld* world = LiveWorld::current();

    if (move.forcedMoveEndMagic && move.forcedMoveEndMagic->loaded && src && world) {
        // By default the magic is aimed at the source's tile; 1 aims at the tile in front of the
        // mover and 2 at the tile next to it in the source's facing.
        TileCoord target = src->tile();
        if (move.forcedMoveEndMagicDirection == 1)
            target = neighborTile(tile(), direction);
        else if (move.forcedMoveEndMagicDirection == 2)
            target = neighborTile(tile(), src->direction % 8);
        std::shared_ptr<Magic> magic = move.forcedMoveEndMagic;
        std::shared_ptr<MagicDispatchContext> context = move.forcedMoveDispatchContext;
        const std::int32_t value = Magic::effectValueForUser(magic.get(), src, move.forcedMoveLevel, 0);
        Magic::use(magic, src, tile(), target, move.forcedMoveLevel, value, src->evade(), move.forcedMoveLauncher,
                   nullptr, context);
    }
    takeCollisionHurt(move.forcedMoveEndHurt);

    if (move.forcedMoveTouchHurt > 0 && move.forcedMoveTouchDistance > 0 && world && world->map()) {
        // All victims are collected before any is thrown, since a throw can change who stands on
        // the tiles still to be searched. Each tile yields at most one.
        std::vector<std::shared_ptr<NPC>> touched;
        const auto victimAt = [&](TileCoord at) {
            return findBumpVictim(at, this, move.forcedMoveLauncher, src);
        };
        appendOnce(touched, victimAt(tile()));
        if (move.forcedMoveHitCharacter)
            appendOnce(touched, victimAt(move.forcedMoveHitTile));
        for (int d = 0; d < 8; ++d)
            appendOnce(touched, victimAt(neighborTile(tile(), d)));
        forcedMoveResults.lastForcedMoveTouchTargetCount = static_cast<std::int32_t>(touched.size());
        const PointF throwAlong =
            move.forcedMoveHasTouchDirection && KnockBack::gridLength(move.forcedMoveTouchDirection) > 0.0f
                ? move.forcedMoveTouchDirection
                : tileToPixelOffset(neighborTile(tile(), direction), tile(), {}, {});
        // The thrown characters get no end magic and zero hurts, so a throw does not set off
        // further throws. The mover is hurt once for each victim: three victims at 20 mean three
        // hurts of 20.
        for (const std::shared_ptr<NPC>& other : touched) {
            ++forcedMoveResults.lastForcedMoveTouchHurtCount;
            other->startForcedMove(tileAlongVector(other->tile(), move.forcedMoveTouchDistance, throwAlong),
                                   move.forcedMoveSource, nullptr, move.forcedMoveLevel, move.forcedMoveLauncher,
                                   move.forcedMoveSpeed, throwAlong, 0, 0, 0, 0, move.forcedMoveBlocksOnCharacters,
                                   nullptr);
            takeCollisionHurt(move.forcedMoveTouchHurt);
            other->takeCollisionHurt(move.forcedMoveTouchHurt);
        }
    }

    // Returns to standing only if no new bounce or forced move began meanwhile and the action is
    // still one of those two, so an action set during the landing is kept.
    if (!isBouncing() && !forcedMove.forcedMoveActive
        && (actionController->isCurrentKind(NPCActionKind::Bounce)
            || actionController->isCurrentKind(NPCActionKind::MagicForcedMove)))
        actionController->setActionUnlessFinal(NPCActionKind::Stand);
}
