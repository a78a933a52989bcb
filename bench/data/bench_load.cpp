// Loading a saved game from slot 4 whose world had 500 characters (those of
// the save benchmark), 1,000 live effects and a 512 x 2048 map: the synchronous load (slot check, copy
// over the current save, map and list preparation, the whole restore) and
// the asynchronous one behind the loading screen. Beside them, in the same
// run, copying the same files with plain reads and writes: what the load
// adds to moving the bytes. The asynchronous load also reports the largest
// gap between two presented frames while it ran.
//
// Loading slot 4 again finds the current save holding its bytes already,
// as after a reload on the spot; the synchronous load is also measured
// over the current save of another game (slot 5, whose characters stood
// elsewhere), loaded untimed before each round, which the copy has to
// replace.
//
// The world starts as the save benchmark's does, on the map committed in
// memory (a game manager starts only in a world with a map); the slot names
// the pack's town map, which each load reads from its file.
//
// Everything runs inside one frame of a running loop, as the game loads.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "MapFixtures.h"
#include "SaveBenchWorld.h"
#include "SpriteFixtures.h"

#include "engine/Engine.h"
#include "loading/WorldLoading.h"
#include "ui/element/ElementState.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SaveBench;

constexpr std::int32_t kOtherSlot = 5;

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

// The world saved into slot 4; each round loads that slot back into it.
class LoadWorld : public World {
public:
    LoadWorld() : World("bench-load", [](const fs::path& root) { writeLoadPack(root); }) { populate("benchload"); }
    // The slot is written from the running loop, where the save's readiness
    // holds.
    bool saveSlot(std::int32_t slot = kSlot)
    {
        const QuietLog quiet;
        manager->global()->npcListFile = "town.npc";
        // The save names the player's files by the played character and
        // game.ini's character by the world state; a world that never loaded
        // has them apart, so the slot's game.ini would name a player file
        // the slot does not hold.
        manager->global()->playerCharacterIndex = manager->currentPlayerIndex();
        return manager->saveGame(slot);
    }
    // Slot 5: the same world with every character one tile further along.
    bool saveOtherSlot()
    {
        for (const std::shared_ptr<NPC>& npc : manager->npcManager()->npcs())
            npc->tileX += 1;
        const bool saved = saveSlot(kOtherSlot);
        setCharacters(kCharacters);
        return saved;
    }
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
        if (!world->manager->worldLoading().loadGame(kSlot) || !loadedWholeWorld())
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
        const bool loaded = world->manager->worldLoading().loadGameAsync(kSlot);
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

void BM_LoadGameSlot4OverAnotherGame(benchmark::State& state)
{
    const QuietLog quiet;
    for (auto _ : state) {
        state.PauseTiming();
        const bool other = world->manager->worldLoading().loadGame(kOtherSlot);
        state.ResumeTiming();
        if (!other || !world->manager->worldLoading().loadGame(kSlot) || !loadedWholeWorld())
            state.SkipWithError(("the load failed: " + world->manager->lastLoadError()).c_str());
    }
}

// The same files as the slot holds them.
void BM_PlainCopyOfTheSameFiles(benchmark::State& state)
{
    copyFilesPlainly(state, LoadWorld::saveFolder("rpg4"), LoadWorld::saveFolder("plain"));
}

}  // namespace

BENCHMARK(BM_LoadGameSlot4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadGameSlot4OverAnotherGame)->Unit(benchmark::kMillisecond)->UseRealTime();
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
        auto loop = std::make_shared<OneFrameLoop>();
        loop->addChild(loads.manager);
        const std::vector<BenchRatios::Comparison> comparisons = {
            {"loadGame(4) / plain copy of the same files", "BM_LoadGameSlot4/real_time",
             "BM_PlainCopyOfTheSameFiles/real_time", 2.0},
            {"loadGame(4) / plain copy of the same files (real time)", "BM_LoadGameSlot4/real_time",
             "BM_PlainCopyOfTheSameFiles/real_time", 2.0, BenchRatios::Clock::Real},
            {"loadGame(4) over another game / plain copy of the same files",
             "BM_LoadGameSlot4OverAnotherGame/real_time", "BM_PlainCopyOfTheSameFiles/real_time", 0.0},
            {"loadGame(4) over another game / plain copy (real time)", "BM_LoadGameSlot4OverAnotherGame/real_time",
             "BM_PlainCopyOfTheSameFiles/real_time", 0.0, BenchRatios::Clock::Real},
            {"loadGameAsync(4) / plain copy of the same files", "BM_LoadGameAsyncSlot4/real_time",
             "BM_PlainCopyOfTheSameFiles/real_time", 0.0},
            {"loadGameAsync(4) / plain copy of the files (real time)", "BM_LoadGameAsyncSlot4/real_time",
             "BM_PlainCopyOfTheSameFiles/real_time", 0.0, BenchRatios::Clock::Real},
        };
        loop->body = [&] {
            if (!loads.saveOtherSlot() || !loads.saveSlot()) {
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
