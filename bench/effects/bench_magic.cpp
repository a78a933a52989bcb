// Loading a magic with its linked magics: a generated tree of 256 magic
// files (each with ten level sections, eight links per node), loaded from
// its root as the magic manager does, beside reading and parsing the same
// 256 files with INIReader alone in the same run. The difference is what
// the key tables, the level inheritance and the link bookkeeping cost.

#include "BenchRatios.h"
#include "MagicIniWriter.h"

#include "magic/definition/Magic.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 256;
constexpr int kFanout = 8;
constexpr int kLevelSections = 10;

// The tree in a temporary pack, written once and removed at the end.
class MagicTreePack {
public:
    MagicTreePack() : root_(fs::temp_directory_path() / ("veskara-bench-magic-" + std::to_string(getpid())))
    {
        for (const MagicTest::MagicFile& file : MagicTest::wideTree("tree", kNodes, kFanout, kLevelSections)) {
            const fs::path path = root_ / "assets/pack/ini/magic" / file.name;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << file.text;
            names_.push_back(file.name);
        }
        File::setCollectionRoot((root_ / "assets").string() + "/");
        File::setActivePackRoot((root_ / "assets/pack").string() + "/");
        forgetUserDataRootForTesting();
    }
    ~MagicTreePack()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    const std::vector<std::string>& names() const { return names_; }

private:
    fs::path root_;
    std::vector<std::string> names_;
};

const MagicTreePack& pack()
{
    static const MagicTreePack tree;
    return tree;
}

void BM_MagicTreeLoad(benchmark::State& state)
{
    pack();
    for (auto _ : state) {
        Magic magic;
        magic.loadFromFile("tree/n1.ini");
        if (!magic.loaded || !magic.flyMagic)
            state.SkipWithError("the tree did not load");
        benchmark::DoNotOptimize(magic.flyMagic.get());
    }
}

void BM_MagicTreeBareParse(benchmark::State& state)
{
    const MagicTreePack& tree = pack();
    for (auto _ : state) {
        for (const std::string& name : tree.names()) {
            FileBuffer buffer;
            std::int32_t size = 0;
            if (!File::readFileWithLimit("ini\\magic\\" + name, buffer, size, 1 << 20))
                state.SkipWithError("a tree file is missing");
            const INIReader document = INIReader::fromText(buffer.get());
            benchmark::DoNotOptimize(document.parseError());
        }
    }
}

}  // namespace

BENCHMARK(BM_MagicTreeBareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagicTreeLoad)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"256-magic tree load / INIReader parse of its files", "BM_MagicTreeLoad", "BM_MagicTreeBareParse", 2.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
