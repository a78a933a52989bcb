// Parsing a 1 MiB online catalog (512 resources with incremental chains and
// dependencies, 128 program targets) beside reading the same file's bytes
// and beside the bare INI document parse of the same text: what the rules
// and the dependency checks add to the INI reading they stand on.

#include "BenchRatios.h"

#include "platform/ini/IniDocument.h"
#include "update/catalog/CatalogParser.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCatalogBytes = 1048576;
constexpr int kResources = 512;
constexpr int kChainElements = 8;
constexpr int kDependencies = 4;
constexpr int kTargets = 128;

// Makes eight hex digits from a number, not a checksum of any data. The product wraps modulo 2^32,
// and because the multiplier is odd, different inputs give different texts: 0 gives 00000000 and 1
// gives 9e3779b1.
std::string crcOf(int value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value) * 2654435761u);
    return text;
}

// Apart from the notes the text depends only on the index, so makeCatalog can call this once to
// measure and again to write.
std::string resourceSection(int index, std::size_t notesBytes)
{
    const std::string id = "game-" + std::to_string(index);
    std::string text = "[Resource." + id + "]\nRelease=main\nInstallDirectory=" + id + "\nName=Game " +
                       std::to_string(index) + "\nAuthor=Bench\nVersion=1.4.2\nMinimumEngineVersion=1.2.3\n" +
                       "Artifact=packs/" + id + "/full.zip\nSize=" + std::to_string(100000 + index) +
                       "\nCrc32=" + crcOf(index) + "\n";
    text += "IncrementalChainCount=" + std::to_string(kChainElements) + "\n";
    // Counted from 1, as the keys are numbered. The CRC input index * 100 + element differs
    // between resources as long as a chain has fewer than 100 elements: resource 2, element 1 uses
    // 201.
    for (int element = 1; element <= kChainElements; ++element) {
        const std::string key = "IncrementalChain" + std::to_string(element);
        text += key + "Artifact=packs/" + id + "/inc-" + std::to_string(element) + ".zip\n" + key +
                "Size=" + std::to_string(1000 + element) + "\n" + key + "Crc32=" + crcOf(index * 100 + element) +
                "\n";
    }
    // Repeats the artifact, size and CRC of the last chain element; a change to the formulas in
    // the loop above has to be made here too, or the two descriptions differ.
    text += "IncrementalArtifact=packs/" + id + "/inc-" + std::to_string(kChainElements) +
            ".zip\nIncrementalSize=" + std::to_string(1000 + kChainElements) +
            "\nIncrementalCrc32=" + crcOf(index * 100 + kChainElements) + "\n";
    std::string dependencies;
    // Dependencies point only to higher indexes, so they form no cycle, and the bound drops names
    // past the last resource: game-0 names game-1 to game-4, game-510 names only game-511, and
    // game-511 gets no Dependencies line.
    for (int next = index + 1; next <= index + kDependencies && next < kResources; ++next) {
        if (!dependencies.empty())
            dependencies += ',';
        dependencies += "game-" + std::to_string(next);
    }
    if (!dependencies.empty())
        text += "Dependencies=" + dependencies + "\n";
    text += "ReleaseNotes=" + std::string(notesBytes, 'n') + "\n";
    return text;
}

// The catalog, padded with release notes to just under 1 MiB.
std::string makeCatalog()
{
    std::string head = "[Catalog]\nSchemaVersion=1\nProgramTargets=";
    for (int target = 0; target < kTargets; ++target) {
        if (target > 0)
            head += ',';
        head += "target-" + std::to_string(target);
    }
    head += "\n[Release.main]\nArtifactBaseUrls=https://mirror.example/main/,https://backup.example/main/\n";
    head += "[Common]\nVersion=2024.1\nArtifact=common/common.zip\nSize=9000\nCrc32=0000000a\n";
    for (int target = 0; target < kTargets; ++target)
        head += "[Program.target-" + std::to_string(target) + "]\nVersion=1.3." + std::to_string(target) +
                "\nArtifact=program/" + std::to_string(target) + ".zip\nSize=5000\nCrc32=" + crcOf(target) + "\n";
    std::size_t bare = head.size();
    for (int index = 0; index < kResources; ++index)
        bare += resourceSection(index, 0).size();
    // Shares the remaining bytes equally. The division rounds down, so the text ends at most 511
    // bytes short of the target. The unpadded text must stay smaller than the target, since the
    // unsigned subtraction would otherwise wrap to a huge length.
    const std::size_t notes = (kCatalogBytes - bare) / kResources;
    std::string text = head;
    for (int index = 0; index < kResources; ++index)
        text += resourceSection(index, notes);
    return text;
}

// Members are initialised in the order declared, so text and path are ready when the constructor
// writes the file. The process id keeps benches running at the same time from sharing it.
struct CatalogFile {
    std::string text = makeCatalog();
    fs::path path = fs::temp_directory_path() / ("veskara-bench-catalog-" + std::to_string(::getpid()) + ".ini");

    CatalogFile() { std::ofstream(path, std::ios::binary) << text; }
    ~CatalogFile()
    {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

// Built by the first caller and kept until the process exits. The benchmarks call it before their
// loops, so making the catalog is not timed.
const CatalogFile& catalogFile()
{
    static const CatalogFile file;
    return file;
}

void BM_ParseCatalog(benchmark::State& state)
{
    const std::string& text = catalogFile().text;
    for (auto _ : state) {
        const auto result = OnlineUpdate::parseCatalog(text.data(), text.size());
        // Checked each pass so that a rejected or shortened catalog is not reported as a fast
        // parse. SkipWithError does not end a range-based loop, hence the return.
        if (!result.issues.empty() || result.catalog.resources.size() != kResources) {
            state.SkipWithError("the bench catalog has issues");
            return;
        }
        benchmark::DoNotOptimize(result.catalog.resources.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["KiB"] = static_cast<double>(text.size()) / 1024.0;
}

void BM_ReadCatalogFile(benchmark::State& state)
{
    const CatalogFile& file = catalogFile();
    for (auto _ : state) {
        std::ifstream in(file.path, std::ios::binary);
        // Reads character by character up to the end-of-stream iterator that the empty braces
        // make.
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.text.size()));
}

void BM_IniDocumentParse(benchmark::State& state)
{
    const std::string& text = catalogFile().text;
    for (auto _ : state) {
        const IniDocument document(text.data(), text.size());
        benchmark::DoNotOptimize(document.sections.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_ParseCatalog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCatalogFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniDocumentParse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The names must be those Google Benchmark reports; with no arguments or fixed iterations
    // registered, they are the plain function names.
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"catalog parse / reading the file (1 MiB)", "BM_ParseCatalog", "BM_ReadCatalogFile", 0.0},
        {"catalog parse / bare INI document parse (1 MiB)", "BM_ParseCatalog", "BM_IniDocumentParse", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
