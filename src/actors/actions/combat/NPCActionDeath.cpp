/*
 * Takes a character from the moment of death to hiding. enter chooses between the ordinary and a
 * special death sprite and records the choice in UseSpecialDeath, which the drawing methods
 * follow. update waits until the duration has passed, leaves a body for a player who needs one,
 * marks the death finished and requests Hide. IsNodAddBody is shared with the NPC manager's death
 * pass and tells it that no further body is wanted.
 */
#include "actors/actions/combat/NPCActionDeath.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/actions/combat/CombatWorld.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"

void NPCActionDeath::enter()
{
    npc->clearReservedTileInOccupancy();
    npc->clearReservedTile();
    npc->path.clear();
    npc->actionStartTime = npc->time();
    // The marks of an earlier death are reset first, since a special sprite may not apply this
    // time.
    npc->UseSpecialDeath = false;
    npc->actionKind = NPCActionKind::Death;
    npc->SpecialDeathAction.clear();
    npc->IsNodAddBody = false;

    // Read before the states end below.
    npc->SpecialDeathAction = specialDeathSprite(*npc);
    npc->clearStatusEffects();
    if (!npc->SpecialDeathAction.empty()) {
        npc->setSpecialActionFile(npc->SpecialDeathAction);
        const NPCActionResource& special = npc->actionResources[ActionResourceIndex::Special];
        // An image that is missing or has no frames falls back to the ordinary death, and a body
        // may then be placed.
        if (special.image && !special.image->frames.empty()) {
            // The special sprite shows the remains; no body is left.
            npc->UseSpecialDeath = true;
            npc->IsNodAddBody = true;
        } else {
            npc->SpecialDeathAction.clear();
        }
    }
    // The ordinary death's length, also under a special sprite.
    npc->GameElement::actionDuration = npc->actionDuration(NPCActionKind::Death);
    playSound();
}

std::string NPCActionDeath::specialDeathSprite(const NPC& npc)
{
    // The order decides when several states hold: frozen, then poisoned, then petrified. A
    // character both frozen and poisoned, with the freeze sprite switched off, gets the poison one
    // if that state's own switches allow it.
    if (npc.frozen && npc.IsFronzenVisualEffect && CombatWorld::freezeDeathShown())
        return "asf\\interlude\\die-冰.asf";
    if (npc.poisoned && npc.IsPoisionVisualEffect && CombatWorld::poisonDeathShown())
        return "asf\\interlude\\die-毒.asf";
    if (npc.petrified && npc.IsPetrifiedVisualEffect && CombatWorld::petrifyDeathShown())
        return "asf\\interlude\\die-石.asf";
    return {};
}

void NPCActionDeath::update(std::uint64_t)
{
    // Once hiding has begun, the finish is not repeated.
    if (elapsedInAction() < npc->GameElement::actionDuration || npc->actionKind == NPCActionKind::Hide)
        return;
    if (npc->Kind == NPCKind::Player && !npc->IsNodAddBody) {
        npc->addBodyObject(0);
        // The NPC manager's death pass leaves a body of its own unless told
        // that this one has been placed.
        npc->IsNodAddBody = true;
    }
    npc->flags |= NPCFlags::DeathFinished;
    npc->actionController->request(NPCActionKind::Hide, false);
}

void NPCActionDeath::exit(std::int32_t, bool) {}

std::int32_t NPCActionDeath::kind() const
{
    return NPCActionKind::Death;
}

bool NPCActionDeath::canSwitchTo(std::int32_t requested) const
{
    return requested == NPCActionKind::Hide;
}

bool NPCActionDeath::showsSpecialDeath() const
{
    // The image is tested again at each call, so the ordinary death is shown if the special one is
    // gone.
    return npc->UseSpecialDeath && npc->actionResources[ActionResourceIndex::Special].image;
}

ActionFrame NPCActionDeath::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    // The special sprites have one direction.
    if (showsSpecialDeath())
        return ActionFrame::atTime(npc->actionResources[ActionResourceIndex::Special].image, 0, elapsedInAction(),
                                   offsetX, offsetY, true);
    return ActionFrame::atTime(npc->actionResources[ActionResourceIndex::Death].image, npc->direction,
                               elapsedInAction(), offsetX, offsetY, true);
}

ActionFrame NPCActionDeath::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    // The special image decides here too, so body and shadow come from the same resource.
    if (showsSpecialDeath())
        return ActionFrame::atTime(npc->actionResources[ActionResourceIndex::Special].shadow, 0, elapsedInAction(),
                                   offsetX, offsetY, true);
    return ActionFrame::atTime(npc->actionResources[ActionResourceIndex::Death].shadow, npc->direction,
                               elapsedInAction(), offsetX, offsetY, true);
}

std::uint32_t NPCActionDeath::animationLength()
{
    // This is the length of the sprite shown. The action's duration does not come from here: enter
    // asks the character for it.
    if (showsSpecialDeath())
        return IMP::getAnimationLength(npc->actionResources[ActionResourceIndex::Special].image);
    return IMP::getAnimationLength(npc->actionResources[ActionResourceIndex::Death].image);
}

void NPCActionDeath::playSound()
{
    npc->playActionSound(NPCActionKind::Death);
}
