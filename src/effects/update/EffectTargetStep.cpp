// The target step of a flying effect: a tracing effect (TraceEnemy, after
// its delay) and a homing effect (MoveKind 16) keep a target that is still
// fit to chase and otherwise search the nearest one, then aim at it. The
// homing search is limited to 10 steps and needs a line of sight; a tracing
// one looks anywhere.

#include "effects/update/EffectUpdateSteps.h"
#include "effects/update/TraceTargetSearch.h"

#include "actors/NPCManager.h"
#include "actors/npcmanager/NPCRelations.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

namespace {

// The effect may go for the character: an enemy of its side, or with
// AttackAll anyone targetable but the user.
bool isFitTarget(const Effect& effect, const std::shared_ptr<NPC>& character, const std::shared_ptr<NPC>& player)
{
    if (!isChaseableCharacter(*character))
        return false;
    const LiveWorld* game = LiveWorld::current();
    const NPCManager* npcs = game ? game->npcManager().get() : nullptr;
    if (character != player && !(npcs && npcs->isActiveNpc(character)))
        return false;
    if (effect.magic.AttackAll > 0)
        return character != effect.User && isTargetableCharacter(character);
    return isHostileTarget(effect.Launcher, std::dynamic_pointer_cast<NPC>(effect.User), character);
}

std::shared_ptr<NPC> effectWorldPlayer()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? std::static_pointer_cast<NPC>(game->player()) : nullptr;
}

}  // namespace

bool isChaseableCharacter(const NPC& character)
{
    return !character.isInDeathAction() && !character.isHidden() && !character.isWithdrawn &&
           character.isPresent && !character.isInTransport() && character.specialStateRemaining == 0;
}

namespace {

// One candidate of the search. A candidate taken from the NPC manager's own
// list is listed by construction, so only its presence is left of the
// manager's test (that test walks the list: asking it for every entry
// would make each search quadratic). The checks are pure, so the cheap
// distance tests come first.
void offerCandidate(TraceTargetSearch& search, const std::shared_ptr<NPC>& candidate, bool listed)
{
    if (!candidate || !search.effect || candidate == search.user)
        return;
    const Effect& effect = *search.effect;
    const std::int32_t distance = tileStepDistance(effect.tile(), candidate->tile());
    if (distance >= search.bestDistance || (!search.unlimited && distance > 10))
        return;
    if (!isChaseableCharacter(*candidate))
        return;
    const LiveWorld* game = LiveWorld::current();
    if (!listed && candidate != effectWorldPlayer()) {
        const NPCManager* npcs = game ? game->npcManager().get() : nullptr;
        if (!npcs || !npcs->isActiveNpc(candidate))
            return;
    }
    if (effect.magic.AttackAll > 0) {
        if (!isTargetableCharacter(candidate))
            return;
    } else if (!isHostileTarget(effect.Launcher, std::dynamic_pointer_cast<NPC>(search.user), candidate)) {
        return;
    }
    if (!search.unlimited) {
        const Map* map = game ? game->map().get() : nullptr;
        if (!map || !map->hasLineOfSight(effect.tile(), candidate->tile()))
            return;
    }
    search.bestDistance = distance;
    search.best = candidate;
}

}  // namespace

void considerTraceTarget(TraceTargetSearch& search, const std::shared_ptr<NPC>& candidate)
{
    offerCandidate(search, candidate, false);
}

namespace EffectUpdateSteps {

bool runTargetStep(Effect& effect, bool unlimited)
{
    const std::shared_ptr<NPC> player = effectWorldPlayer();
    if (const auto current = std::dynamic_pointer_cast<NPC>(effect.Target.lock());
        current && isFitTarget(effect, current, player))
        return effect.aimAt(current);

    TraceTargetSearch search;
    search.effect = &effect;
    search.user = effect.User;
    search.unlimited = unlimited;
    search.bestDistance = unlimited ? INT_MAX : 11;
    const LiveWorld* game = LiveWorld::current();
    if (const NPCManager* npcs = game ? game->npcManager().get() : nullptr) {
        for (const std::shared_ptr<NPC>& candidate : npcs->npcs())
            offerCandidate(search, candidate, true);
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
