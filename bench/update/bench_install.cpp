// Installing a downloaded pack of 2,000 files (about 256 MB: mostly small
// files, eight large ones; BenchPackFiles.h) over an installed pack of the same size through
// the install transaction (stage, recover, complete: checks, a few folder
// renames and flushes, the record written three times, the old pack
// deleted), beside what an installer without a transaction would do:
// std::filesystem::copy of the new pack over the installed one (recursive,
// overwriting), on the same file system. The prepared pack is copied into
// the staging folder outside the timing, as the download worker has
// written it before the transaction starts.

#include "BenchPackFiles.h"
#include "BenchRatios.h"

#include "update/install/InstallTransaction.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The pack of game id "alpha": the manifest and the benchmark pack's files.
// Returns its size in bytes.
std::int64_t writePack(const fs::path& folder)
{
    std::int64_t total = 0;
    fs::create_directories(folder);
    std::ofstream(folder / "game_profile.ini", std::ios::binary) << "[Game]\nId=alpha\nName=Alpha\nType=0\n";
    for (const BenchPackFiles::PackFile& file : BenchPackFiles::packFiles()) {
        fs::create_directories((folder / file.name).parent_path());
        std::ofstream(folder / file.name, std::ios::binary) << BenchPackFiles::fileBytes(file.size, file.seed);
        total += static_cast<std::int64_t>(file.size);
    }
    return total;
}

struct InstallBenchFolders {
    fs::path root;
    fs::path source;      // the new pack, as downloaded
    fs::path collection;  // the transaction's collection, "alpha" installed
    fs::path copied;      // the copy's collection, "alpha" installed
    std::int64_t packBytes = 0;

    InstallBenchFolders()
    {
        std::string pattern = (fs::temp_directory_path() / "veskara-bench-install-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        if (root.empty())
            return;
        source = root / "source";
        collection = root / "collection";
        copied = root / "copied";
        packBytes = writePack(source);
        fs::create_directories(collection);
        fs::create_directories(copied);
        fs::copy(source, collection / "alpha", fs::copy_options::recursive);
        fs::copy(source, copied / "alpha", fs::copy_options::recursive);
    }
    ~InstallBenchFolders()
    {
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }
};

const InstallBenchFolders& folders()
{
    static const InstallBenchFolders made;
    return made;
}

void BM_InstallTransaction(benchmark::State& state)
{
    const InstallBenchFolders& made = folders();
    if (made.root.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::vector<ResourceInstallPackage> packages{{"alpha", "alpha", false}};
    const fs::path prepared = OnlineUpdate::preparedPackagePath(OnlineUpdate::stagingPath(made.collection), 0);
    for (auto _ : state) {
        state.PauseTiming();
        fs::create_directories(prepared.parent_path());
        fs::copy(made.source, prepared, fs::copy_options::recursive);
        state.ResumeTiming();
        if (OnlineUpdate::stageInstallTransaction(made.collection, "alpha", packages).status != 0 ||
            !OnlineUpdate::recoverInstallTransaction(made.collection).validationPending ||
            OnlineUpdate::completeInstallTransaction(made.collection, true).status != 0) {
            state.SkipWithError("the install failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * made.packBytes);
}

void BM_FilesystemCopy(benchmark::State& state)
{
    const InstallBenchFolders& made = folders();
    if (made.root.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state)
        fs::copy(made.source, made.copied / "alpha", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    state.SetBytesProcessed(state.iterations() * made.packBytes);
}

}  // namespace

BENCHMARK(BM_InstallTransaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_FilesystemCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

int main(int argc, char** argv)
{
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"pack install / filesystem copy (2,000 files, 256 MB)", "BM_InstallTransaction/iterations:4/real_time",
         "BM_FilesystemCopy/iterations:4/real_time", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
