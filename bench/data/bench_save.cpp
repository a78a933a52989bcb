// Saving a game into slot 4 from a world of 500 characters, 1,000 live
// effects and a 512 x 2048 map: every file written into the current save,
// then the whole folder copied into the slot by the transactional copy.
// Beside it, in the same run, copying the same files with plain reads and
// writes (no flushes, no renames, no checks), and the same with each file
// and the folder flushed: what the commit adds to moving the bytes and to
// making them last. The save's ratios are given in CPU and in real time,
// since the waits for the disk are only in the latter; the CPU time is the
// whole process's, as the save hands its flushes to helper threads. Also
// the commit's two phases alone (the writes into the current save, and the
// slot copy with its size check), the slot picture, and the autosave
// readiness test over 4,096 characters.
//
// Each benchmark sets the world's characters it measures, so that the
// order the benchmarks run in does not change what a save writes.
// Everything runs inside one frame of a running loop, as the game saves:
// the readiness test asks that the world's loop be the one on top.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "SaveBenchWorld.h"

#include "engine/Engine.h"
#include "save/folders/SlotCopies.h"
#include "save/folders/SlotLimits.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SaveBench;

constexpr std::size_t kReadinessCharacters = 4096;

// The world whose saves are measured, on a map committed in memory.
class SaveWorld : public World {
public:
    SaveWorld()
        : World("bench-save", [](const fs::path& root) {
              fs::create_directories(root / "map");
              std::ofstream(root / "map/town.map", std::ios::binary) << "map";
          })
    {
        populate("benchsave");
    }
};

SaveWorld* world = nullptr;

void BM_SaveGameSlot4(benchmark::State& state)
{
    const QuietLog quiet;
    world->setCharacters(kCharacters);
    for (auto _ : state)
        if (!world->manager->saveGame(kSlot))
            state.SkipWithError("the save failed");
}

// The same files as the current save holds them.
void copySavedFiles(benchmark::State& state, CopyWrites writes)
{
    world->setCharacters(kCharacters);
    if (!world->manager->saveGame(0)) {
        state.SkipWithError("the save failed");
        return;
    }
    copyFiles(state, SaveWorld::saveFolder("game"),
              SaveWorld::saveFolder(writes == CopyWrites::Plain ? "plain" : "flushed"), writes);
}

void BM_PlainCopyOfTheSameFiles(benchmark::State& state)
{
    copySavedFiles(state, CopyWrites::Plain);
}

void BM_FlushedCopyOfTheSameFiles(benchmark::State& state)
{
    copySavedFiles(state, CopyWrites::Flushed);
}

void BM_WriteCurrentPhase(benchmark::State& state)
{
    const QuietLog quiet;
    world->setCharacters(kCharacters);
    for (auto _ : state)
        if (!world->manager->saveGame(0))
            state.SkipWithError("the save failed");
}

// The slot copy of a written current save, with the size check that comes
// before it.
void BM_WriteSlotPhase(benchmark::State& state)
{
    const QuietLog quiet;
    world->setCharacters(kCharacters);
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
    world->setCharacters(kCharacters);
    for (auto _ : state)
        world->manager->saveThumbnail(kSlot);
    if (!fs::exists(SaveWorld::saveFolder("shot") / "rpg4.png"))
        state.SkipWithError("no picture was written");
}

void BM_CanAutosaveNow4096(benchmark::State& state)
{
    world->setCharacters(kReadinessCharacters);
    if (!world->manager->canAutosaveNow())
        state.SkipWithError("the world is not ready to save");
    for (auto _ : state)
        benchmark::DoNotOptimize(world->manager->canAutosaveNow());
    state.counters["characters"] = static_cast<double>(world->manager->npcManager()->npcs().size());
}

}  // namespace

BENCHMARK(BM_SaveGameSlot4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainCopyOfTheSameFiles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_FlushedCopyOfTheSameFiles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WriteCurrentPhase)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WriteSlotPhase)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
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
        using BenchRatios::Clock;
        const std::vector<BenchRatios::Comparison> comparisons = {
            {"saveGame(4) / flushed copy of the same files (real time)", "BM_SaveGameSlot4/real_time",
             "BM_FlushedCopyOfTheSameFiles/real_time", 2.0, Clock::Real},
            {"saveGame(4) / flushed copy of the same files", "BM_SaveGameSlot4/real_time",
             "BM_FlushedCopyOfTheSameFiles/real_time", 0.0},
            {"saveGame(4) / plain copy of the same files (real time)", "BM_SaveGameSlot4/real_time",
             "BM_PlainCopyOfTheSameFiles/real_time", 0.0, Clock::Real},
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
