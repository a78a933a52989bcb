/*
 * Plays the special sprite through once and then hands the character back to Stand through the
 * controller. enter() drops any path and records the start time and duration that update()
 * measures against; the drawing functions take their frame from the elapsed time.
 */
#include "actors/actions/NPCActionSpecial.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"

void NPCActionSpecial::enter()
{
    npc->clearReservedTileInOccupancy();
    npc->path.clear();
    npc->offsetX = 0.0f;
    npc->offsetY = 0.0f;
    npc->actionStartTime = npc->time();
    npc->actionKind = NPCActionKind::Special;
    npc->GameElement::actionDuration = npc->actionDuration(NPCActionKind::Special);
    // No sound here: the special action is silent unless its owner plays one.
}

void NPCActionSpecial::update(std::uint64_t)
{
    const std::uint64_t now = npc->time();
    // The first comparison guards the unsigned subtraction. The action ends as soon as the full
    // duration has passed: start 1000 and duration 500 end it at 1500.
    if (now < npc->actionStartTime || now - npc->actionStartTime < npc->GameElement::actionDuration)
        return;
    // Done before the switch, because Stand's update runs the player's recovery.
    if (Player* player = dynamic_cast<Player*>(npc))
        player->resetRecoveryTimers(now);
    npc->actionController->setActionUnlessFinal(NPCActionKind::Stand);
}

void NPCActionSpecial::exit(std::int32_t, bool) {}

std::int32_t NPCActionSpecial::kind() const
{
    return NPCActionKind::Special;
}

bool NPCActionSpecial::canSwitchTo(std::int32_t requested) const
{
    // Special itself is refused too, so a repeated request cannot restart the animation halfway.
    return requested == NPCActionKind::Hurt || requested == NPCActionKind::Death || requested == NPCActionKind::Hide;
}

ActionFrame NPCActionSpecial::frameOf(const IMPImagePtr& image, std::int32_t& offsetX, std::int32_t& offsetY) const
{
    const std::uint64_t elapsed = elapsedInAction();
    return ActionFrame::atTime(image, npc->direction, elapsed, offsetX, offsetY, true);
}

ActionFrame NPCActionSpecial::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return frameOf(npc->actionResources[ActionResourceIndex::Special].image, offsetX, offsetY);
}

ActionFrame NPCActionSpecial::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return frameOf(npc->actionResources[ActionResourceIndex::Special].shadow, offsetX, offsetY);
}

std::uint32_t NPCActionSpecial::animationLength()
{
    return IMP::getAnimationLength(npc->actionResources[ActionResourceIndex::Special].image);
}

// enter() does not call this, so the sound plays only when a caller asks for it.
void NPCActionSpecial::playSound()
{
    npc->playActionSound(NPCActionKind::Special);
}
