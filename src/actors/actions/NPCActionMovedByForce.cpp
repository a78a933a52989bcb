/*
 * Shows a character in its stand pose while a knock-back or a magic's forced move carries it. The
 * base class holds the shared frame: advance the movement, stay while it runs, then switch to the
 * other movement's state or to Stand. The two subclasses supply the hooks and mirror each other,
 * the own movement of one being the other movement of its counterpart. The position is changed
 * through the character, not by these states.
 */
#include "actors/actions/NPCActionMovedByForce.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/NPC.h"

void NPCActionMovedByForce::enter()
{
    npc->clearReservedTileInOccupancy();
    npc->clearReservedTile();
    npc->path.clear();
    npc->actionStartTime = npc->time();
    // The character's actionKind holds the pose, not the state: kind() still reports Bounce or
    // MagicForcedMove. standSprite() and the duration below both read this value, so it has to be
    // set first.
    npc->actionKind = useFightVariant(NPCActionKind::Stand, NPCActionKind::FightStand) ? NPCActionKind::FightStand
                                                                                      : NPCActionKind::Stand;
    npc->GameElement::actionDuration = npc->actionDuration(npc->actionKind);
    // Silent: the blow or the magic that moves the character has its own sound.
}

void NPCActionMovedByForce::update(std::uint64_t deltaMs)
{
    // A movement that hurts the character may take it out of the world.
    const auto keepAlive = npc->weak_from_this().lock();
    // Advancing comes before the test, so the state is left in the same frame in which its
    // movement ends.
    advance(deltaMs);
    if (ownMovementActive())
        return;
    // Straight to the other movement's state, without a Stand between.
    npc->actionController->setActionUnlessFinal(otherMovementActive() ? otherKind() : NPCActionKind::Stand);
}

void NPCActionMovedByForce::exit(std::int32_t, bool) {}

// Either movement may interrupt the other or restart itself, as far as the state is concerned.
// Stand is refused, so a plain request cannot end the pose early; update() leaves through
// setActionUnlessFinal(), which does not consult this.
bool NPCActionMovedByForce::canSwitchTo(std::int32_t requested) const
{
    return requested == NPCActionKind::Hurt || requested == NPCActionKind::Death || requested == NPCActionKind::Bounce
           || requested == NPCActionKind::MagicForcedMove || requested == NPCActionKind::Hide;
}

const NPCActionResource& NPCActionMovedByForce::standSprite() const
{
    return npc->actionResources[npc->actionKind == NPCActionKind::FightStand ? ActionResourceIndex::FightStand
                                                                              : ActionResourceIndex::Stand];
}

// The stand animation plays once and then holds its last frame for as long
// as the movement lasts.
ActionFrame NPCActionMovedByForce::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(standSprite().image, npc->direction, elapsedInAction(), offsetX, offsetY, true);
}

ActionFrame NPCActionMovedByForce::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(standSprite().shadow, npc->direction, elapsedInAction(), offsetX, offsetY, true);
}

std::uint32_t NPCActionMovedByForce::animationLength()
{
    return IMP::getAnimationLength(standSprite().image);
}

std::int32_t NPCActionBounce::kind() const
{
    return NPCActionKind::Bounce;
}

void NPCActionBounce::advance(std::uint64_t deltaMs)
{
    npc->updateBounce(deltaMs);
}

bool NPCActionBounce::ownMovementActive() const
{
    return npc->isBouncing();
}

// Asked once the knock-back has ended: true leads to the state of otherKind(), false to Stand.
bool NPCActionBounce::otherMovementActive() const
{
    return npc->isMagicForcedMoving();
}

std::int32_t NPCActionBounce::otherKind() const
{
    return NPCActionKind::MagicForcedMove;
}

std::int32_t NPCActionMagicForcedMove::kind() const
{
    return NPCActionKind::MagicForcedMove;
}

void NPCActionMagicForcedMove::advance(std::uint64_t deltaMs)
{
    npc->updateForcedMove(deltaMs);
}

// Must test the movement that advance() moves. If it tested the other one, the state could leave
// too early or stay after its own movement had ended.
bool NPCActionMagicForcedMove::ownMovementActive() const
{
    return npc->isMagicForcedMoving();
}

bool NPCActionMagicForcedMove::otherMovementActive() const
{
    return npc->isBouncing();
}

std::int32_t NPCActionMagicForcedMove::otherKind() const
{
    return NPCActionKind::Bounce;
}
