/*
 * Runs a jump as a timed state: crouch, flight and landing, a third of the action's duration each.
 * enter() decides once whether the front tile of the path is allowed and works out the speed;
 * update() then picks the phase from the elapsed time, and finish() hands the character over to
 * Stand. The character's jumpPhase (0 crouch, 1 flight, 2 landed) links the frames: it stops
 * land() from acting twice and makes canSwitchTo() refuse requests during the flight.
 * targetAccepted_ and flightBegun_ settle which tile a landing uses.
 */
#include "actors/actions/NPCActionJump.h"

#include "actors/actions/NPCActionController.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/element/GameElement.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <cmath>
#include <memory>

namespace {

// The length of a pixel vector in the isometric metric: a horizontal pixel
// counts half, as tiles are twice as wide as they are high.
float isometricLength(PointI vector)
{
    // For example, (64, 24) gives hypot(32, 24) = 40.
    return static_cast<float>(std::hypot(static_cast<double>(vector.x) / 2.0, static_cast<double>(vector.y)));
}

const Map* jumpMap()
{
    // Null when no world is live and also when the world has no map, so callers must test the
    // result.
    const LiveWorld* world = LiveWorld::current();
    return world ? world->map().get() : nullptr;
}

}  // namespace

void NPCActionJump::enter()
{
    npc->targetRef.reset();
    npc->offsetX = 0.0f;
    npc->offsetY = 0.0f;
    npc->actionStartTime = npc->time();
    targetAccepted_ = false;
    flightBegun_ = false;
    // Both tiles begin as the character's own, so a jump without an accepted target has its start
    // tile as its target too.
    startTile_ = targetTile_ = npc->tile();

    spriteKind_ = useFightVariant(NPCActionKind::Jump, NPCActionKind::FightJump) ? NPCActionKind::FightJump
                                                                                   : NPCActionKind::Jump;
    npc->actionKind = spriteKind_;
    npc->GameElement::actionDuration = npc->actionDuration(spriteKind_);

    npc->jumpVector = {};
    if (!npc->path.empty()) {
        const TileCoord front = npc->path.front();
        const Map* map = jumpMap();
        const auto self = std::dynamic_pointer_cast<NPC>(npc->weak_from_this().lock());
        if (map && map->isWalkableFor(front, self)) {
            npc->jumpVector = tileToPixelOffsetRounded(front, npc->tile(), {}, {});
            targetTile_ = front;
            // Must be set before the occupancy refresh below, because destination() reports the
            // target only while this flag is true.
            targetAccepted_ = true;
            // The target is reserved through the destination.
            npc->refreshOccupancy();
        } else {
            // Not allowed there: the character jumps in place.
            npc->path.clear();
        }
    }

    speedFactor_ = Config::getSpeedFactor();
    // Integer division: a duration below 3 ms gives 0, and the test on the next line then sets the
    // speed to 0 instead of dividing by it.
    const auto third = static_cast<float>(npc->GameElement::actionDuration / 3);
    // fly() multiplies by the same factor again, so the two cancel and the vector is covered in
    // one third of the duration. With length 64, a third of 200 ms and factor 2, the speed is
    // 0.16, and 2 x 0.16 x 200 gives 64 again.
    speed_ = third > 0.0f && speedFactor_ > 0.0f ? isometricLength(npc->jumpVector) / third / speedFactor_ : 0.0f;
    npc->jumpPhase = 0;
    npc->jumpSpeed = speed_;
    playSound();
}

// The bounds are strict: with a duration of 600, the crouch lasts through 200, the flight through
// 400 and the landing through 600, and 601 finishes. A long frame may skip the flight altogether;
// the landing still reaches an accepted target, since land(true) does not need flightBegun_.
void NPCActionJump::update(std::uint64_t deltaMs)
{
    const std::uint64_t elapsed = elapsedInAction();
    const std::uint64_t duration = npc->GameElement::actionDuration;
    if (elapsed > duration)
        finish();
    else if (elapsed > duration * 2 / 3)
        land(true);
    else if (elapsed > duration / 3)
        fly(deltaMs, elapsed, duration / 3);
    else
        npc->jumpPhase = 0;
}

