// Rebuilding a menu window (init: free, read the menu file, make and
// configure 40 components, place them) beside only reading and parsing the
// same 41 INI files, in the same run. The window has 20 labels with a short
// text each and 20 pictures sharing one PNG; the difference is the cost of
// making the components, laying out the texts and looking the picture up in
// the cache. Runs on the offscreen video driver with the sample font.

#include "BenchEngine.h"
#include "BenchPack.h"
#include "BenchRatios.h"

#include "engine/Engine.h"
#include "engine/image/ImageEncoding.h"
#include "platform/routing/RoutingState.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLabels = 20;
constexpr int kPictures = 20;
const std::string kMenuPath = "ini\\ui\\bench\\bench.menu.ini";

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string componentFile(int index)
{
    return "ini\\ui\\bench\\c" + std::to_string(index) + ".ini";
}

// The pack: the menu, its window file, one INI file per component and one picture.
void writePack(const fs::path& pack)
{
    std::vector<std::uint32_t> pixels(64 * 32, 0xFF3060C0u);
    std::vector<std::uint8_t> png;
    encodePngFromPixels(reinterpret_cast<const std::uint8_t*>(pixels.data()), 64, 32, png);
    writeFile(pack / "ini/ui/bench/picture.png", std::string(png.begin(), png.end()));
    writeFile(pack / "ini/ui/bench/window.ini", "[Init]\nAlign=alCenter\nWidth=800\nHeight=600\nScale=1\n");

    std::string menu = "[menu]\nname=bench\nwindow=ini\\ui\\bench\\window.ini\n";
    for (int i = 0; i < kLabels + kPictures; ++i) {
        const bool label = i < kLabels;
        menu += "[component" + std::to_string(i + 1) + "]\ntype=" + (label ? "Label" : "ImageContainer") +
                "\nname=c" + std::to_string(i) + "\nfile=" + componentFile(i) + "\n";
        if (i == 0)
            menu += "bind=player.level\n";
        const std::string place = "[Init]\nLeft=" + std::to_string(10 + (i % 5) * 150) +
                                  "\nTop=" + std::to_string(10 + (i / 5) * 70) + "\nWidth=140\nHeight=60\n";
        const std::string own = label ? "Font=16\nText=Option " + std::to_string(i) + "\nCenterText=1\n"
                                      : "Image=ini\\ui\\bench\\picture.png\nStretch=1\nPriority=20\n";
        writeFile(pack / ("ini/ui/bench/c" + std::to_string(i) + ".ini"), place + own);
    }
    writeFile(pack / "ini/ui/bench/bench.menu.ini", menu);
}

void BM_MenuRebuild(benchmark::State& state)
{
    auto panel = std::make_shared<ConfigDrivenPanel>();
    panel->menuPath = kMenuPath;
    for (auto _ : state) {
        panel->init();
        benchmark::DoNotOptimize(panel->children.size());
    }
    if (panel->components.size() != static_cast<std::size_t>(kLabels + kPictures))
        state.SkipWithError("the menu did not build");
    state.counters["components"] = static_cast<double>(panel->components.size());
}

// The peer: the same 41 files read and parsed, nothing made from them.
void BM_MenuFilesParsedAlone(benchmark::State& state)
{
    std::vector<std::string> files{kMenuPath};
    for (int i = 0; i < kLabels + kPictures; ++i)
        files.push_back(componentFile(i));
    for (auto _ : state) {
        std::size_t sections = 0;
        for (const std::string& file : files) {
            const auto ini = ComponentIni::readIniFile(file);
            sections += ini ? ini->getSections().size() : 0;
        }
        benchmark::DoNotOptimize(sections);
    }
}

BENCHMARK(BM_MenuRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFilesParsedAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("menu benchmark", 1280, 720))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);

    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("menu-bench", [](const fs::path& at) { writePack(at); });
        result = BenchRatios::runAndCompare(
            argc, argv, {{"menu rebuild / its INI files parsed alone", "BM_MenuRebuild", "BM_MenuFilesParsedAlone", 0.0}},
            reporter);
    }
    engine.shutdown();
    return result;
}
