// Whom a character fights: the AI switch, hostility, whether a target still
// lives, taking up a target or a one-option attack plan, and the fighting
// time that lets a target go once nothing renews it.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/CharacterCasts.h"
#include "npc/core/NPCKinds.h"

namespace {

// A target is kept this long after it was last taken up.
constexpr std::uint64_t kFightingTimeMs = 10000;

// The move kind and regions of a line-shaped area: its stand tile is an
// aiming position that must be reached.
constexpr std::int32_t kLineMoveKind = 11;
constexpr bool isLineRegion(std::int32_t region)
{
    return region == 2 || region == 5;
}

}  // namespace

void NPC::setAIDisabled(bool disabled)
{
    if (IsAIDisabled == disabled)
        return;
    IsAIDisabled = disabled;
    if (!disabled)
        return;
    clearTarget();
    nextIdleThinkTime = 0;
    lastCombatThinkTime = 0;
}

bool NPC::isHostileTo(const std::shared_ptr<GameElement>& other) const
{
    const NPC* character = CharacterCasts::asCharacter(other.get());
    if (!character || Kind != NPCKind::Fighter)
        return false;
    if (character->Kind == NPCKind::Fighter)
        return character->Relation != Relation;
    if (character->Kind == NPCKind::Player)
        return Relation != NPCRelation::Friend;
    return false;
}

bool NPC::isTargetAlive(const std::weak_ptr<GameElement>& target) const
{
    const std::shared_ptr<GameElement> element = target.lock();
    if (!element)
        return false;
    const NPC* character = CharacterCasts::asCharacter(element.get());
    if (!character)
        return true;
    if (character->actionKind == NPCActionKind::Death || character->actionKind == NPCActionKind::Hide)
        return false;
    return character->Kind != NPCKind::Player || character->Life >= 1;
}

void NPC::setAttackTarget(const std::shared_ptr<GameElement>& target)
{
    if (!target)
        return;
    const std::uint64_t now = time();
    fighting = true;
    fightingTimeLeft = kFightingTimeMs;
    currentCombatTarget = target;
    currentCombatTargetTime = now;
    if (!canSeeTile(target->tile()))
        return;
    lastSeenTarget = target;
    lastSeenTile = target->tile();
    lastSeenTime = now;
    hasLastSeen = true;
}

bool NPC::isInCombat() const
{
    return fighting || actionPlan.kind != 0 || !currentCombatTarget.expired() || !lastCombatTarget.expired();
}

void NPC::setActionPlan(const std::shared_ptr<GameElement>& target, const AttackOption& option, TileCoord targetTile)
{
    const std::uint64_t now = time();
    actionPlan.kind = 2;
    actionPlan.option = option;
    actionPlan.active = true;
    actionPlan.target = target;
    actionPlan.createdTime = now;
    actionPlan.standTile = tile();
    actionPlan.standTileIsLineAim = option.moveKind == kLineMoveKind && isLineRegion(option.region);
    actionPlan.standTileCannotHit = false;
    actionPlan.targetTileAtPlan = targetTile;
    actionPlan.npcTileAtRefresh = tile();
    fighting = true;
    fightingTimeLeft = kFightingTimeMs;
    currentCombatTarget = target;
    currentCombatTargetTime = now;
}

void NPC::tickTargetTimer(std::uint64_t elapsedMs)
{
    if (fighting) {
        if (elapsedMs < fightingTimeLeft) {
            fightingTimeLeft -= elapsedMs;
        } else {
            fighting = false;
            fightingTimeLeft = 0;
            clearTarget();
        }
    }
    actionController->update(elapsedMs);
}
