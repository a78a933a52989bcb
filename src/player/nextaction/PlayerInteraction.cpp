// The player's interaction with its target: the arrival test, the approach
// while the target is out of reach, talking to a character and using an
// object. Scripts run here may remove the target or move the player, so
// each step after one re-checks what it still holds.

#include "player/core/Player.h"
#include "player/nextaction/InteractionTargets.h"
#include "player/nextaction/PendingTargetChecks.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

namespace {

LiveWorld* interactionWorld()
{
    return LiveWorld::current();
}

}  // namespace

// Null is answered with false, as is a missing world or manager, so callers can pass the result of
// a failed cast directly.
bool isListedCharacter(const std::shared_ptr<NPC>& character)
{
    const LiveWorld* world = interactionWorld();
    return character && world && world->npcManager() && world->npcManager()->isActiveNpc(character);
}

bool isListedObject(const std::shared_ptr<Object>& object)
{
    const LiveWorld* world = interactionWorld();
    return object && world && world->objectManager() && world->objectManager()->containsObject(object);
}

// The character must not be null, because its scripts are read without a test; callers ask
// isListedCharacter first.
bool isStillInteractionTarget(const std::shared_ptr<NPC>& commander, const std::shared_ptr<NPC>& character,
                              std::int32_t mode, bool right)
{
    if (mode == NextAction::kAttack)
        return isInteractionTargetFor(character, InteractionKind::Attack, commander);
    // Stricter than the Talk kind, which accepts either script: a character with only a right
    // script is given up when the talk came from the other button.
    const bool hasScript = right ? !character->ScriptFileRight.empty() : !character->ScriptFile.empty();
    return hasScript
           && isInteractionTargetFor(character, right ? InteractionKind::RightTalk : InteractionKind::Talk, commander);
}

bool isStillObjectTarget(const std::shared_ptr<Object>& object, bool right)
{
    const bool hasScript = right ? !object->ScriptFileRight.empty() : !object->ScriptFile.empty();
    return hasScript && isObjectInteractionTarget(object, right ? InteractionKind::RightTalk : InteractionKind::Talk);
}

// Clears the interaction and stops; what every failed check does.
bool Player::giveUpInteraction()
{
    clearPendingInteraction();
    stopIfMoving();
    // True tells the movement request that it has been dealt with, so no path is planned after
    // giving up.
    return true;
}

// Called by the movement requests before they plan a path. True means the matter is settled, by
// acting or by giving up; false means the player still has to move.
bool Player::tryInteractWithTarget()
{
    if (pendingInteraction.mode == 0)
        return false;
    const std::shared_ptr<GameElement> target = targetRef.lock();
    // Read before giveUpInteraction can clear it. When the target is gone, an interaction that is
    // not cancellable lets the move go on.
    const bool cancellable = pendingInteraction.cancellable;
    if (!target)
        return cancellable ? giveUpInteraction() : false;
    const std::int32_t mode = pendingInteraction.mode;
    if (mode == NextAction::kTalk || mode == NextAction::kAttack)
        return arriveAtCharacter(std::dynamic_pointer_cast<NPC>(target), mode, cancellable);
    if (mode == NextAction::kUseObject)
        return arriveAtObject(std::dynamic_pointer_cast<Object>(target), cancellable);
    return giveUpInteraction();
}

bool Player::arriveAtCharacter(const std::shared_ptr<NPC>& character, std::int32_t mode, bool cancellable)
{
    if (!isListedCharacter(character))
        return cancellable ? giveUpInteraction() : false;
    const bool right = pendingInteraction.rightButton;
    const auto self = std::static_pointer_cast<NPC>(weak_from_this().lock());
    if (cancellable && !isStillInteractionTarget(self, character, mode, right))
        return giveUpInteraction();
    const std::int32_t distance = tileStepDistance(tile(), character->tile());
    // The radius is inclusive: with DialogRadius 3 the talk starts at distance 3, while at 4 the
    // move goes on. CanInteractDirectly lifts the limit for talking but not for attacking.
    const bool reached = mode == NextAction::kTalk
                             ? (character->CanInteractDirectly >= 1 || distance <= character->DialogRadius)
                             : distance <= AttackRadius;
    if (!reached)
        return false;
    // Cleared first, because a script that sends the player walking comes back through
    // tryInteractWithTarget, which would otherwise start the same interaction again.
    clearPendingInteraction();
    stand();
    if (mode == NextAction::kTalk)
        interactWithNpc(character, right);
    else
        attackTile(character->tile(), character, false);
    return true;
}

