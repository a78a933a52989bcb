// The touch controls' fast interaction list, refilled every frame:
// GameController::refreshFastInteractionList from the middle of a 128 x 128
// open map with 4,096 characters (talking characters and hostile fighters,
// half of each) and 4,096 objects with a script scattered up to 24 tiles
// around the player, so that a handful stand within its 3 steps. Beside a
// plain loop computing the tile distance of every character and object
// from the same origin and keeping those within the 3 steps, measured in
// the same run.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "game/GameController.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kSize = 128;
constexpr std::size_t kEach = 4096;
constexpr TileCoord kCentre{64, 64};
constexpr std::int32_t kSpread = 24;
constexpr std::int32_t kRange = 3;

class ListedObjects : public ObjectManager {
public:
    void add(TileCoord tile)
    {
        auto object = std::make_shared<Object>();
        object->ScriptFile = "use.txt";
        object->ObjName = "chest";
        object->setTilePosition(tile.x, tile.y);
        listObject(object);
    }
};

std::shared_ptr<GameManager> makeFastListWorld()
{
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    factories.objectManager = [] { return std::make_shared<ListedObjects>(); };
    auto world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));

    PreparedMap prepared;
    prepared.mapData = BenchMaps::openGround(kSize, kSize);
    prepared.occupancy.resize(kSize, kSize);
    prepared.tileSets = std::make_shared<MapMpc>();
    prepared.tileSetsReady = true;
    world->map()->commitPreparedMap(std::move(prepared), {}, {});
    world->player()->moveToTile(kCentre, true, false);

    std::mt19937 random(181);
    std::uniform_int_distribution<std::int32_t> offset(-kSpread, kSpread);
    const auto nearTile = [&] {
        for (;;) {
            const TileCoord tile{kCentre.x + offset(random), kCentre.y + offset(random)};
            if (!(tile == kCentre))
                return tile;
        }
    };
    for (std::size_t i = 0; i < kEach; ++i) {
        auto npc = std::make_shared<NPC>();
        const TileCoord tile = nearTile();
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->Name = i % 2 == 0 ? "villager" : "bandit";
        npc->Kind = i % 2 == 0 ? 0 : NPCKind::Fighter;
        npc->Relation = i % 2 == 0 ? NPCRelation::Friend : NPCRelation::Enemy;
        npc->ScriptFile = "talk.txt";
        world->npcManager()->addNpc(npc, false);
    }
    auto& objects = static_cast<ListedObjects&>(*world->objectManager());
    for (std::size_t i = 0; i < kEach; ++i)
        objects.add(nearTile());
    return world;
}

std::shared_ptr<GameManager>& fastListWorld()
{
    static std::shared_ptr<GameManager> made = makeFastListWorld();
    return made;
}

void BM_FastInteractionList(benchmark::State& state)
{
    GameManager& world = *fastListWorld();
    GameController& controller = *world.gameController();
    for (auto _ : state) {
        controller.refreshFastInteractionList();
        benchmark::DoNotOptimize(world.fastInteractionList.data());
    }
    state.counters["listed"] = static_cast<double>(world.fastInteractionList.size());
}

// The tile distance of every character and object from the same origin,
// counting those within the 3 steps.
void BM_PlainDistanceScanBaseline(benchmark::State& state)
{
    GameManager& world = *fastListWorld();
    const NPCManager::NpcList& npcs = world.npcManager()->npcs();
    const std::vector<std::shared_ptr<Object>>& objects = world.objectManager()->objects();
    std::size_t within = 0;
    for (auto _ : state) {
        within = 0;
        for (const std::shared_ptr<NPC>& npc : npcs)
            within += tileStepDistance(kCentre, npc->tile()) <= kRange ? 1 : 0;
        for (const std::shared_ptr<Object>& object : objects)
            within += tileStepDistance(kCentre, object->tile()) <= kRange ? 1 : 0;
        benchmark::DoNotOptimize(within);
    }
    state.counters["within"] = static_cast<double>(within);
}

BENCHMARK(BM_FastInteractionList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDistanceScanBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("fast interaction benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"fast interaction list / plain distance scan", "BM_FastInteractionList", "BM_PlainDistanceScanBaseline"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    fastListWorld().reset();
    engine.shutdown();
    return result;
}
