// The interaction benchmarks' shared world: a 128 x 128 map (open, or with
// barrier tiles where the caller says) with the player in the middle, and
// the plain loop they compare with, which counts the characters and objects
// within some steps of the player.
#pragma once

#include "BenchMaps.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace interaction_bench {

constexpr std::int32_t kSize = 128;
constexpr TileCoord kCentre{64, 64};

// Objects listed straight away, each with a script.
class ListedObjects : public ObjectManager {
public:
    void add(TileCoord tile, const std::string& objectName)
    {
        auto object = std::make_shared<Object>();
        object->ScriptFile = "use.txt";
        object->ObjName = objectName;
        object->setTilePosition(tile.x, tile.y);
        listObject(object);
    }
};

// The world, its map's barrier tiles where `isWall` says, the player at
// the centre.
inline std::shared_ptr<GameManager> makeWorld(const std::function<bool(std::int32_t, std::int32_t)>& isWall)
{
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    factories.objectManager = [] { return std::make_shared<ListedObjects>(); };
    auto world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));

    std::shared_ptr<MapData> ground = BenchMaps::walledGround(kSize, kSize, isWall);
    BenchMaps::commitGround(*world->map(), std::move(ground), kSize, kSize);
    world->player()->moveToTile(kCentre, true, false);
    return world;
}

// A character with a talk script at `tile`.
inline void addCharacter(GameManager& world, TileCoord tile, const std::string& name, std::int32_t kind,
                         std::int32_t relation)
{
    auto npc = std::make_shared<NPC>();
    npc->tileX = tile.x;
    npc->tileY = tile.y;
    npc->Name = name;
    npc->Kind = kind;
    npc->Relation = relation;
    npc->ScriptFile = "talk.txt";
    world.npcManager()->addNpc(npc, false);
}

inline ListedObjects& listedObjects(GameManager& world)
{
    return static_cast<ListedObjects&>(*world.objectManager());
}

// The tile distance of every character and object from the centre, counting
// those within `steps`.
inline void runPlainDistanceLoop(benchmark::State& state, GameManager& world, std::int32_t steps)
{
    const NPCManager::NpcList& npcs = world.npcManager()->npcs();
    const std::vector<std::shared_ptr<Object>>& objects = world.objectManager()->objects();
    std::size_t within = 0;
    for (auto _ : state) {
        within = 0;
        for (const std::shared_ptr<NPC>& npc : npcs)
            within += tileStepDistance(kCentre, npc->tile()) <= steps ? 1 : 0;
        for (const std::shared_ptr<Object>& object : objects)
            within += tileStepDistance(kCentre, object->tile()) <= steps ? 1 : 0;
        benchmark::DoNotOptimize(within);
    }
    state.counters["within"] = static_cast<double>(within);
}

}  // namespace interaction_bench
