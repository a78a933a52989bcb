// After a map change (or a new character or object list) the index is
// filled from scratch: every entry of the old map is gone, and the
// characters and objects are put on the tiles they stand on now.
#include "world/map/Map.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <vector>

namespace {

// Registers the character on its current tile only: the tile it may be
// stepping into is added by its own refresh once everyone is registered.
void registerOnCurrentTile(MapOccupancyIndex& index, const std::shared_ptr<NPC>& character)
{
    index.registerNpc(character);
    NpcFootprint footprint = character->occupancyFootprint();
    footprint.hasNext = false;
    index.moveNpc(character.get(), footprint);
}

}  // namespace

void Map::rebuildOccupancy()
{
    if (!mapData_ || mapData_->tiles.columns() < 1 || mapData_->tiles.rows() < 1) {
        occupancy_.reset();
        return;
    }
    occupancy_.resize(mapData_->tiles.columns(), mapData_->tiles.rows());

    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->npcManager() || !world->objectManager())
        return;
    const std::shared_ptr<NPCManager>& manager = world->npcManager();
    // A copy: the lists are not changed here, but a character's refresh may
    // reach code that does.
    const std::vector<std::shared_ptr<NPC>> characters = manager->npcs();
    const std::vector<std::shared_ptr<Object>> objects = world->objectManager()->objects();
    const std::shared_ptr<NPC> player = world->player();

    // The player has no entry in the list but needs one in the index.
    occupancy_.reserveNpcs(characters.size() + 1);
    occupancy_.reserveObjects(objects.size());

    if (player)
        registerOnCurrentTile(occupancy_, player);
    for (const std::shared_ptr<NPC>& character : characters) {
        if (!character)
            continue;
        if (character != player)
            character->ownerManager = manager;
        registerOnCurrentTile(occupancy_, character);
    }

    if (player)
        player->refreshOccupancy();
    for (const std::shared_ptr<NPC>& character : characters)
        if (character)
            character->refreshOccupancy();

    for (const std::shared_ptr<Object>& object : objects) {
        if (!object)
            continue;
        occupancy_.registerObject(object);
        occupancy_.moveObject(object.get(), object->tile());
    }
}
