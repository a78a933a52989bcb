// Entity references as a save writes and reads them: the reference of each
// of 1,000 listed characters and the character of each reference, through
// one count of the character list per file pass, beside the walk of the
// list for every single reference, measured in the same run.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "effects/save/CharacterOrdinals.h"
#include "effects/save/EntityReference.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kSize = 128;
constexpr std::int32_t kCharacters = 1000;

struct ReferenceWorld {
    std::shared_ptr<GameManager> game;
    std::vector<std::shared_ptr<NPC>> characters;
};

// Every tenth character a partner, every twenty-fifth summoned (never named).
ReferenceWorld makeWorld()
{
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    ReferenceWorld world;
    world.game = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
    PreparedMap prepared;
    prepared.mapData = BenchMaps::openGround(kSize, kSize);
    prepared.occupancy.resize(kSize, kSize);
    prepared.tileSets = std::make_shared<MapMpc>();
    prepared.tileSetsReady = true;
    world.game->map()->commitPreparedMap(std::move(prepared), {}, {});
    for (std::int32_t i = 0; i < kCharacters; ++i) {
        auto npc = std::make_shared<NPC>();
        npc->Kind = i % 10 == 0 ? NPCKind::Partner : NPCKind::Fighter;
        npc->isSummoned = i % 25 == 0;
        npc->tileX = i % kSize;
        npc->tileY = 2 * (i / kSize);
        world.game->npcManager()->addNpc(npc, false);
        world.characters.push_back(npc);
    }
    return world;
}

ReferenceWorld& world()
{
    static ReferenceWorld made = makeWorld();
    return made;
}

// Names every character and finds every named one again, with the count
// given (nullptr: a walk per reference).
std::size_t nameAndFindAll(const CharacterOrdinals* ordinals)
{
    std::size_t found = 0;
    for (const std::shared_ptr<NPC>& character : world().characters) {
        const EntityReference reference = EntityReference::of(character.get(), ordinals);
        if (EntityReference::resolve(reference, 0, nullptr, ordinals) == character)
            ++found;
    }
    return found;
}

void BM_ReferencesThroughPassIndex(benchmark::State& state)
{
    std::size_t found = 0;
    for (auto _ : state) {
        const CharacterOrdinals ordinals;
        found = nameAndFindAll(&ordinals);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_ReferencesByWalkBaseline(benchmark::State& state)
{
    std::size_t found = 0;
    for (auto _ : state) {
        found = nameAndFindAll(nullptr);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

BENCHMARK(BM_ReferencesThroughPassIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferencesByWalkBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("Entity reference benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"1,000 references per-pass index / walk per reference", "BM_ReferencesThroughPassIndex",
         "BM_ReferencesByWalkBaseline"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    world().characters.clear();
    world().game.reset();
    engine.shutdown();
    return result;
}
