#pragma once

// A live world for the tests of the game's subsystems: the game manager with
// its default children, a map of open ground (every tile walkable) of a
// given number of tiles with its occupancy index, an NPC manager that lists
// the characters handed to it, and the minimal player, registered in the
// index. Header-only, since the support library links no game code.

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/map/Map.h"
#include "world/map/MapFileFormat.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

// The game manager as a fixture builds it: its loop only runs frames, since
// its start (a new game or a save to load) would replace the world the test
// made. Tests of the start make the GameManager itself.
class BuiltGameManager : public GameManager {
public:
    using GameManager::GameManager;
    bool start() override { return true; }
};

class GameWorld {
public:
    // `adjust` may replace children with doubles (or remove them); an NPC
    // manager it makes must derive from ListingNPCManager.
    using AdjustFactories = std::function<void(GameManager::ChildFactories&)>;
    // Makes the game manager from its factories (a recording double);
    // empty: the real one.
    using MakeManager = std::function<std::shared_ptr<GameManager>(GameManager::ChildFactories)>;

    explicit GameWorld(std::int32_t width = 40, std::int32_t height = 80, const AdjustFactories& adjust = {},
                       const MakeManager& make = {})
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = [] { return std::make_shared<Map>(); };
        factories.npcManager = [] { return std::make_shared<ListingNPCManager>(); };
        if (adjust)
            adjust(factories);
        if (make)
            manager = make(std::move(factories));
        else
            manager = std::make_shared<BuiltGameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
        map = manager->map();
        npcs = std::static_pointer_cast<ListingNPCManager>(manager->npcManager());
        player = manager->player();
        // The commit registers the player in the map's new index. An
        // `adjust` that takes the map factory away leaves a world without one.
        if (map)
            map->commitPreparedMap(openGround(width, height), {}, {});
    }
    ~GameWorld() { manager.reset(); }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    MapOccupancyIndex& index() { return map->occupancy(); }

    // Map data of open ground, ready to commit, with its index sized.
    static PreparedMap openGround(std::int32_t width, std::int32_t height)
    {
        auto data = std::make_shared<MapData>();
        for (std::size_t i = 0; i < 4; ++i) {
            data->header[MapFile::kColumnsOffset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
            data->header[MapFile::kRowsOffset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
        }
        data->tiles.resize(width, height);
        PreparedMap prepared;
        prepared.mapData = std::move(data);
        prepared.occupancy.resize(width, height);
        prepared.tileSets = std::make_shared<MapMpc>();
        prepared.tileSetsReady = true;
        return prepared;
    }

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

    // A listed character named `name` (file name "npc-" + name) of the kind
    // and relation, standing on the tile.
    template <typename Character = NPC>
    std::shared_ptr<Character> addNamedNpc(const std::string& name, std::int32_t kind, std::int32_t relation,
                                           TileCoord tile)
    {
        auto npc = std::make_shared<Character>();
        npc->Name = name;
        npc->name = "npc-" + name;
        npc->Kind = kind;
        npc->Relation = relation;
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
