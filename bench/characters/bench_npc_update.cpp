// The characters' per-frame update: 500 characters in view on a 128 x 128
// map (half of them walking, a quarter poisoned or frozen, every one shown
// through a visibility variable, the fighters clickable), each given one
// 16 ms frame; beside the empty frame of the same scene, which advances the
// same clocks without updating anyone, measured in the same run.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"
#include "world/state/VariableList.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kSize = 128;
constexpr std::int32_t kCharacters = 500;
constexpr std::uint64_t kFrameMs = 16;
constexpr TileCoord kCentre{64, 64};

struct Scene {
    std::shared_ptr<GameManager> world;
    std::vector<std::shared_ptr<NPC>> characters;
};

std::shared_ptr<NPC> makeCharacter(std::int32_t index, VariableList& variables)
{
    auto npc = std::make_shared<NPC>();
    // A 25 x 20 block round the camera: all of them near enough to be shown.
    npc->tileX = kCentre.x - 12 + index % 25;
    npc->tileY = kCentre.y - 10 + index / 25;
    npc->Kind = index % 2 == 0 ? NPCKind::Fighter : NPCKind::Plain;
    npc->Relation = NPCRelation::Enemy;
    npc->VisibleVariableName = "shown" + std::to_string(index % 16);
    npc->VisibleVariableValue = 1;
    variables.setInt(npc->VisibleVariableName, 1);
    npc->lifeRegenRate = 0.01f;
    npc->Life = 500;
    if (index % 4 == 1) {
        npc->poisoned = true;
        npc->poisonRemaining = ~std::uint64_t{0} / 2;
    } else if (index % 8 == 3) {
        npc->frozen = true;
        npc->frozenRemaining = ~std::uint64_t{0} / 2;
    }
    return npc;
}

Scene makeScene()
{
    Scene scene;
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    scene.world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
    std::shared_ptr<MapData> ground = BenchMaps::openGround(kSize, kSize);
    BenchMaps::commitGround(*scene.world->map(), std::move(ground), kSize, kSize);
    scene.world->camera()->tileX = kCentre.x;
    scene.world->camera()->tileY = kCentre.y;
    VariableList& variables = *scene.world->variableList();
    variables.ensureStore();
    for (std::int32_t i = 0; i < kCharacters; ++i) {
        auto npc = makeCharacter(i, variables);
        scene.world->npcManager()->addNpc(npc, false);
        // Half of them walk; the state stays since nothing ends it.
        if (i % 2 == 1)
            npc->actionController->forceAction(NPCActionKind::Walk);
        scene.characters.push_back(std::move(npc));
    }
    return scene;
}

Scene& scene()
{
    static Scene made = makeScene();
    return made;
}

// The time pass of one frame for a character.
void advanceClock(NPC& npc)
{
    npc.setTime(npc.time() + kFrameMs);
    npc.frameDeltaMs = kFrameMs;
}

void BM_UpdateCharacters(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::shared_ptr<NPC>& npc : scene().characters) {
            advanceClock(*npc);
            npc->update();
        }
    }
    state.counters["characters"] = static_cast<double>(scene().characters.size());
}

void BM_EmptyFrameBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::shared_ptr<NPC>& npc : scene().characters) {
            advanceClock(*npc);
            benchmark::DoNotOptimize(npc->frameDeltaMs);
        }
    }
}

BENCHMARK(BM_UpdateCharacters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrameBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("NPC update benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"500 character updates / the empty frame", "BM_UpdateCharacters", "BM_EmptyFrameBaseline"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    if (const std::optional<double> frame = reporter.seconds("BM_UpdateCharacters"))
        std::printf("  500 character updates take %s a frame\n", BenchRatios::formatSeconds(*frame).c_str());
    scene().characters.clear();
    scene().world.reset();
    engine.shutdown();
    return result;
}
