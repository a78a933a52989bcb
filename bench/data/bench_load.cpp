// Loading a saved game from slot 4 whose world had 500 characters, 1,000
// live effects and a 512 x 2048 map: the synchronous load (slot check, copy
// over the current save, map and list preparation, the whole restore) and
// the asynchronous one behind the loading screen. Beside them, in the same
// run, copying the same files with plain reads and writes: what the load
// adds to moving the bytes. The asynchronous load also reports the largest
// gap between two presented frames while it ran.
//
// Everything runs inside one frame of a running loop, as the game loads.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchPack.h"
#include "BenchRatios.h"
#include "EffectSceneBuilder.h"
#include "MapFixtures.h"
#include "SpriteFixtures.h"

#include "actors/NPCManager.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/UserDataRoot.h"
#include "script/api/ScriptAPI.h"
#include "ui/element/Element.h"
#include "ui/element/ElementState.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
constexpr int kEffects = 1000;
constexpr std::int32_t kSlot = 4;

// The load's log lines of every round would bury the table.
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

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The pack: open ground of 512 x 2048 tiles of one tile set.
void writeLoadPack(const fs::path& root)
{
    MapFixtures::MapDescription map;
    map.columns = kMapWidth;
    map.rows = kMapHeight;
    map.records = {{"ground.mpc", 0, 0, 0, 0}};
    map.tiles.assign(static_cast<std::size_t>(kMapWidth) * kMapHeight, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    writeFile(root / "map/town.map", MapFixtures::encodeMap(map).bytes);
    std::vector<SpriteFixtures::SpriteFrame> frames;
    for (std::int32_t i = 0; i < 4; ++i)
        frames.push_back(SpriteFixtures::makeMpcFrame(64, 32, 16 + i));
    writeFile(root / "mpc/map/town/ground.mpc", SpriteFixtures::encodeMpc(frames).bytes);
    std::ofstream(root / "ini/map/mapname.ini", std::ios::binary) << "[Init]\r\ntown.map=town\r\n";
}

// The i-th character: ordinary ones and enemy fighters, spread over the map.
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
    return npc;
}

// The world saved into slot 4, with its pack and save tree in a temporary
// folder; each round loads that slot back into it.
class LoadWorld {
public:
    LoadWorld() : pack_("bench-load", [](const fs::path& root) { writeLoadPack(root); })
    {
        File::setSaveNamespace("bench");
        manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                GameManager::ChildFactories::defaults());
        manager->variableList()->load();
        manager->traps()->loadFromSaveFolder();
    }
    // The slot is written from the running loop, where the save's readiness
    // holds.
    bool saveSlot()
    {
        const QuietLog quiet;
        if (!manager->scriptAPI()->loadMap("town.map", true))
            return false;
        manager->camera()->tileX = kMapWidth / 2;
        manager->camera()->tileY = kMapHeight / 2;
        for (std::size_t i = 0; i < kCharacters; ++i)
            manager->npcManager()->addNpc(character(i), false);
        manager->global()->npcListFile = "town.npc";
        // The save names the player's files by the played character and
        // game.ini's character by the world state; a world that never loaded
        // has them apart, so the slot's game.ini would name a player file
        // the slot does not hold.
        manager->global()->playerCharacterIndex = manager->currentPlayerIndex();
        TestSupport::EffectScene scene(kMapWidth, kMapHeight);
        scene.withMagic(TestSupport::generatedMagic("benchload", 2)).build(kEffects, nullptr);
        for (const std::shared_ptr<Effect>& effect : scene.effects)
            manager->effectManager()->addEffect(effect);
        return manager->saveGame(kSlot);
    }
    ~LoadWorld()
    {
        manager->npcManager()->clear(true);
        manager.reset();
        File::setSaveNamespace("");
    }
    LoadWorld(const LoadWorld&) = delete;
    LoadWorld& operator=(const LoadWorld&) = delete;

    static fs::path saveFolder(const std::string& leaf)
    {
        return fs::path(File::getUserDataRoot()) / "save" / "bench" / leaf;
    }

    std::shared_ptr<GameManager> manager;

private:
    ScopedBenchPack pack_;
};

LoadWorld* world = nullptr;

bool loadedWholeWorld()
{
    return world->manager->npcManager()->npcs().size() >= kCharacters && world->manager->map()->hasMap();
}

void BM_LoadGameSlot4(benchmark::State& state)
{
    const QuietLog quiet;
    for (auto _ : state) {
        if (!world->manager->scriptAPI()->loadGame(kSlot) || !loadedWholeWorld())
            state.SkipWithError(("the load failed: " + world->manager->lastLoadError()).c_str());
    }
    state.counters["characters"] = static_cast<double>(world->manager->npcManager()->npcs().size());
}

void BM_LoadGameAsyncSlot4(benchmark::State& state)
{
    const QuietLog quiet;
    std::uint64_t largestGapMs = 0;
    for (auto _ : state) {
        // The gap between presented frames, measured by the frame hook the
        // loading screen calls first in each of its frames.
        auto last = std::chrono::steady_clock::now();
        std::uint64_t largest = 0;
        const auto previous = ElementState::globals().hooks.frameBegin;
        Element::setFrameBeginHook([&](Engine*) {
            const auto now = std::chrono::steady_clock::now();
            largest = std::max<std::uint64_t>(
                largest, static_cast<std::uint64_t>(
                             std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count()));
            last = now;
        });
        const bool loaded = world->manager->scriptAPI()->loadGameAsync(kSlot);
        const auto end = std::chrono::steady_clock::now();
        largest = std::max<std::uint64_t>(
            largest,
            static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(end - last).count()));
        Element::setFrameBeginHook(previous);
        largestGapMs = std::max(largestGapMs, largest);
        if (!loaded || !loadedWholeWorld())
            state.SkipWithError(("the load failed: " + world->manager->lastLoadError()).c_str());
    }
    state.counters["largest_frame_gap_ms"] = static_cast<double>(largestGapMs);
}

// The same files as the slot holds them, each read whole and written into
// another folder with plain streams.
void BM_PlainCopyOfTheSameFiles(benchmark::State& state)
{
    const fs::path from = LoadWorld::saveFolder("rpg4");
    const fs::path to = LoadWorld::saveFolder("plain");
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

BENCHMARK(BM_LoadGameSlot4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadGameAsyncSlot4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopyOfTheSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("bench load", 1280, 720))
        return 1;
    int result = 0;
    {
        LoadWorld loads;
        world = &loads;
        auto loop = std::make_shared<BenchLoop>();
        loop->addChild(loads.manager);
        const std::vector<BenchRatios::Comparison> comparisons = {
            {"loadGame(4) / plain copy of the same files", "BM_LoadGameSlot4/real_time",
             "BM_PlainCopyOfTheSameFiles/real_time", 0.0},
            {"loadGameAsync(4) / plain copy of the same files", "BM_LoadGameAsyncSlot4/real_time",
             "BM_PlainCopyOfTheSameFiles/real_time", 0.0},
        };
        loop->body = [&] {
            if (!loads.saveSlot()) {
                std::fputs("the slot could not be saved\n", stderr);
                result = 1;
                return;
            }
            BenchRatios::RecordingReporter reporter;
            result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
        };
        loop->run();
        loop->removeChild(loads.manager);
        world = nullptr;
    }
    Engine::getInstance().shutdown();
    return result;
}
