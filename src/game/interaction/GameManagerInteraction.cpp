// The player's interaction requests: a click, tap or key that sends the
// player to a character or object, and the gamepad and touch buttons that
// act on the best-ranked target. Each checks the target and the player once
// more and hands the player a walk or run to it with what to do on arrival;
// the approach and the interaction itself are the player's.

#include "game/GameManager.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "game/GameController.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "player/nextaction/InteractionTargets.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <limits>

namespace {

// The character the player's orders move now (the one it controls, or the
// player), when there is one that is neither dying nor hidden.
std::shared_ptr<NPC> availableCommandedCharacter(const GameManager& world)
{
    // A world without a player has no commanded character either. So once availability is
    // confirmed, the hand-over helpers below can use world.player() without testing it again.
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return nullptr;
    std::shared_ptr<NPC> commanded = player->controlledNpcOrSelf();
    if (!commanded || commanded->isInDeathAction() || commanded->isHidden())
        return nullptr;
    return commanded;
}

// Dereferences the target, so callers pass one they have already checked. The pace and the
// target's tile are fixed at the moment of the request; the action carries the target itself
// besides the tile.
std::shared_ptr<NextAction> approachTo(const GameManager& world, const std::shared_ptr<GameElement>& target,
                                       std::int32_t mode, bool useRightScript, bool wantRun)
{
    auto action = std::make_shared<NextAction>();
    action->kind = world.approachActionKind(wantRun);
    action->tile = target->tile();
    action->interactionMode = mode;
    action->target = target;
    action->rightButton = useRightScript;
    return action;
}

// The pointer paths: the user took over from the gamepad's targeting.
bool handOverPointerRequest(const GameManager& world, const std::shared_ptr<NextAction>& action, bool touchRequest)
{
    // The gamepad's targeting is cancelled before the player gets the new action. A world without
    // a game controller skips this step and still hands over the request.
    if (world.gameController())
        world.gameController()->cancelControllerTargeting(true);
    // Touch requests enter through requestNextAction and all other pointer requests through
    // queueNextAction; the action itself is built the same way for both.
    if (touchRequest)
        world.player()->requestNextAction(action);
    else
        world.player()->queueNextAction(action);
    // True means only that the action was handed to the player, not that the approach or the
    // interaction succeeded.
    return true;
}

// The gamepad and touch paths: the user may drop the action again.
bool handOverTargetRequest(const GameManager& world, const std::shared_ptr<NextAction>& action)
{
    // Set before the hand-over, so the player receives the action already marked. The pointer path
    // leaves this flag at its default.
    action->cancellable = true;
    world.player()->queueNextAction(action);
    return true;
}

// Of the candidates, the first at the smallest step distance from `origin`.
template <typename Target, typename Accept>
std::shared_ptr<Target> nearestCandidate(const std::vector<std::shared_ptr<Target>>& candidates, TileCoord origin,
                                         Accept accept)
{
    std::shared_ptr<Target> nearest;
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (const std::shared_ptr<Target>& candidate : candidates) {
        // The null test must come first, because accept receives a reference to the candidate.
        if (!candidate || !accept(*candidate))
            continue;
        const std::int32_t distance = tileStepDistance(origin, candidate->tile());
        // The strict comparison keeps the earlier candidate on a tie: with distances 4, 2, 2 the
        // second entry wins and the third does not replace it. The result stays null when nothing
        // is accepted.
        if (!nearest || distance < best) {
            nearest = candidate;
            best = distance;
        }
    }
    return nearest;
}

}  // namespace

// The request methods that need no character of their own use this as their gate. It is also what
// guarantees them a player to hand the action to.
bool GameManager::isCommandedCharacterAvailable() const
{
    return availableCommandedCharacter(*this) != nullptr;
}

std::int32_t GameManager::approachActionKind(bool wantRun) const
{
    // Running needs the wish, a player, running not disabled and the means to pay for it; if one
    // fails, the approach is a walk and the request still goes ahead. The test of player_ has to
    // precede the two calls on it.
    const bool run = wantRun && player_ && !player_->isRunDisabled() && player_->canAffordRun();
    return run ? NPCActionKind::Run : NPCActionKind::Walk;
}

// ---- Pointer paths ----

