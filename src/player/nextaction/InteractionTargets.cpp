/*
 * Decides from the present state of a character or object whether it can be the target of one kind
 * of interaction. Both tests work alike: conditions common to all kinds refuse first, then a
 * switch asks what the given kind needs, and an unknown kind is refused. The answer holds only for
 * the moment of the call, so a caller on its way to a target has to ask again.
 */
#include "player/nextaction/InteractionTargets.h"

#include "actors/npcmanager/NPCRelations.h"
#include "actors/objects/Object.h"
#include "effects/Effect.h"
#include "magic/launch/CasterRules.h"
#include "npc/core/NPC.h"

namespace {

// A carrying effect has the character along right now.
bool isCarriedByEffect(const NPC& character)
{
    const std::shared_ptr<Effect> carrier = character.carrierEffect.lock();
    return carrier && carrier->CarryUserActive && !carrier->isFinished();
}

// Out of reach of every interaction, whatever its kind.
bool isOutOfInteraction(const NPC& character)
{
    return character.isWithdrawn || !character.isPresent || character.isInTransport() || isCarriedByEffect(character)
           || character.isInDeathAction() || character.isHidden() || character.isHiddenByCarrier();
}

}  // namespace

bool isInteractionTargetFor(const std::shared_ptr<NPC>& character, std::int32_t kind,
                            const std::shared_ptr<NPC>& commander)
{
    if (!character || character == commander || isOutOfInteraction(*character))
        return false;
    switch (kind) {
    case InteractionKind::Talk:
        // Either script is enough here; isStillInteractionTarget narrows this to the script of the
        // button used.
        return !character->ScriptFile.empty() || !character->ScriptFileRight.empty();
    case InteractionKind::RightTalk:
        return !character->ScriptFileRight.empty();
    case InteractionKind::Attack:
        // Asked as the target search asks it: whether the character stands
        // against the commander.
        return isHostileTarget(2, character, commander);
    case InteractionKind::Support:
        return canActAsCaster(character);
    default:
        return false;
    }
}

bool isObjectInteractionTarget(const std::shared_ptr<Object>& object, std::int32_t kind)
{
    if (!object || !object->isInteractive())
        return false;
    switch (kind) {
    case InteractionKind::Talk:
        // An interactive object passes even without a script; isStillObjectTarget adds that
        // condition for a pending interaction.
        return true;
    case InteractionKind::RightTalk:
        return !object->ScriptFileRight.empty();
    default:
        return false;
    }
}
