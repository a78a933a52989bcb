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
#include "BenchPack.h"
#include "BenchRatios.h"
#include "EffectSceneBuilder.h"

#include "actors/NPCManager.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "save/folders/SlotCopies.h"
#include "save/folders/SlotLimits.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class ScriptLibraryProfile;

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kMapWidth = 512;
constexpr std::int32_t kMapHeight = 2048;
constexpr std::size_t kCharacters = 500;
constexpr std::size_t kReadinessCharacters = 4096;
constexpr int kEffects = 1000;
constexpr std::int32_t kSlot = 4;

// The save timing lines of every save would bury the table.
class QuietLog {
public:
    QuietLog() : saved_(::dup(2)), nowhere_(::open("/dev/null", O_WRONLY)) { ::dup2(nowhere_, 2); }
    ~QuietLog()
    {
        ::dup2(saved_, 2);
        ::close(saved_);
        ::close(nowhere_);
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    int saved_;
    int nowhere_;
};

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

// The i-th character: ordinary ones that the NPC list keeps, and enemy
// fighters that stand about, spread over the map.
std::shared_ptr<NPC> character(std::size_t i)
{
    auto npc = std::make_shared<NPC>();
    const auto slot = static_cast<std::int32_t>(i);
    npc->Name = "villager" + std::to_string(i);
    npc->name = "npc-" + std::to_string(i);
    npc->tileX = 8 + (slot * 7) % (kMapWidth - 16);
    npc->tileY = 8 + (slot * 13) % (kMapHeight - 16);
    if (i % 4 == 3) {
        npc->Kind = NPCKind::Fighter;
        npc->Relation = NPCRelation::Enemy;
    }
    npc->ScriptFile = i % 2 == 0 ? "talk" + std::to_string(i % 50) + ".lua" : "";
    return npc;
}

// The world whose saves are measured, with its pack and its save tree in a
// temporary folder.
class SaveWorld {
public:
    SaveWorld()
        : pack_("bench-save", [](const fs::path& root) {
              fs::create_directories(root / "map");
              std::ofstream(root / "map/town.map", std::ios::binary) << "map";
          })
    {
        File::setSaveNamespace("bench");
        manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                GameManager::ChildFactories::defaults());
        manager->map()->commitPreparedMap(generatedMap(), {}, {});
        manager->camera()->tileX = kMapWidth / 2;
        manager->camera()->tileY = kMapHeight / 2;
        manager->global()->mapName = "town.map";
        // As a started game has them: the variables and traps of the
        // (empty) current save.
        manager->variableList()->load();
        manager->traps()->loadFromSaveFolder();
        for (std::size_t i = 0; i < kCharacters; ++i)
            manager->npcManager()->addNpc(character(i), false);
        TestSupport::EffectScene scene(kMapWidth, kMapHeight);
        scene.withMagic(TestSupport::generatedMagic("benchsave", 2)).build(kEffects, nullptr);
        for (const std::shared_ptr<Effect>& effect : scene.effects)
            manager->effectManager()->addEffect(effect);
    }
    ~SaveWorld()
    {
        manager->npcManager()->clear(true);
        manager.reset();
        File::setSaveNamespace("");
    }
    SaveWorld(const SaveWorld&) = delete;
    SaveWorld& operator=(const SaveWorld&) = delete;

    // A folder of the save tree by its leaf name.
    static fs::path saveFolder(const std::string& leaf)
    {
        return fs::path(File::getUserDataRoot()) / "save" / "bench" / leaf;
    }

    std::shared_ptr<GameManager> manager;

private:
    ScopedBenchPack pack_;
};

SaveWorld* world = nullptr;

void BM_SaveGameSlot4(benchmark::State& state)
{
    const QuietLog quiet;
    for (auto _ : state)
        if (!world->manager->saveGame(kSlot))
            state.SkipWithError("the save failed");
}

// The same files as the current save holds them, each read whole and
// written into another folder with plain streams.
void BM_PlainCopyOfTheSameFiles(benchmark::State& state)
{
    if (!world->manager->saveGame(0)) {
        state.SkipWithError("the save failed");
        return;
    }
    const fs::path from = SaveWorld::saveFolder("game");
    const fs::path to = SaveWorld::saveFolder("plain");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    fs::create_directories(to);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::string content{std::istreambuf_iterator<char>(in), {}};
            std::ofstream(to / file.filename(), std::ios::binary) << content;
            bytes += content.size();
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["KiB"] = static_cast<double>(bytes) / 1024.0;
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
        added.push_back(character(i));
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

// The loop the world runs in; its one frame runs the benchmarks.
class BenchLoop : public Element {
public:
    void update() override
    {
        if (auto once = std::exchange(body, nullptr))
            once();
        exitLoop(0);
    }
    std::function<void()> body;
};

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
        auto loop = std::make_shared<BenchLoop>();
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