bool GameManager::requestObjectInteraction(const std::shared_ptr<Object>& object, bool useRightScript, bool wantRun,
                                           bool touchRequest)
{
    // The nearest-object search may pass null here, which is refused like an object that is no
    // longer in the manager's list.
    if (!object || !objectManager_ || !objectManager_->containsObject(object))
        return false;
    if (!isCommandedCharacterAvailable())
        return false;
    // Only an explicit wish for the right script is checked for one. A plain request goes on even
    // when the object has no script at all, unlike the ranked path further down.
    if (useRightScript && object->ScriptFileRight.empty())
        return false;
    // An object with only a right-button script is used with that script.
    const bool right = useRightScript || object->hasOnlyRightScript();
    return handOverPointerRequest(*this, approachTo(*this, object, NextAction::kUseObject, right, wantRun),
                                  touchRequest);
}

// Candidates are filtered before the distances are compared, so a nearer object that cannot serve
// the request does not hide a farther one that can. With useRightScript, an object at 1 step
// without a right script loses to one at 3 steps that has it.
bool GameManager::interactWithNearestObject(bool useRightScript, bool wantRun, std::int32_t range)
{
    if (!objectManager_ || !map_)
        return false;
    const std::shared_ptr<NPC> commanded = availableCommandedCharacter(*this);
    if (!commanded)
        return false;
    // Distances count from the character being commanded, which need not be the player.
    const TileCoord origin = commanded->tile();
    const auto accept = [useRightScript](const Object& object) {
        return !useRightScript || !object.ScriptFileRight.empty();
    };
    // A negative range is raised to 0 before the search. If nothing is found, the null result
    // makes the request below return false.
    const std::shared_ptr<Object> nearest =
        nearestCandidate(objectManager_->interactiveObjectsWithin(origin, std::max(range, 0)), origin, accept);
    return requestObjectInteraction(nearest, useRightScript, wantRun, false);
}

bool GameManager::requestNpcInteraction(const std::shared_ptr<NPC>& npc, bool useRightScript, bool wantRun,
                                        bool touchRequest)
{
    // The order matters: the null tests protect the dereference in the last condition.
    if (!npc || !npcManager_ || !npcManager_->isActiveNpc(npc) || !NPCManager::isApproachableNpc(*npc))
        return false;
    if (!isCommandedCharacterAvailable())
        return false;
    if (useRightScript && npc->ScriptFileRight.empty())
        return false;
    std::int32_t mode = NextAction::kTalk;
    bool right = false;
    // Being a fighter is not enough for a plain request to become an attack; the relation must be
    // enemy or non-fighter too. Other fighters are talked to.
    const bool fighterToAttack = npc->Kind == NPCKind::Fighter
                                 && (npc->Relation == NPCRelation::Enemy || npc->Relation == NPCRelation::NonFighter);
    // The script test comes before the attack test. An enemy fighter with only a right script is
    // therefore talked to with that script, while one with a normal script, or with none, is
    // attacked. An explicit right-script request never turns into an attack.
    if (useRightScript || (npc->ScriptFile.empty() && !npc->ScriptFileRight.empty()))
        right = true;
    else if (fighterToAttack)
        mode = NextAction::kAttack;
    return handOverPointerRequest(*this, approachTo(*this, npc, mode, right, wantRun), touchRequest);
}

bool GameManager::interactWithNearestNpc(bool useRightScript, bool wantRun, std::int32_t range)
{
    if (!npcManager_ || !map_)
        return false;
    const std::shared_ptr<NPC> commanded = availableCommandedCharacter(*this);
    if (!commanded)
        return false;
    const TileCoord origin = commanded->tile();
    // The list holds approachable characters only (shown, free, something
    // to talk to or fight), within the range or their own DialogRadius.
    const auto accept = [useRightScript](const NPC& npc) { return !useRightScript || !npc.ScriptFileRight.empty(); };
    const std::shared_ptr<NPC> nearest =
        nearestCandidate(npcManager_->interactableNpcsNear(origin, std::max(range, 0)), origin, accept);
    // Passes through the same checks as a direct click, and a null result of the search is refused
    // there.
    return requestNpcInteraction(nearest, useRightScript, wantRun, false);
}

// ---- Ranked targets: gamepad and touch paths ----

