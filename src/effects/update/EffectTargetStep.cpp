// The target step of a flying effect: a tracing effect (TraceEnemy, after
// its delay) and a homing effect (MoveKind 16) keep a target that is still
// fit to chase and otherwise search the nearest one, then aim at it. The
// homing search is limited to 10 steps and needs a line of sight; a tracing
// one looks anywhere.

#include "effects/update/EffectUpdateSteps.h"
#include "effects/update/TraceTargetSearch.h"

#include "actors/NPCManager.h"
#include "actors/npcmanager/NPCRelations.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

namespace {

// The effect may go for the character: an enemy of its side, or with
// AttackAll anyone targetable but the user.
bool isFitTarget(const Effect& effect, const std::shared_ptr<NPC>& character, const std::shared_ptr<NPC>& player)
{
    if (!isChaseableCharacter(*character))
        return false;
    const GameManager* game = GameManager::getInstance();
    const NPCManager* npcs = game ? game->npcManager().get() : nullptr;
    if (character != player && !(npcs && npcs->isActiveNpc(character)))
        return false;
    if (effect.magic.AttackAll > 0)
        return character != effect.User && isTargetableCharacter(character);
    return isHostileTarget(effect.Launcher, std::dynamic_pointer_cast<NPC>(effect.User), character);
}

std::shared_ptr<NPC> worldPlayer()
{
    const GameManager* game = GameManager::getInstance();
    return game ? std::static_pointer_cast<NPC>(game->player()) : nullptr;
}

}  // namespace

bool isChaseableCharacter(const NPC& character)
{
    return !character.isInDeathAction() && !character.isHidden() && !character.isWithdrawn &&
           character.isPresent && !character.isInTransport() && character.specialStateRemaining == 0;
}

void considerTraceTarget(TraceTargetSearch& search, const std::shared_ptr<NPC>& candidate)
{
    if (!candidate || !search.effect || !isChaseableCharacter(*candidate))
        return;
    const std::shared_ptr<NPC> player = worldPlayer();
    const GameManager* game = GameManager::getInstance();
    const NPCManager* npcs = game ? game->npcManager().get() : nullptr;
    if (candidate != player && !(npcs && npcs->isActiveNpc(candidate)))
        return;
    const Effect& effect = *search.effect;
    if (effect.magic.AttackAll > 0) {
        if (!isTargetableCharacter(candidate))
            return;
    } else if (!isHostileTarget(effect.Launcher, std::dynamic_pointer_cast<NPC>(search.user), candidate)) {
        return;
    }
    if (candidate == search.user)
        return;
    const std::int32_t distance = tileStepDistance(effect.tile(), candidate->tile());
    if (!search.unlimited) {
        const Map* map = game ? game->map().get() : nullptr;
        if (distance > 10 || !map || !map->hasLineOfSight(effect.tile(), candidate->tile()))
            return;
    }
    if (distance < search.bestDistance) {
        search.bestDistance = distance;
        search.best = candidate;
    }
}

namespace EffectUpdateSteps {

bool runTargetStep(Effect& effect, bool unlimited)
{
    const std::shared_ptr<NPC> player = worldPlayer();
    if (const auto current = std::dynamic_pointer_cast<NPC>(effect.Target.lock());
        current && isFitTarget(effect, current, player))
        return effect.aimAt(current);

    TraceTargetSearch search;
    search.effect = &effect;
    search.user = effect.User;
    search.unlimited = unlimited;
    search.bestDistance = unlimited ? INT_MAX : 11;
    const GameManager* game = GameManager::getInstance();
    if (const NPCManager* npcs = game ? game->npcManager().get() : nullptr) {
        for (const std::shared_ptr<NPC>& candidate : npcs->npcs())
            considerTraceTarget(search, candidate);
    }
    considerTraceTarget(search, player);
    if (!search.best) {
        effect.Target.reset();
        return false;
    }
    effect.Target = search.best;
    return effect.aimAt(search.best);
}

}  // namespace EffectUpdateSteps
