// The next victim of a leaping effect: the nearest character it may still
// hit, wherever it stands on the map. The player is offered first, so it
// wins a tie with any other character.
#include "effects/Effect.h"

#include "actors/NPCManager.h"
#include "actors/npcmanager/NPCRelations.h"
#include "effects/update/TraceTargetSearch.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"

namespace {

// Larger than any distance on a map; a candidate at or past it is no target.
constexpr float kNoLeapDistance = 100000000.0f;

bool isLeapCandidate(const Effect& effect, const std::shared_ptr<NPC>& candidate, bool isPlayer)
{
    if (!candidate || candidate == effect.User || effect.wasLeapHit(candidate))
        return false;
    if (!isChaseableCharacter(*candidate) || !isTargetableCharacter(candidate))
        return false;
    if (!isPlayer) {
        const std::shared_ptr<NPCManager> npcs = LiveWorld::current()->npcManager();
        if (!npcs->isActiveNpc(candidate))
            return false;
    }
    return effect.magic.AttackAll >= 1
           || isHostileTarget(effect.Launcher, std::dynamic_pointer_cast<NPC>(effect.User), candidate);
}

}  // namespace

std::shared_ptr<NPC> Effect::findNextLeapTarget(TileCoord tile)
{
    const LiveWorld* game = LiveWorld::current();
    if (!game || !game->npcManager() || !game->map())
        return nullptr;
    std::shared_ptr<NPC> best;
    float bestDistance = kNoLeapDistance;
    const auto offer = [&](const std::shared_ptr<NPC>& candidate, bool isPlayer) {
        if (!isLeapCandidate(*this, candidate, isPlayer))
            return;
        const float distance = tileDistance(tile, candidate->tile(), {}, candidate->offset());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    };
    offer(game->player(), true);
    for (const std::shared_ptr<NPC>& candidate : game->npcManager()->npcs())
        offer(candidate, false);
    return best;
}
