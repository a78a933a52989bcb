#include "actors/actions/NPCActionWalk.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/actions/PathFollowing.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/CharacterCasts.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"

#include <memory>

std::int32_t NPCActionWalk::plainKind() const
{
    return running_ ? NPCActionKind::Run : NPCActionKind::Walk;
}

std::int32_t NPCActionWalk::fightKind() const
{
    return running_ ? NPCActionKind::FightRun : NPCActionKind::FightWalk;
}

std::size_t NPCActionWalk::spriteRecord(bool fight) const
{
    if (running_)
        return fight ? ActionResourceIndex::FightRun : ActionResourceIndex::Run;
    return fight ? ActionResourceIndex::FightWalk : ActionResourceIndex::Walk;
}

void NPCActionWalk::chooseSpriteKind(bool always)
{
    const std::int32_t shown = useFightVariant(plainKind(), fightKind()) ? fightKind() : plainKind();
    if (!always && shown == npc->actionKind)
        return;
    npc->actionKind = shown;
    npc->GameElement::actionDuration = npc->actionDuration(shown);
}

void NPCActionWalk::restartStepInterval()
{
    stepFrameInterval(running_ ? npc->effectiveRunSpeed() : npc->effectiveWalkSpeed());
}

void NPCActionWalk::enter()
{
    if (npc->interruptedMoveActive) {
        resumeAfterHurt();
        return;
    }
    npc->clearReservedTileInOccupancy();
    if (npc->path.empty()) {
        npc->stand();
        return;
    }
    const std::uint64_t now = npc->time();
    npc->offsetX = 0.0f;
    npc->offsetY = 0.0f;
    npc->stepState = 1;
    npc->stepStartTime = now;
    npc->actionStartTime = now;
    previousTile = npc->tile();
    chooseSpriteKind(true);
    restartStepInterval();
    npc->refreshOccupancy();
    playSound();
}

// The step a Hurt cut short goes on where it was, the time spent hurt not
// counted, and without a footstep.
void NPCActionWalk::resumeAfterHurt()
{
    const std::uint64_t now = npc->time();
    npc->interruptedMoveActive = false;
    npc->direction = npc->interruptedMoveDir;
    npc->stepState = npc->interruptedStepState;
    if (now > npc->interruptedMoveTime)
        npc->stepStartTime += now - npc->interruptedMoveTime;
    const bool keptTile = npc->interruptedStepState == 0 && npc->interruptedHasReservedTile;
    previousTile = keptTile ? npc->interruptedReservedTile : npc->tile();
    chooseSpriteKind(true);
    npc->actionStartTime = now;
    npc->clearReservedTile();
}

void NPCActionWalk::update(std::uint64_t)
{
    // A trap script or the combat AI may take the character out of the
    // world from inside a step; this reference, taken at the first step
    // due, keeps it alive to the end. What comes before and the offset
    // after touch only the character and its sound.
    std::shared_ptr<NPC> self;
    if (!running_)
        if (Player* player = CharacterCasts::asPlayer(npc))
            player->updateRecovery();
    chooseSpriteKind(false);
    if (elapsedInAction() >= npc->GameElement::actionDuration) {
        playSound();
        npc->actionStartTime += npc->GameElement::actionDuration;
    }

    NPCActionController& controller = *npc->actionController;
    const std::uint64_t changes = controller.changeCounter();
    for (;;) {
        const std::uint64_t now = npc->time();
        if (now < npc->stepStartTime || now - npc->stepStartTime < npc->stepInterval)
            break;
        if (!self)
            self = std::static_pointer_cast<NPC>(npc->weak_from_this().lock());
        const std::uint64_t stepStartBefore = npc->stepStartTime;
        if (npc->stepState == 0) {
            PathFollowing::arriveAtTile(*this);
        } else if (npc->stepState == 1) {
            if (npc->path.empty()) {
                npc->stand();
                return;
            }
            PathFollowing::crossMidpoint(*this);
        } else {
            break;
        }
        if (controller.changeCounter() != changes || !isOwnKind(controller.currentKind()))
            return;
        // A waiting follower, or a step of no length, would repeat the same
        // pass for ever on this frame's clock: it goes on next frame.
        if (npc->stepStartTime == stepStartBefore)
            break;
    }
    PathFollowing::updateOffset(*this);
}

void NPCActionWalk::exit(std::int32_t, bool)
{
    // A Hurt keeps the tile being stepped into until the movement resumes.
    if (!npc->interruptedMoveActive)
        npc->clearReservedTileInOccupancy();
}

std::int32_t NPCActionWalk::kind() const
{
    return plainKind();
}

bool NPCActionWalk::canSwitchTo(std::int32_t requested) const
{
    return !isOwnKind(requested);
}

ActionFrame NPCActionWalk::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    const std::size_t record = spriteRecord(useFightVariantForDraw(plainKind(), fightKind()));
    return ActionFrame::atTime(npc->actionResources[record].image, npc->direction, elapsedInAction(), offsetX,
                               offsetY, false);
}

ActionFrame NPCActionWalk::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    const std::size_t record = spriteRecord(useFightVariantForDraw(plainKind(), fightKind()));
    return ActionFrame::atTime(npc->actionResources[record].shadow, npc->direction, elapsedInAction(), offsetX,
                               offsetY, false);
}

std::uint32_t NPCActionWalk::animationLength()
{
    const std::size_t record = spriteRecord(useFightVariant(plainKind(), fightKind()));
    return IMP::getAnimationLength(npc->actionResources[record].image);
}

void NPCActionWalk::playSound()
{
    npc->playActionSound(useFightVariant(plainKind(), fightKind()) ? fightKind() : plainKind());
}

std::optional<TileCoord> NPCActionWalk::destination() const
{
    if (npc->stepState == 1) {
        if (npc->path.empty())
            return std::nullopt;
        return npc->path.front();
    }
    if (npc->advancingStep)
        return std::nullopt;
    if (previousTile.x >= 0 && previousTile.y >= 0)
        return previousTile;
    return std::nullopt;
}

// The movement requests replaced the path in the first half of a step: the
// step starts again from the middle of the tile toward the new front.
void NPCActionWalk::continuePath()
{
    if (npc->path.empty()) {
        npc->stand();
        return;
    }
    npc->offsetX = 0.0f;
    npc->offsetY = 0.0f;
    npc->stepState = 1;
    npc->stepStartTime = npc->time();
    previousTile = npc->tile();
    npc->direction = npc->directionTo(npc->path.front());
    restartStepInterval();
    npc->refreshOccupancy();
    chooseSpriteKind(true);
    PathFollowing::updateOffset(*this);
}