bool Player::arriveAtObject(const std::shared_ptr<Object>& object, bool cancellable)
{
    // An unlisted object ends the interaction even when it is not cancellable, unlike a character
    // in arriveAtCharacter.
    if (!isListedObject(object))
        return giveUpInteraction();
    const bool right = pendingInteraction.rightButton;
    if (cancellable && !isStillObjectTarget(object, right))
        return giveUpInteraction();
    if (object->CanInteractDirectly <= 0 && tileStepDistance(tile(), object->tile()) > 1)
        return false;
    clearPendingInteraction();
    stand();
    interactWithObject(object, right);
    return true;
}

// Plans the path to a target that is not yet reached. False means this interaction is not
// approached here; true covers both a started move and a cancelled one.
bool Player::approachInteractionTarget()
{
    if (pendingInteraction.mode == 0)
        return false;
    if (!pendingInteraction.cancellable && pendingInteraction.mode != NextAction::kTalk)
        return false;
    const LiveWorld* world = interactionWorld();
    if (!world || !world->map() || immobilized || petrified) {
        cancelNextAction(false, true);
        return true;
    }
    const std::shared_ptr<GameElement> target = targetRef.lock();
    const auto character = std::dynamic_pointer_cast<NPC>(target);
    const auto object = std::dynamic_pointer_cast<Object>(target);
    // A target that is gone or of neither type leaves both casts null, and isListedObject answers
    // false for null, so the approach is cancelled before target->tile() is read.
    const bool live = character ? isListedCharacter(character) : isListedObject(object);
    if (!live) {
        cancelNextAction(false, true);
        return true;
    }
    bool run = pendingInteraction.run && !isRunDisabled() && canPerformAction(NPCActionKind::Run) && canAffordRun();
    if (!run && !canPerformAction(NPCActionKind::Walk)) {
        cancelNextAction(false, true);
        return true;
    }
    // Stored so that the next approach starts from the pace in use: after falling back to a walk,
    // this method does not turn it into a run again.
    pendingInteraction.run = run;
    if (!pathMoveToTile(target->tile(), run, false, false, false))
        cancelNextAction(false, true);
    return true;
}

void Player::interactWithObject(const std::shared_ptr<Object>& object, bool rightButton)
{
    if (!object)
        return;
    stand();
    direction = directionBetweenTiles(tile(), object->tile());
    const std::string script = object->interactionScript(rightButton);
    LiveWorld* world = interactionWorld();
    if (world && !script.empty())
        world->runObjectScript(object, script, false);
    const bool drop = object->Kind == ObjectKind::Drop || object->Kind == ObjectKind::AnimatedDrop;
    // Looked up again because the script may have changed the current world. isListedObject is
    // true only with a world and an object manager, so neither needs another null test below.
    world = interactionWorld();
    if (drop && isListedObject(object))
        world->objectManager()->removeObject(object);
}

void Player::interactWithNpc(const std::shared_ptr<NPC>& character, bool rightButton)
{
    if (!character)
        return;
    stand();
    character->stand();
    direction = directionBetweenTiles(tile(), character->tile());
    const std::int32_t oldDirection = character->direction;
    character->direction = (direction + 4) % 8;
    const std::string script =
        rightButton && !character->ScriptFileRight.empty() ? character->ScriptFileRight : character->ScriptFile;
    if (LiveWorld* world = interactionWorld(); world && !script.empty())
        world->runNpcScript(character, script, false);
    // The old direction comes back only for a character that is still listed and idle; one the
    // script set walking keeps its new heading.
    if (isListedCharacter(character) && character->Action == 0 && character->isIdleOrForcedMoving())
        character->direction = oldDirection;
}
