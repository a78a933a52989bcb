#include "npc/occupancy/TileHolding.h"

#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

bool isTileHeldByOther(TileCoord tile, const NPC* character)
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->map())
        return false;
    const Map& map = *world->map();
    if (!map.isInside(tile))
        return false;
    if (map.hasBlockingNpc(tile, character))
        return true;

    // The player is tested by its own position, which also covers a player
    // that the index does not list (a hidden one still holds its tile).
    const Player* player = world->player().get();
    if (!player || player == character)
        return false;
    if (player->isWithdrawn || player->specialStateRemaining != 0 || player->Kind == NPCKind::TerrainFree
        || !player->isPresent || player->isInTransport())
        return false;
    if (player->tile() == tile)
        return true;
    const NpcFootprint footprint = player->occupancyFootprint();
    return footprint.hasNext && footprint.next == tile;
}