std::vector<InteractionCandidate> GameManager::rankInteractionTargets(std::int32_t mode, std::int32_t maxSteps,
                                                                      std::int32_t closeRange,
                                                                      const std::weak_ptr<GameElement>& remembered)
{
    // The same character supplies the origin and facing of the query and is passed on as the
    // searcher, so distances and target tests refer to one character.
    const std::shared_ptr<NPC> commanded = availableCommandedCharacter(*this);
    if (!commanded || !map_)
        return {};
    InteractionQuery query;
    query.origin = commanded->tile();
    query.facing = commanded->direction;
    query.maxSteps = maxSteps;
    query.closeRange = closeRange;
    query.remembered = remembered;
    return collectInteractionCandidates(mode, query, map_.get(), npcManager_.get(), objectManager_.get(), commanded);
}

// Only the first entry of the ranking is tried. If its own check refuses it, the request fails and
// the second-best candidate is not used instead.
bool GameManager::interactWithBestTarget(std::int32_t mode, bool wantRun, std::int32_t maxSteps,
                                         std::int32_t closeRange, const std::weak_ptr<GameElement>& remembered)
{
    const std::vector<InteractionCandidate> ranked = rankInteractionTargets(mode, maxSteps, closeRange, remembered);
    if (ranked.empty())
        return false;
    // This reference points into the ranked list, which has to stay alive until the request
    // methods below have returned.
    const InteractionCandidate& best = ranked.front();
    switch (best.type) {
    case InteractionCandidate::kObject:
        return requestObjectInteractionFromTarget(best, mode, wantRun);
    case InteractionCandidate::kNpc:
        if (mode == InteractionKind::Attack)
            return requestNpcAttackFromTarget(best, wantRun);
        return requestNpcTalkFromTarget(best, mode == InteractionKind::RightTalk, wantRun);
    default:
        return false;
    }
}

bool GameManager::requestObjectInteractionFromTarget(const InteractionCandidate& entry, std::int32_t mode,
                                                     bool wantRun)
{
    const std::shared_ptr<Object>& object = entry.object;
    // Repeats the target test the ranking used, with the same mode, and adds the check that the
    // object is still in the manager's list.
    if (!object || !objectManager_ || !objectManager_->containsObject(object)
        || !isObjectInteractionTarget(object, mode))
        return false;
    if (!isCommandedCharacterAvailable())
        return false;
    // A normal request falls back to the right script when the object has no other. The next test
    // then looks at the script actually chosen, so an object without a usable script is refused.
    const bool right = mode == InteractionKind::RightTalk || object->hasOnlyRightScript();
    if ((right ? object->ScriptFileRight : object->ScriptFile).empty())
        return false;
    return handOverTargetRequest(*this, approachTo(*this, object, NextAction::kUseObject, right, wantRun));
}

bool GameManager::requestNpcTalkFromTarget(const InteractionCandidate& entry, bool rightScript, bool wantRun)
{
    const std::shared_ptr<NPC>& npc = entry.npc;
    // Fetched as a pointer rather than just tested, because the target test below judges the
    // character in relation to the one commanded.
    const std::shared_ptr<NPC> commanded = availableCommandedCharacter(*this);
    if (!npc || !npcManager_ || !npcManager_->isActiveNpc(npc) || !commanded)
        return false;
    if (!isInteractionTargetFor(npc, rightScript ? InteractionKind::RightTalk : InteractionKind::Talk, commanded))
        return false;
    // An empty normal script switches to the right one. If that is empty too, the next test
    // refuses the request, so no talk is queued without a script.
    const bool right = rightScript || npc->ScriptFile.empty();
    if (right && npc->ScriptFileRight.empty())
        return false;
    return handOverTargetRequest(*this, approachTo(*this, npc, NextAction::kTalk, right, wantRun));
}

// An attack needs no script, so none is checked here and the action goes out with the right-button
// flag off. Unlike a click on a character, this path never falls back to talking.
bool GameManager::requestNpcAttackFromTarget(const InteractionCandidate& entry, bool wantRun)
{
    const std::shared_ptr<NPC>& npc = entry.npc;
    const std::shared_ptr<NPC> commanded = availableCommandedCharacter(*this);
    if (!npc || !npcManager_ || !npcManager_->isActiveNpc(npc) || !commanded
        || !isInteractionTargetFor(npc, InteractionKind::Attack, commanded))
        return false;
    return handOverTargetRequest(*this, approachTo(*this, npc, NextAction::kAttack, false, wantRun));
}
