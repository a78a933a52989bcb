// Building the bottom bar with its status columns from the sample pack's
// menu files (what every window resize does) with a cold picture cache
// (purged before every build) and a warm one, beside parsing the same INI
// files alone, in the same run. Runs on the offscreen video driver with the
// sample font, without a game world (the slots stay empty, as after a build).

#include "BenchEngine.h"
#include "BenchIniPeer.h"
#include "BenchPack.h"
#include "BenchRatios.h"
#include "BenchSampleFiles.h"
#include "SampleBottomBar.h"
#include "SampleGoodsMenu.h"

#include "engine/Engine.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/ColumnMenu.h"
#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentImageCache.h"
#include "ui/components/items/Item.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void writePack(const fs::path& pack)
{
    writeSampleFiles(pack, SampleGen::sampleBottomBarFiles());
    // The slots' cell picture is the goods window's.
    writeSampleFiles(pack, SampleGen::sampleGoodsMenuFiles());
}

std::vector<std::string> barIniFiles()
{
    std::vector<std::string> files;
    for (const SampleGen::SampleFile& file : SampleGen::sampleBottomBarFiles())
        if (file.path.size() > 4 && file.path.compare(file.path.size() - 4, 4, ".ini") == 0)
            files.push_back(file.path);
    return files;
}

// The slots and gauges the built bar holds: 8 slots and 4 gauges.
std::size_t buildBar()
{
    const auto bar = std::make_shared<BottomMenu>();
    std::size_t parts = 0;
    for (std::int32_t p = 0; p < BottomMenu::kMagicSlots; ++p)
        parts += (bar->goodsItem(p) ? 1 : 0) + (bar->magicItem(p) ? 1 : 0);
    if (const auto& columns = bar->columnMenu)
        parts += (columns->lifeColumn ? 1 : 0) + (columns->thewColumn ? 1 : 0) + (columns->manaColumn ? 1 : 0) +
                 (columns->rageColumn ? 1 : 0);
    return parts;
}

constexpr std::size_t kBarParts = 12;

void BM_BottomBarBuiltColdPictures(benchmark::State& state)
{
    std::size_t parts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ComponentImageCache::instance().purge();
        state.ResumeTiming();
        parts = buildBar();
    }
    if (parts != kBarParts)
        state.SkipWithError("the bar did not hold its slots and gauges");
}

void BM_BottomBarBuiltWarmPictures(benchmark::State& state)
{
    buildBar();  // fills the cache
    std::size_t parts = 0;
    for (auto _ : state)
        parts = buildBar();
    if (parts != kBarParts)
        state.SkipWithError("the bar did not hold its slots and gauges");
}

// The peer: the same INI files read and parsed, nothing built.
void BM_BottomBarIniParsedAlone(benchmark::State& state)
{
    benchIniFilesParsedAlone(state, barIniFiles());
}

BENCHMARK(BM_BottomBarBuiltColdPictures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BottomBarBuiltWarmPictures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BottomBarIniParsedAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("bottom bar benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);

    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("bottom-bar-bench", [](const fs::path& at) { writePack(at); });
        result = BenchRatios::runAndCompare(
            argc, argv,
            {{"bottom bar built, cold pictures / its INI files parsed alone", "BM_BottomBarBuiltColdPictures",
              "BM_BottomBarIniParsedAlone", 0.0},
             {"bottom bar built, warm pictures / its INI files parsed alone", "BM_BottomBarBuiltWarmPictures",
              "BM_BottomBarIniParsedAlone", 0.0}},
            reporter);
    }
    engine.shutdown();
    return result;
}
