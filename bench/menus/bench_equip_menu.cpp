// Opening the equipment window (its build from the sample pack's menu file,
// the component files and pictures, then its first refresh) with a cold
// picture cache (purged before every opening) and a warm one, beside
// parsing the same INI files alone, in the same run. Runs on the offscreen
// video driver with the sample font, without a game world.

#include "BenchEngine.h"
#include "BenchIniPeer.h"
#include "BenchPack.h"
#include "BenchRatios.h"
#include "BenchSampleFiles.h"
#include "SampleEquipMenu.h"

#include "engine/Engine.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentImageCache.h"
#include "ui/components/items/Item.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void writePack(const fs::path& pack)
{
    writeSampleFiles(pack, SampleGen::sampleEquipMenuFiles());
}

// The window's INI files, as the pack holds them.
std::vector<std::string> equipIniFiles()
{
    std::vector<std::string> files;
    for (const SampleGen::SampleFile& file : SampleGen::sampleEquipMenuFiles())
        if (file.path.size() > 4 && file.path.compare(file.path.size() - 4, 4, ".ini") == 0)
            files.push_back(file.path);
    return files;
}

std::size_t openEquipMenu()
{
    const auto menu = std::make_shared<EquipMenu>();
    menu->refresh();
    std::size_t slots = 0;
    for (const auto& item : menu->equipItems)
        slots += item ? 1 : 0;
    return slots;
}

void BM_EquipMenuOpenColdPictures(benchmark::State& state)
{
    std::size_t slots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ComponentImageCache::instance().purge();
        state.ResumeTiming();
        slots = openEquipMenu();
    }
    if (slots != 7)
        state.SkipWithError("the window did not show its seven slots");
}

void BM_EquipMenuOpenWarmPictures(benchmark::State& state)
{
    openEquipMenu();  // fills the cache
    std::size_t slots = 0;
    for (auto _ : state)
        slots = openEquipMenu();
    if (slots != 7)
        state.SkipWithError("the window did not show its seven slots");
}

// The peer: the same INI files read and parsed, nothing built.
void BM_EquipMenuIniParsedAlone(benchmark::State& state)
{
    benchIniFilesParsedAlone(state, equipIniFiles());
}

BENCHMARK(BM_EquipMenuOpenColdPictures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EquipMenuOpenWarmPictures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EquipMenuIniParsedAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("equipment window benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);

    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("equip-bench", [](const fs::path& at) { writePack(at); });
        result = BenchRatios::runAndCompare(
            argc, argv,
            {{"equipment window opened, cold pictures / its INI files parsed alone", "BM_EquipMenuOpenColdPictures",
              "BM_EquipMenuIniParsedAlone", 0.0},
             {"equipment window opened, warm pictures / its INI files parsed alone", "BM_EquipMenuOpenWarmPictures",
              "BM_EquipMenuIniParsedAlone", 0.0}},
            reporter);
    }
    engine.shutdown();
    return result;
}
