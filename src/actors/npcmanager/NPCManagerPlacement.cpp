// Moving and stopping the characters as a group.
#include "actors/NPCManager.h"

#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"

void NPCManager::placePartnersAround(std::int32_t column, std::int32_t row, std::int32_t facing)
{
    std::int32_t side = facing;
    // A copy: a teleport lets go of effects, which may change the list.
    for (const NpcList listed = npcs_; const std::shared_ptr<NPC>& npc : listed) {
        if (!npc || npc->Kind != NPCKind::Partner)
            continue;
        npc->direction = side;
        // Each partner stands on the side the one before it faced, so they
        // end up alternately behind and in front of the tile.
        side = side + 4 <= 7 ? side + 4 : side - 4;
        npc->moveToTile(neighborTile({column, row}, side), true, false);
    }
}

void NPCManager::standAll()
{
    const LiveWorld* world = LiveWorld::current();
    const std::shared_ptr<Player> player = world ? world->player() : nullptr;
    if (!player)
        return;
    // A player in the air of a jump lands first.
    if (!(player->isJumping() && player->jumpPhase == 1))
        player->stand();
    for (const NpcList listed = npcs_; const std::shared_ptr<NPC>& npc : listed)
        if (npc && npc->isPresent)
            npc->stand();
}
