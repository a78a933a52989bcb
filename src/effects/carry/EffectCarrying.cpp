// An effect that takes its caster along (a magic with CarryUser). The
// launch starts the carry; every frame then places the caster on the
// effect, or drops it where a wall stops the walk.
#include "effects/Effect.h"

#include "actors/npcmanager/NPCRelations.h"
#include "npc/core/NPC.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

#include <algorithm>

namespace {

// Without a loaded map there is nothing to be blocked by: the carried user
// follows, as the attached characters do.
bool carryIsBlocked(const Effect& effect)
{
    const LiveWorld* game = LiveWorld::current();
    const Map* map = game ? game->map().get() : nullptr;
    if (!map || !map->hasMap())
        return false;
    const auto blocked = [map](TileCoord tile) { return !map->isInside(tile) || map->hasWalkObstacle(tile); };
    return blocked(effect.tile()) || std::any_of(effect.passedTiles.begin(), effect.passedTiles.end(), blocked);
}

bool carriesThroughWalls(const Effect& effect)
{
    return effect.moveKind() == 999 || effect.magic.PassThroughWall > 0 || effect.Doing == 4;
}

}  // namespace

void Effect::beginCarryingUser(const std::shared_ptr<NPC>& user)
{
    if (!user || magic.CarryUser <= 0)
        return;
    releaseCarriedUser();
    user->stopMovement();
    const std::shared_ptr<Effect> self = std::static_pointer_cast<Effect>(weak_from_this().lock());
    const bool listed = std::any_of(user->attachedEffects.begin(), user->attachedEffects.end(),
                                    [&](const std::weak_ptr<Effect>& entry) { return self && entry.lock() == self; });
    if (!listed)
        user->detachAllEffects();
    CarriedUser = user;
    CarryUserActive = true;
    user->addAttachedEffect(self);
    if (magic.HideUserWhenCarry > 0)
        user->setCarrierEffect(self);
    placeCarriedUser();
    if (CarryUserActive && magic.CarryUser == 4)
        sweepAroundCarried();
}

void Effect::placeCarriedUser()
{
    if (!CarryUserActive)
        return;
    const std::shared_ptr<NPC> user = CarriedUser.lock();
    if (!user || !isLiveWorldNpc(user) || user->isInDeathAction() || user->isHidden() || isFinished()) {
        releaseCarriedUser();
        return;
    }
    // A user hidden inside the effect rides out its vanish; a visible one
    // is set down as the effect starts to vanish.
    if (Doing == 1 && magic.HideUserWhenCarry < 1) {
        releaseCarriedUser();
        return;
    }
    // The collision pass stops the effect this frame; the user waits.
    if (hitsObstacleThisFrame())
        return;
    if (carriesThroughWalls(*this) || !carryIsBlocked(*this)) {
        // The frame-start record stays, so the collision pass sees the
        // user's motion.
        user->moveToTile(tile(), false, true);
        user->setOffset(offset(), true);
        user->direction = direction;
        return;
    }
    // A wall on the way: the user stays where it last stood.
    releaseCarriedUser();
    if (magic.CarryUser != 1)
        beginVanish(tile(), true, offset());
}