// With a crouch ending at 200 and a first flight frame of 30 ms at elapsed 220, the step is 20,
// the part after the crouch. Later flight frames find jumpPhase at 1 and use deltaMs whole.
void NPCActionJump::fly(std::uint64_t deltaMs, std::uint64_t elapsed, std::uint64_t crouchEnd)
{
    // Stays false for a jump in place, so that exit() and logicalTile() keep to the start tile.
    flightBegun_ = targetAccepted_;
    // The first flight frame moves by the time since the flight began, not
    // by the whole frame, part of which was still the crouch.
    const std::uint64_t step = npc->jumpPhase == 1 ? deltaMs : elapsed - crouchEnd;
    TileCoord tile = npc->tile();
    PointF offset = npc->offset();
    const float length = isometricLength(npc->jumpVector);
    if (speed_ > 0.0f && step > 0 && speedFactor_ > 0.0f && length > 0.0f) {
        const float travelled = speedFactor_ * speed_ * static_cast<float>(step);
        // Never past the target, however long the frame.
        const float share = travelled >= length ? 1.0f : travelled / length;
        const PointF moved{offset.x + static_cast<float>(npc->jumpVector.x) * share,
                           offset.y + static_cast<float>(npc->jumpVector.y) * share};
        GameElement::normalizePosition(moved, tile, &tile, &offset);
    }
    npc->jumpPhase = 1;
    npc->placeOnTile({tile, offset, targetTile_, targetAccepted_}, 0);
}

// Called on every frame of the last third, again by finish() and again by exit(); the phase test
// lets the first call act and makes the others do nothing.
void NPCActionJump::land(bool allowTarget)
{
    if (npc->jumpPhase == 2)
        return;
    // exit() passes false, so a jump interrupted in its crouch goes back to the start tile, while
    // one whose flight toward an accepted target has begun is still put on the target.
    const TileCoord landing = targetAccepted_ && (allowTarget || flightBegun_) ? targetTile_ : startTile_;
    npc->jumpPhase = 2;
    // Cleared after the landing tile is chosen and before the character is placed, so
    // destination() no longer reports the target by then.
    targetAccepted_ = false;
    npc->path.clear();
    npc->placeOnTile({landing, {}, {}, false}, 1);
}

void NPCActionJump::finish()
{
    // Needed when a long frame went past the whole last third; otherwise the landing is already
    // done.
    land(true);
    NPCActionController& controller = *npc->actionController;
    if (npc->Kind != NPCKind::Player) {
        controller.setActionUnlessFinal(NPCActionKind::Stand);
        return;
    }
    // The trap script may take the character out of the world.
    const auto keepAlive = npc->weak_from_this().lock();
    Player* player = dynamic_cast<Player*>(npc);
    if (player)
        player->resetRecoveryTimers(npc->time());
    const Map* map = jumpMap();
    if (!map || !map->hasActiveTrapAt(npc->tile())) {
        controller.setActionUnlessFinal(NPCActionKind::Stand);
        return;
    }
    const std::int32_t trap = map->trapIndexAt(npc->tile());
    if (player)
        player->dropNextAction();
    controller.setActionUnlessFinal(NPCActionKind::Stand);
    // After the switch, so the script meets a standing player.
    if (LiveWorld* world = LiveWorld::current())
        world->runTrapScript(trap);
}

void NPCActionJump::exit(std::int32_t, bool)
{
    // A jump cut short before its flight lands back on the start tile.
    land(false);
}

std::int32_t NPCActionJump::kind() const
{
    return NPCActionKind::Jump;
}

// Stand is not among the accepted kinds, so finish() leaves through setActionUnlessFinal(), which
// does not ask the state, rather than through request().
bool NPCActionJump::canSwitchTo(std::int32_t requested) const
{
    // Nothing stops a jump in the air.
    if (npc->jumpPhase == 1)
        return false;
    return requested == NPCActionKind::Hurt || requested == NPCActionKind::Death || requested == NPCActionKind::Hide;
}

const NPCActionResource& NPCActionJump::sprite() const
{
    return npc->actionResources[spriteKind_ == NPCActionKind::FightJump ? ActionResourceIndex::FightJump
                                                                         : ActionResourceIndex::Jump];
}

ActionFrame NPCActionJump::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(sprite().image, npc->direction, elapsedInAction(), offsetX, offsetY, true);
}

ActionFrame NPCActionJump::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(sprite().shadow, npc->direction, elapsedInAction(), offsetX, offsetY, true);
}

std::uint32_t NPCActionJump::animationLength()
{
    return IMP::getAnimationLength(sprite().image);
}

void NPCActionJump::playSound()
{
    npc->playActionSound(spriteKind_);
}

std::optional<TileCoord> NPCActionJump::destination() const
{
    if (targetAccepted_)
        return targetTile_;
    return std::nullopt;
}

TileCoord NPCActionJump::logicalTile() const
{
    // land() clears targetAccepted_, so a landed jump falls through to the phase test. A flight in
    // place passes neither test and yields the start tile.
    if (targetAccepted_ && flightBegun_)
        return targetTile_;
    if (npc->jumpPhase == 2)
        return npc->tile();
    return startTile_;
}
