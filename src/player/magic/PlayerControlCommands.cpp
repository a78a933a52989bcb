// The player's commands to the character it controls: moves and attacks go
// straight to it, an interaction is queued with it and carried out from the
// frame once the character is close enough. Scripts run here may remove the
// character or its target, so shared references are held across them.

#include "player/core/Player.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "player/nextaction/PendingTargetChecks.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"

#include <cstdint>

namespace {

constexpr const char* kNoCastWhileControlling = "控制中不能使用武功";
// A walk whose path failed this recently is not tried again.
constexpr std::int64_t kPathRetryMs = 80;

LiveWorld* commandWorld()
{
    return LiveWorld::current();
}

}  // namespace

// Sorts an order into one of two paths. An order with an interaction mode is stored and then
// handled by updateControlledNpc; a plain move or attack is passed on within this call. A null
// action leaves the queue as it is.
void Player::commandControlledNpc(const std::shared_ptr<NextAction>& action)
{
    const std::shared_ptr<NPC> character = controlledNpc();
    if (!character) {
        controlledNextAction.reset();
        return;
    }
    if (!action)
        return;
    if (action->interactionMode != NextAction::kNoInteraction) {
        // The queue keeps its own copy, so later changes to the caller's action do not reach it.
        // Updating at once lets a target already in reach be used in this call.
        controlledNextAction = std::make_shared<NextAction>(*action);
        updateControlledNpc();
        return;
    }
    const std::int32_t kind = action->kind;
    // A controlled character only walks, whatever was asked.
    if (NPCActionKind::isWalkKind(kind) || NPCActionKind::isRunKind(kind)) {
        character->walkTo(action->tile);
    } else if (NPCActionKind::isJumpKind(kind)) {
        character->jumpTo(action->tile, false);
    } else if (NPCActionKind::isAttackKind(kind)) {
        // The CanFight tested here is the player's own; when it is off, the attack order is
        // dropped without a notice.
        if (CanFight)
            character->attackTile(action->tile, action->target.lock(), false);
    } else if (kind == NPCActionKind::Magic) {
        if (LiveWorld* world = commandWorld())
            world->showMessage(kNoCastWhileControlling);
    }
}

// Moves the queued interaction on by one pass: it drops the order when the target no longer
// qualifies, acts when the character is in reach, and otherwise asks for a walk and leaves the
// order queued for the next pass.
void Player::updateControlledNpc()
{
    const std::shared_ptr<NPC> character = controlledNpc();
    if (!character) {
        // With no character to work on, whatever is left of the control state is still wound up
        // through endControllingNpc.
        if (controllingNpc || !controlledCharacter.expired() || !controlEffect.expired())
            endControllingNpc(nullptr);
        return;
    }
    // This second reference keeps the action alive after controlledNextAction is reset; the code
    // below still reads its flags.
    const std::shared_ptr<NextAction> queued = controlledNextAction;
    if (!queued)
        return;
    auto dropQueued = [&] {
        controlledNextAction.reset();
        // Only a cancellable order halts the character; when another one is dropped, a walk under
        // way goes on.
        if (queued->cancellable)
            character->stopIfMoving();
    };
    const std::shared_ptr<GameElement> target = queued->target.lock();
    if (!target) {
        dropQueued();
        return;
    }
    const std::int32_t mode = queued->interactionMode;
    if (mode == NextAction::kTalk || mode == NextAction::kAttack) {
        // A target of another type casts to null, which isListedCharacter refuses before anything
        // reads other.
        const auto other = std::dynamic_pointer_cast<NPC>(target);
        if (!isListedCharacter(other) || (queued->cancellable && !isStillInteractionTarget(character, other, mode, queued->rightButton))) {
            dropQueued();
            return;
        }
        const std::int32_t distance = tileStepDistance(character->tile(), other->tile());
        if (mode == NextAction::kAttack && distance <= character->AttackRadius) {
            controlledNextAction.reset();
            character->stand();
            if (CanFight)
                character->attackTile(other->tile(), other, false);
        } else if (mode == NextAction::kTalk && (other->CanInteractDirectly >= 1 || distance <= other->DialogRadius)) {
            // Emptied before the script runs, so the same talk does not start again on the next
            // pass and an order queued by the script is not wiped afterwards.
            controlledNextAction.reset();
            commandInteractWithNpc(character, other, queued->rightButton);
        } else if (character->isIdleOrForcedMoving()) {
            commandWalkTo(other->tile());
        }
        return;
    }
    if (mode == NextAction::kUseObject) {
        const auto object = std::dynamic_pointer_cast<Object>(target);
        if (!isListedObject(object)) {
            dropQueued();
            return;
        }
        const bool right = queued->rightButton;
        if (queued->cancellable && !isStillObjectTarget(object, right)) {
            controlledNextAction.reset();
            character->stopIfMoving();
            return;
        }
        if (object->CanInteractDirectly > 0 || tileStepDistance(character->tile(), object->tile()) < 2) {
            controlledNextAction.reset();
            commandInteractWithObject(character, object, right);
        } else if (character->isIdleOrForcedMoving()) {
            commandWalkTo(object->tile());
        }
    }
}

