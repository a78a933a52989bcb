// The map as the scripts see it outside a load: its name, freeing it, and
// the status effects a scene clears before it goes on.
#include "script/api/map/MapOperations.h"

#include "effects/EffectManager.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

std::string MapOperations::currentMapPath(LiveWorld& world)
{
    return world.currentMapName();
}

void MapOperations::freeMap(LiveWorld& world)
{
    const std::shared_ptr<Map>& map = world.map();
    if (!map)
        return;
    // A trap check queued for the tile the player stands on would look at
    // a map that is no longer there.
    if (const std::shared_ptr<Player>& player = world.player())
        player->cancelPendingTrapCheck();
    map->freeResource();
}

void MapOperations::clearEffect(LiveWorld& world)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->clearStatusEffects();
    if (PartnerManager* partners = world.partnerManager())
        for (const std::shared_ptr<NPC>& partner : partners->partners())
            if (partner)
                partner->clearStatusEffects();
    // Only what the effects themselves marked finished goes; a magic in
    // flight stays.
    if (const std::shared_ptr<EffectManager>& effects = world.effectManager())
        effects->removeFinishedEffects();
}
