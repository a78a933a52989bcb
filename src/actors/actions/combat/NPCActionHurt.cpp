/*
 * Plays the hurt animation once, then hands control on. Entering drops the target, starts the
 * fight timer and settles whether an interrupted walk or run should go on; updates wait until the
 * elapsed time reaches the duration and then ask the controller for that move or for Stand. The
 * choice waits in two fields meanwhile, and drawing uses the same elapsed time as the update.
 */
#include "actors/actions/combat/NPCActionHurt.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/NPC.h"

namespace {

// Entering sets the fight timer to these 10 seconds; a second hurt starts it afresh and does not
// add to it.
constexpr std::uint64_t kHurtFightMs = 10000;

}  // namespace

void NPCActionHurt::enter()
{
    npc->targetRef.reset();
    npc->actionStartTime = npc->time();
    npc->actionKind = NPCActionKind::Hurt;
    npc->GameElement::actionDuration = npc->actionDuration(NPCActionKind::Hurt);
    npc->fighting = true;
    npc->fightingTimeLeft = kHurtFightMs;
    // Cleared ahead of the branch, so a kind is kept only when a move was really interrupted.
    resume_ = false;
    resumeKind_ = 0;
    if (npc->interruptedMoveActive) {
        // The interrupted walk or run keeps its path and offset to go on with.
        resume_ = true;
        resumeKind_ = npc->interruptedMoveKind;
    } else {
        npc->clearReservedTileInOccupancy();
        npc->path.clear();
        // A knock-back or forced move goes on under the Hurt and owns the
        // offset; centring the character would make it jump.
        if (!npc->isBouncing() && !npc->isMagicForcedMoving()) {
            npc->offsetX = 0.0f;
            npc->offsetY = 0.0f;
        }
    }
    playSound();
}

void NPCActionHurt::update(std::uint64_t)
{
    if (elapsedInAction() < npc->GameElement::actionDuration)
        return;
    npc->lastActionTime = 0;
    if (resume_) {
        // The path is tested now, at the end of the animation: with tiles left the old move goes
        // on with its offset untouched, while an empty path falls through to the clean-up and
        // Stand.
        if (!npc->path.empty()) {
            npc->actionController->setActionUnlessFinal(resumeKind_);
            return;
        }
        // Nothing left to walk: the step's reserved tile is let go.
        npc->clearReservedTileInOccupancy();
        npc->clearReservedTile();
        npc->path.clear();
        npc->offsetX = 0.0f;
        npc->offsetY = 0.0f;
    }
    npc->actionController->setActionUnlessFinal(NPCActionKind::Stand);
}

void NPCActionHurt::exit(std::int32_t, bool) {}

std::int32_t NPCActionHurt::kind() const
{
    return NPCActionKind::Hurt;
}

bool NPCActionHurt::canSwitchTo(std::int32_t requested) const
{
    return requested == NPCActionKind::Death || requested == NPCActionKind::Hide;
}

ActionFrame NPCActionHurt::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(npc->actionResources[ActionResourceIndex::Hurt].image, npc->direction,
                               elapsedInAction(), offsetX, offsetY, true);
}

ActionFrame NPCActionHurt::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(npc->actionResources[ActionResourceIndex::Hurt].shadow, npc->direction,
                               elapsedInAction(), offsetX, offsetY, true);
}

std::uint32_t NPCActionHurt::animationLength()
{
    return IMP::getAnimationLength(npc->actionResources[ActionResourceIndex::Hurt].image);
}

void NPCActionHurt::playSound()
{
    npc->playActionSound(NPCActionKind::Hurt);
}
