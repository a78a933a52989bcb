#pragma once

// A live world for the tests of the game's subsystems: the game manager with
// its default children, a bare map whose occupancy index is sized to a
// given number of tiles, an NPC manager that lists the characters handed to
// it, and the minimal player, registered in the index. Header-only, since
// the support library links no game code.

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/map/Map.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace TestSupport {

// Lists characters the way the live NPC manager does as far as the world
// needs it: the character knows its manager, is registered in the map's
// index and claims its tiles.
class ListingNPCManager : public NPCManager {
public:
    void add(const std::shared_ptr<NPC>& npc)
    {
        npcs_.push_back(npc);
        npc->ownerManager = std::static_pointer_cast<NPCManager>(sharedFromThis());
        if (const GameManager* world = GameManager::getInstance(); world && world->map())
            world->map()->occupancy().registerNpc(npc);
        npc->refreshOccupancy();
    }

    // Takes the character out of the world: off the index and the list.
    void remove(const std::shared_ptr<NPC>& npc)
    {
        npc->removeFromOccupancy();
        if (const GameManager* world = GameManager::getInstance(); world && world->map())
            world->map()->occupancy().removeNpc(npc.get());
        npc->ownerManager.reset();
        npcs_.erase(std::remove(npcs_.begin(), npcs_.end(), npc), npcs_.end());
    }
};

class GameWorld {
public:
    // `adjust` may replace children with doubles; an NPC manager it makes
    // must derive from ListingNPCManager.
    using AdjustFactories = std::function<void(GameManager::ChildFactories&)>;

    explicit GameWorld(std::int32_t width = 40, std::int32_t height = 80, const AdjustFactories& adjust = {})
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = [] { return std::make_shared<Map>(); };
        factories.npcManager = [] { return std::make_shared<ListingNPCManager>(); };
        if (adjust)
            adjust(factories);
        manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
        map = manager->map();
        npcs = std::static_pointer_cast<ListingNPCManager>(manager->npcManager());
        player = manager->player();
        map->occupancy().resize(width, height);
        map->occupancy().registerNpc(player);
        player->refreshOccupancy();
    }
    ~GameWorld() { manager.reset(); }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    MapOccupancyIndex& index() { return map->occupancy(); }

    // A new character of the given kind standing on the tile, listed.
    std::shared_ptr<NPC> addNpc(TileCoord tile, std::int32_t kind = 0)
    {
        auto npc = std::make_shared<NPC>();
        npc->Kind = kind;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npcs->add(npc);
        return npc;
    }

    // Living characters standing on (false) or stepping into (true) the tile.
    std::int32_t standing(TileCoord tile) { return index().countNpcsAt(tile, false); }
    std::int32_t stepping(TileCoord tile) { return index().countNpcsAt(tile, true); }

    std::shared_ptr<GameManager> manager;
    std::shared_ptr<Map> map;
    std::shared_ptr<ListingNPCManager> npcs;
    std::shared_ptr<Player> player;
};

}  // namespace TestSupport
