// Saving a game into slot 4 from a world of 500 characters, 1,000 live
// effects and a 512 x 2048 map: every file written into the current save,
// then the whole folder copied into the slot by the transactional copy.
// Beside it, in the same run, copying the same files with plain reads and
// writes (no flushes, no renames, no checks): what the commit adds to moving
// the bytes. Also the commit's two phases alone (the writes into the
// current save, and the slot copy with its size check), the slot picture,
// and the autosave readiness test over 4,096 characters.
//
// Everything runs inside one frame of a running loop, as the game saves:
// the readiness test asks that the world's loop be the one on top.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"
#include "SaveBenchWorld.h"

#include "engine/Engine.h"
#include "platform/routing/RoutingState.h"
#include "save/folders/SlotCopies.h"
#include "save/folders/SlotLimits.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SaveBench;

constexpr std::size_t kReadinessCharacters = 4096;

PreparedMap generatedMap()
{
    PreparedMap prepared;
    prepared.mapData = BenchMaps::openGround(kMapWidth, kMapHeight);
    prepared.mapData->mpcRecords[0].name = "ground.mpc";
    for (std::int32_t y = 0; y < kMapHeight; ++y)
        for (std::int32_t x = 0; x < kMapWidth; ++x)
            prepared.mapData->tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)].layers[0] = {0, 1};
    prepared.occupancy.resize(kMapWidth, kMapHeight);
    prepared.tileSets = std::make_shared<MapMpc>();
    (*prepared.tileSets)[0] = BenchMaps::diamondGroundTile(0xFF3A6A4Au);
    prepared.tileSetsReady = true;
    return prepared;
}

// The shared characters, every other one with a talk script.
std::shared_ptr<NPC> savedCharacter(std::size_t i)
{
    std::shared_ptr<NPC> npc = character(i);
    npc->ScriptFile = i % 2 == 0 ? "talk" + std::to_string(i % 50) + ".lua" : "";
    return npc;
}

// The world whose saves are measured, on a map committed in memory.
class SaveWorld : public World {
public:
    SaveWorld()
        : World("bench-save", [](const fs::path& root) {
              fs::create_directories(root / "map");
              std::ofstream(root / "map/town.map", std::ios::binary) << "map";
          })
    {
        manager->map()->commitPreparedMap(generatedMap(), {}, {});
        manager->camera()->tileX = kMapWidth / 2;
        manager->camera()->tileY = kMapHeight / 2;
        manager->global()->mapName = "town.map";
        // As a started game has them: the variables and traps of the
        // (empty) current save.
        manager->variableList()->load();
        manager->traps()->loadFromSaveFolder();
        for (std::size_t i = 0; i < kCharacters; ++i)
            manager->npcManager()->addNpc(savedCharacter(i), false);
        addEffects(*manager, "benchsave");
    }
};

SaveWorld* world = nullptr;

void BM_SaveGameSlot4(benchmark::State& state)
{
    const QuietLog quiet;
    for (auto _ : state)
        if (!world->manager->saveGame(kSlot))
            state.SkipWithError("the save failed");
}

// The same files as the current save holds them.
void BM_PlainCopyOfTheSameFiles(benchmark::State& state)
{
    if (!world->manager->saveGame(0)) {
        state.SkipWithError("the save failed");
        return;
    }
    copyFilesPlainly(state, SaveWorld::saveFolder("game"), SaveWorld::saveFolder("plain"));
}

void BM_WriteCurrentPhase(benchmark::State& state)
{
    const QuietLog quiet;
    for (auto _ : state)
        if (!world->manager->saveGame(0))
            state.SkipWithError("the save failed");
}

// The slot copy of a written current save, with the size check that comes
// before it.
void BM_WriteSlotPhase(benchmark::State& state)
{
    const QuietLog quiet;
    if (!world->manager->saveGame(0)) {
        state.SkipWithError("the save failed");
        return;
    }
    const std::string current = "save\\game\\";
    for (auto _ : state)
        if (!SaveFileManager::fitsLoadCopyLimits(current) || !SaveFileManager::directSaveToSlot(kSlot, {}))
            state.SkipWithError("the slot copy failed");
}

void BM_Thumbnail(benchmark::State& state)
{
    const QuietLog quiet;
    for (auto _ : state)
        world->manager->saveThumbnail(kSlot);
    if (!fs::exists(SaveWorld::saveFolder("shot") / "rpg4.png"))
        state.SkipWithError("no picture was written");
}

void BM_CanAutosaveNow4096(benchmark::State& state)
{
    NPCManager& npcs = *world->manager->npcManager();
    std::vector<std::shared_ptr<NPC>> added;
    for (std::size_t i = kCharacters; i < kReadinessCharacters; ++i) {
        added.push_back(savedCharacter(i));
        npcs.addNpc(added.back(), false);
    }
    if (!world->manager->canAutosaveNow())
        state.SkipWithError("the world is not ready to save");
    for (auto _ : state)
        benchmark::DoNotOptimize(world->manager->canAutosaveNow());
    state.counters["characters"] = static_cast<double>(npcs.npcs().size());
    for (const std::shared_ptr<NPC>& npc : added)
        npcs.removeNpc(npc);
}

}  // namespace

BENCHMARK(BM_SaveGameSlot4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopyOfTheSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteCurrentPhase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteSlotPhase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanAutosaveNow4096)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("bench save", 1280, 720))
        return 1;
    int result = 0;
    {
        SaveWorld saves;
        world = &saves;
        auto loop = std::make_shared<OneFrameLoop>();
        loop->addChild(saves.manager);
        const std::vector<BenchRatios::Comparison> comparisons = {
            {"saveGame(4) / plain copy of the same files", "BM_SaveGameSlot4/real_time",
             "BM_PlainCopyOfTheSameFiles/real_time", 0.0},
            {"write-current phase / plain copy", "BM_WriteCurrentPhase/real_time",
             "BM_PlainCopyOfTheSameFiles/real_time", 0.0},
            {"write-slot phase / plain copy", "BM_WriteSlotPhase/real_time", "BM_PlainCopyOfTheSameFiles/real_time",
             0.0},
        };
        loop->body = [&] {
            BenchRatios::RecordingReporter reporter;
            result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
        };
        loop->run();
        loop->removeChild(saves.manager);
        world = nullptr;
    }
    Engine::getInstance().shutdown();
    return result;
}
