// Throughput of the region file reader on a generated file at the size
// limit (4 MiB): the JSON reader alone and the whole load of the pattern
// from a pack (file read, parse, layers, points), beside a plain byte scan
// of the same text in the same run.

#include "BenchRatios.h"
#include "RegionFileWriter.h"

#include "magic/region/RegionJson.h"
#include "magic/region/RegionPattern.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 4'194'304;

// Three full 512 x 512 layers: direction 0 with a hit in every cell (the
// point limit), directions 1 and 2 with empty cells written as negative
// ids, an animated tileset, a small origin layer, and blanks up to 4 MiB
// (the value budget allows no fourth full layer).
std::string makeRegionText()
{
    RegionTest::RegionFileText file;
    file.tileset(1).animatedTile("0", {0, 100});
    file.layer(0, 512, 512).fill(1001);
    file.layer(1, 512, 512).fill(-101);
    file.layer(2, 512, 512).fill(-101);
    file.layer(8, 16, 16).cell(8, 8, 1);
    std::string text = file.text();
    if (text.size() > kFileBytes)
        throw std::length_error("the generated region file is larger than the reader's limit");
    return RegionTest::paddedTo(std::move(text), kFileBytes);
}

// The file in a temporary pack, written once and removed at the end.
class RegionPack {
public:
    RegionPack() : root_(fs::temp_directory_path() / ("veskara-bench-region-" + std::to_string(getpid())))
    {
        text_ = makeRegionText();
        const fs::path path = root_ / "assets/pack/ini/magic/region.json";
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text_;
        File::setCollectionRoot((root_ / "assets").string() + "/");
        File::setActivePackRoot((root_ / "assets/pack").string() + "/");
        forgetUserDataRootForTesting();
    }
    ~RegionPack()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    const std::string& text() const { return text_; }

private:
    fs::path root_;
    std::string text_;
};

const RegionPack& pack()
{
    static const RegionPack made;
    return made;
}

void setBytes(benchmark::State& state, const std::string& text)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// Baseline: one pass over the bytes that notes the structural ones.
void BM_RegionByteScanBaseline(benchmark::State& state)
{
    const std::string& text = pack().text();
    for (auto _ : state) {
        std::size_t structural = 0;
        for (const char c : text)
            structural += (c == '"' || c == ',' || c == ':' || c == '{' || c == '[') ? 1 : 0;
        benchmark::DoNotOptimize(structural);
    }
    setBytes(state, text);
}

void BM_RegionParseJson(benchmark::State& state)
{
    const std::string& text = pack().text();
    for (auto _ : state) {
        try {
            const RegionJson::Document document(text);
            benchmark::DoNotOptimize(document.root().object().size());
        } catch (const std::runtime_error& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
    setBytes(state, text);
}

void BM_RegionLoadPattern(benchmark::State& state)
{
    const std::string& text = pack().text();
    for (auto _ : state) {
        RegionPattern pattern;
        if (!loadRegionPattern("ini\\magic\\region.json", pattern) || pattern[0].size() != 262'144) {
            state.SkipWithError("the region file did not load");
            return;
        }
        benchmark::DoNotOptimize(pattern.size());
    }
    setBytes(state, text);
}

}  // namespace

BENCHMARK(BM_RegionByteScanBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionParseJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionLoadPattern)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"region JSON parse / byte scan", "BM_RegionParseJson", "BM_RegionByteScanBaseline", 0.0},
        {"region pattern load / byte scan", "BM_RegionLoadPattern", "BM_RegionByteScanBaseline", 10.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
