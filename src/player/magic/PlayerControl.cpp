// The control of a character taken over by a magic: it lasts as long as the
// magic's effect and the character live, and the camera follows the
// character meanwhile. The references are weak, so a character or effect
// that goes away simply ends the control at the next frame.

#include "player/core/Player.h"

#include "actors/NPCManager.h"
#include "effects/Effect.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"

namespace {

LiveWorld* controlWorld()
{
    return LiveWorld::current();
}

// Follows `character` (none: the player) and jumps there without lag.
void followWithCamera(const std::shared_ptr<NPC>& character)
{
    const LiveWorld* world = controlWorld();
    Camera* camera = world ? world->camera().get() : nullptr;
    if (!camera)
        return;
    camera->setFollowPlayer(true);
    if (character)
        camera->followTarget = std::static_pointer_cast<GameElement>(character);
    else
        camera->followTarget.reset();
    camera->snapToPlayer();
    camera->lastScroll = {};
}

bool cameraFollows(const std::shared_ptr<NPC>& character)
{
    const LiveWorld* world = controlWorld();
    const Camera* camera = world ? world->camera().get() : nullptr;
    return camera && character && camera->followTarget.lock() == std::static_pointer_cast<GameElement>(character);
}

}  // namespace

std::shared_ptr<NPC> Player::controlledNpc() const
{
    const std::shared_ptr<Effect> effect = controlEffect.lock();
    const std::shared_ptr<NPC> character = controlledCharacter.lock();
    if (!effect || effect->isFinished() || !character || character->isInDeathAction() || character->isHidden())
        return nullptr;
    const LiveWorld* world = controlWorld();
    if (!world || !world->npcManager() || !world->npcManager()->isActiveNpc(character))
        return nullptr;
    return character;
}

bool Player::isControllingNpc() const
{
    return controlledNpc() != nullptr;
}

std::shared_ptr<NPC> Player::controlledNpcOrSelf()
{
    if (std::shared_ptr<NPC> character = controlledNpc())
        return character;
    if (!controlWorld())
        return nullptr;
    return std::static_pointer_cast<NPC>(shared_from_this());
}

void Player::beginControllingNpc(const std::shared_ptr<NPC>& character, const std::shared_ptr<Effect>& effect)
{
    if (!character || !effect)
        return;
    endControllingNpc(nullptr);
    controlledCharacter = character;
    controlEffect = effect;
    controllingNpc = true;
    controlledNextAction.reset();
    character->stopIfMoving();
    followWithCamera(character);
}

void Player::endControllingNpc(const std::shared_ptr<Effect>& effect)
{
    const std::shared_ptr<Effect> stored = controlEffect.lock();
    if (effect && stored && stored != effect)
        return;
    const std::shared_ptr<NPC> character = controlledCharacter.lock();
    const bool wasControlling = controllingNpc;
    // Everything is cleared before the character is touched, so whatever the
    // stop or the forgetting sets off finds the control already over.
    controlledCharacter.reset();
    controlEffect.reset();
    controllingNpc = false;
    controlledNextAction.reset();
    if (character && wasControlling)
        character->stopMovement();
    if (character) {
        const LiveWorld* world = controlWorld();
        if (world && world->npcManager())
            world->npcManager()->forgetNpcReferences(character);
    }
    if (!wasControlling)
        return;
    if (nextAction && nextAction->interactionMode != NextAction::kNoInteraction && nextAction->cancellable)
        nextAction.reset();
    if (!character || cameraFollows(character))
        followWithCamera(nullptr);
}

void Player::releaseNpcIfControlled(const std::shared_ptr<NPC>& character)
{
    // The stored reference, not controlledNpc(): a hidden or dying character
    // that leaves the world still ends its control.
    if (character && character == controlledCharacter.lock())
        endControllingNpc(nullptr);
}
