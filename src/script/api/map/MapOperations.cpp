// The map as the scripts see it outside a load: its name, freeing it, and
// the status effects a scene clears before it goes on.
#include "script/api/ScriptAPI.h"

#include "effects/EffectManager.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

std::string ScriptAPI::currentMapPath() const
{
    return game_->currentMapName();
}

void ScriptAPI::freeMap()
{
    const std::shared_ptr<Map>& map = game_->map();
    if (!map)
        return;
    // A trap check queued for the tile the player stands on would look at
    // a map that is no longer there.
    if (const std::shared_ptr<Player>& player = game_->player())
        player->cancelPendingTrapCheck();
    map->freeResource();
}

void ScriptAPI::clearEffect()
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->clearStatusEffects();
    if (PartnerManager* partners = game_->partnerManager())
        for (const std::shared_ptr<NPC>& partner : partners->partners())
            if (partner)
                partner->clearStatusEffects();
    // Only what the effects themselves marked finished goes; a magic in
    // flight stays.
    if (const std::shared_ptr<EffectManager>& effects = game_->effectManager())
        effects->removeFinishedEffects();
}
