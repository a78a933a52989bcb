#include "npc/occupancy/TileHolding.h"

#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/map/Map.h"

namespace {

bool blocksWalking(const NPC& npc, const NPC* asker)
{
    // A character in transport will block nothing once transports exist:
    // until effects do, no character is carried.
    return &npc != asker && !npc.isWithdrawn && npc.isPresent && npc.specialStateRemaining == 0
           && npc.Kind != NPCKind::TerrainFree;
}

bool anyBlocks(const std::vector<std::weak_ptr<NPC>>& list, const NPC* asker)
{
    for (const auto& entry : list)
        if (const std::shared_ptr<NPC> npc = entry.lock(); npc && blocksWalking(*npc, asker))
            return true;
    return false;
}

}  // namespace

bool hasBlockingNpcOnTile(const MapOccupancyIndex& index, TileCoord tile, const NPC* asker)
{
    const MapOccupancyIndex::Cell* cell = index.findCell(tile);
    return cell && (anyBlocks(cell->standing, asker) || anyBlocks(cell->stepping, asker));
}

bool isTileHeldByOther(TileCoord tile, const NPC* character)
{
    const GameManager* world = GameManager::getInstance();
    if (!world || !world->map())
        return false;
    const MapOccupancyIndex& index = world->map()->occupancy();
    if (!index.isInside(tile))
        return false;
    if (hasBlockingNpcOnTile(index, tile, character))
        return true;

    // The player is tested by its own position, which also covers a player
    // that the index does not list (a hidden one still holds its tile).
    const Player* player = world->player().get();
    if (!player || player == character)
        return false;
    if (player->isWithdrawn || player->specialStateRemaining != 0 || player->Kind == NPCKind::TerrainFree
        || !player->isPresent)
        return false;
    if (player->tile() == tile)
        return true;
    const NpcFootprint footprint = player->occupancyFootprint();
    return footprint.hasNext && footprint.next == tile;
}