// Walks for the queued order. A cancellable order waits out a recent path failure and is cancelled
// when the walk does not start; with another order, or none, the walk is simply requested.
void Player::commandWalkTo(TileCoord tile)
{
    const std::shared_ptr<NPC> character = controlledNpc();
    if (!character)
        return;
    if (!controlledNextAction || !controlledNextAction->cancellable) {
        character->walkTo(tile);
        return;
    }
    // A path that just failed is not searched again every frame.
    const std::uint64_t failed = character->lastPathFailureTime;
    // Signed arithmetic keeps a failure time ahead of the clock as a negative number instead of a
    // huge one. A failure at 1000 holds back the search at 1050 (50 < 80) and lets it run at 1080;
    // a failure time of 0 counts as no failure.
    const std::int64_t since = static_cast<std::int64_t>(character->time()) - static_cast<std::int64_t>(failed);
    if (failed != 0 && since < kPathRetryMs)
        return;
    character->walkTo(tile);
    if (!character->isWalking())
        cancelNextAction(true, true);
}

void Player::commandInteractWithNpc(const std::shared_ptr<NPC>& character, const std::shared_ptr<NPC>& other,
                                    bool rightButton)
{
    if (!character || !other)
        return;
    character->stand();
    other->stand();
    character->direction = directionBetweenTiles(character->tile(), other->tile());
    const std::int32_t oldDirection = other->direction;
    // Half a turn on the eight directions, wrapped: 1 gives 5, and 6 gives 10 % 8 = 2.
    other->direction = (character->direction + 4) % 8;
    // A copy, because the script may remove the character or change its script names while
    // running. The right button falls back to the ordinary script when no right one is set.
    const std::string script = rightButton && !other->ScriptFileRight.empty() ? other->ScriptFileRight : other->ScriptFile;
    if (LiveWorld* world = commandWorld(); world && !script.empty())
        world->runNpcScript(other, script, false);
    // A character that stands still by itself turns back once the talk is over.
    if (isListedCharacter(other) && other->Action == 0 && other->isIdleOrForcedMoving())
        other->direction = oldDirection;
}

void Player::commandInteractWithObject(const std::shared_ptr<NPC>& character, const std::shared_ptr<Object>& object,
                                       bool rightButton)
{
    if (!character || !object)
        return;
    character->stand();
    character->direction = directionBetweenTiles(character->tile(), object->tile());
    const std::string script = object->interactionScript(rightButton);
    if (LiveWorld* world = commandWorld(); world && !script.empty())
        world->runObjectScript(object, script, false);
    // A drop leaves the scene once used, unless its script has already removed it.
    const bool drop = object->Kind == ObjectKind::Drop || object->Kind == ObjectKind::AnimatedDrop;
    if (drop && isListedObject(object))
        commandWorld()->objectManager()->removeObject(object);
}
