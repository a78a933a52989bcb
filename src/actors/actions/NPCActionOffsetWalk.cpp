/*
 * Slides a character's pixel offset in a straight line to a target offset while it shows the walk
 * animation. enter() drops the path and the reservation, then derives the duration from the length
 * of the slide relative to one tile step. update() places the character by elapsed time rather
 * than by adding up frames, so rounding does not build up, and it ends in Stand.
 */
#include "actors/actions/NPCActionOffsetWalk.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"

#include <cmath>
#include <limits>

namespace {

const NPCActionResource& walkRecord(const NPC& npc)
{
    return npc.actionResources[ActionResourceIndex::Walk];
}

// ceil(interval x w / s), at least 1 and saturating.
std::uint64_t slideDuration(std::uint64_t interval, float w, float s)
{
    // For example, an interval of 500 with w = 33 and s = 64 gives 257.8, rounded up to 258 ms.
    const double ms = std::ceil(static_cast<double>(interval) * static_cast<double>(w) / static_cast<double>(s));
    // Written as a negation so that NaN is caught too. A slide of no length gives 0 and so also
    // lasts 1 ms, which keeps the division in update() away from zero.
    if (!(ms >= 1.0))
        return 1;
    // As a double this literal is 2 to the power 64; converting a value that large to the integer
    // type would be undefined.
    if (ms >= 18446744073709551615.0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(ms);
}

}  // namespace

void NPCActionOffsetWalk::enter()
{
    npc->targetRef.reset();
    npc->destinationWalkActive = false;
    npc->clearReservedTileInOccupancy();
    npc->path.clear();
    npc->clearReservedTile();
    npc->direction = direction_;
    npc->actionKind = NPCActionKind::Walk;
    startTime_ = npc->time();
    npc->actionStartTime = startTime_;
    npc->GameElement::actionDuration = IMP::getAnimationLength(walkRecord(*npc).image);
    startOffset_ = npc->offset();
    stepFrameInterval(npc->effectiveWalkSpeed());
    const TileCoord here = npc->tile();
    // s is the length of one tile step in the walking direction, w that of the slide, both from
    // the same distance function, so w / s is the share of a step to be covered.
    const float s = tileDistance(here, neighborTile(here, direction_), {}, {});
    const float w = tileDistance(here, here, startOffset_, targetOffset_);
    // A step of no length (an impossible direction) slides at once.
    duration_ = s > 0.0f ? slideDuration(npc->stepInterval, w, s) : 1;
    playSound();
}

void NPCActionOffsetWalk::update(std::uint64_t)
{
    // The player's thew and regeneration keep ticking during the slide.
    if (Player* player = dynamic_cast<Player*>(npc))
        player->updateRecovery();
    const std::uint64_t now = npc->time();
    // The times are unsigned: a clock behind the start would wrap to a huge value and end the
    // slide at once.
    const std::uint64_t elapsed = now > startTime_ ? now - startTime_ : 0;
    if (elapsed < duration_) {
        // Going from 0 to 32 in 250 ms, the offset is 16 at 125 ms.
        const float ratio = static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(duration_));
        const PointF at{startOffset_.x + (targetOffset_.x - startOffset_.x) * ratio,
                        startOffset_.y + (targetOffset_.y - startOffset_.y) * ratio};
        npc->setOffset(at, true);
        return;
    }
    npc->stand();
    // Set after stand(), so the slide ends exactly on the target whatever the switch does to the
    // offset. The member can still be read here because the controller keeps a running state alive
    // until its update returns.
    npc->setOffset(targetOffset_, true);
}

void NPCActionOffsetWalk::exit(std::int32_t, bool) {}

ActionFrame NPCActionOffsetWalk::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(walkRecord(*npc).image, npc->direction, elapsedInAction(), offsetX, offsetY, false);
}

ActionFrame NPCActionOffsetWalk::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(walkRecord(*npc).shadow, npc->direction, elapsedInAction(), offsetX, offsetY, false);
}

std::uint32_t NPCActionOffsetWalk::animationLength()
{
    return IMP::getAnimationLength(walkRecord(*npc).image);
}

void NPCActionOffsetWalk::playSound()
{
    npc->playActionSound(NPCActionKind::Walk);
}

std::optional<TileCoord> NPCActionOffsetWalk::destination() const
{
    return std::nullopt;
}

std::vector<TileCoord> NPCActionOffsetWalk::destinations() const
{
    return {};
}
