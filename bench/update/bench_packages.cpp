// The package operations on a pack of 2,000 files (about 256 MB: mostly
// small files of 4 to 32 KiB, eight of 28 MiB), each beside what a tool
// without checks would do with the same files:
//   - importing the pack from a deflated zip package (every check, the
//     CRC-32 of the package, each entry inflated into its file below a new
//     folder, the manifest's records written) beside a bare libzip loop that
//     writes the same entries into files;
//   - assembling the pack from the installed one and a package of 200
//     changed files (both copied into a new folder, the records checked)
//     beside std::filesystem::copy of the same two trees.
// The package and the trees are written once, outside the timing; the new
// folder is removed after each run, outside the timing too.

#include "BenchPackFiles.h"
#include "BenchRatios.h"

#include "update/packages/IncrementalAssembly.h"
#include "update/packages/PackageKinds.h"

#include <benchmark/benchmark.h>

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kChangedFiles = 200;
constexpr const char* kFullCrc32 = "0000aaaa";
constexpr const char* kIncrementalCrc32 = "0000bbbb";

using BenchPackFiles::fileBytes;
using BenchPackFiles::PackFile;

std::string manifest(const std::string& records)
{
    return "[Game]\nId=alpha\nName=Alpha\nVersion=1.0.0\n\n[Release]\nMinimumEngineVersion=1.0.0\n" + records;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The pack as a deflated zip package, written by libzip.
bool writePackage(const fs::path& path, const std::vector<PackFile>& files)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    std::vector<std::unique_ptr<std::string>> held;
    const auto add = [&](const std::string& name, std::string bytes) {
        held.push_back(std::make_unique<std::string>(std::move(bytes)));
        zip_source_t* source = zip_source_buffer(archive, held.back()->data(), held.back()->size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        return index >= 0 &&
               zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) == 0;
    };
    bool added = add("game_profile.ini", manifest(""));
    for (const PackFile& file : files)
        added = added && add(file.name, fileBytes(file.size, file.seed));
    return zip_close(archive) == 0 && added;
}

struct PackageBenchFolders {
    fs::path root;
    fs::path package;
    fs::path base;     // the installed pack
    fs::path changes;  // the incremental package, extracted
    std::int64_t packBytes = 0;

    PackageBenchFolders()
    {
        std::string pattern = (fs::temp_directory_path() / "veskara-bench-packages-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        if (root.empty())
            return;
        const std::vector<PackFile> files = BenchPackFiles::packFiles();
        package = root / "alpha.zip";
        base = root / "base";
        changes = root / "changes";
        if (!writePackage(package, files)) {
            root.clear();
            return;
        }
        writeFile(base / "game_profile.ini", manifest(std::string("InstalledArtifactCrc32=") + kFullCrc32 + "\n"));
        writeFile(changes / "game_profile.ini",
                  manifest(std::string("InstalledArtifactCrc32=") + kFullCrc32 +
                           "\nInstalledIncrementalArtifactCrc32=" + kIncrementalCrc32 + "\n"));
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string bytes = fileBytes(files[i].size, files[i].seed);
            writeFile(base / files[i].name, bytes);
            packBytes += static_cast<std::int64_t>(bytes.size());
            if (i % (files.size() / kChangedFiles) == 0)
                writeFile(changes / files[i].name, fileBytes(files[i].size / 2 + 1, files[i].seed + 7));
        }
    }
    ~PackageBenchFolders()
    {
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }

    fs::path target() const { return root / "target"; }
};

const PackageBenchFolders& folders()
{
    static const PackageBenchFolders made;
    return made;
}

// Runs `work` once per iteration into a fresh target folder.
template <typename Work>
void runIntoTarget(benchmark::State& state, const Work& work)
{
    const PackageBenchFolders& made = folders();
    if (made.root.empty()) {
        state.SkipWithError("the package could not be written");
        return;
    }
    for (auto _ : state) {
        if (!work(made)) {
            state.SkipWithError("the operation failed");
            return;
        }
        state.PauseTiming();
        fs::remove_all(made.target());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * made.packBytes);
}

void BM_PackageImport(benchmark::State& state)
{
    runIntoTarget(state, [](const PackageBenchFolders& made) {
        return OnlineUpdate::importFullPackage(made.package, made.target(), OnlineUpdate::kPackageLimits).status ==
               OnlineUpdate::PackageStatus::Completed;
    });
}

// Every entry read with libzip and written to its file: no CRC-32 of the
// package, no name, size or layout check, no records.
void BM_BareLibzipExtraction(benchmark::State& state)
{
    runIntoTarget(state, [](const PackageBenchFolders& made) {
        int error = 0;
        zip_t* archive = zip_open(made.package.c_str(), ZIP_RDONLY, &error);
        if (!archive)
            return false;
        std::vector<char> block(1 << 16);
        bool written = true;
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t index = 0; index < count && written; ++index) {
            const fs::path path = made.target() / zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
            fs::create_directories(path.parent_path());
            zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
            std::FILE* out = std::fopen(path.c_str(), "wb");
            zip_int64_t got = 0;
            while (entry && out && (got = zip_fread(entry, block.data(), block.size())) > 0) {
                const auto size = static_cast<std::size_t>(got);
                written = std::fwrite(block.data(), 1, size, out) == size;
            }
            written = written && entry && out && got == 0;
            if (out)
                written = std::fclose(out) == 0 && written;
            if (entry)
                zip_fclose(entry);
        }
        zip_discard(archive);
        return written;
    });
}

void BM_IncrementalAssembly(benchmark::State& state)
{
    runIntoTarget(state, [](const PackageBenchFolders& made) {
        const OnlineUpdate::IncrementalAssembly assembly{"alpha", kFullCrc32, true, made.base, {made.changes},
                                                         kIncrementalCrc32, "", made.target(),
                                                         OnlineUpdate::kPackageLimits};
        return OnlineUpdate::assembleIncrementalResource(assembly).status == OnlineUpdate::PackageStatus::Completed;
    });
}

void BM_FilesystemCopyOfBoth(benchmark::State& state)
{
    runIntoTarget(state, [](const PackageBenchFolders& made) {
        std::error_code error;
        fs::copy(made.base, made.target(), fs::copy_options::recursive, error);
        if (!error)
            fs::copy(made.changes, made.target(), fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                     error);
        return !error;
    });
}

}  // namespace

BENCHMARK(BM_PackageImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BareLibzipExtraction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_IncrementalAssembly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FilesystemCopyOfBoth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"package import / bare libzip extraction (2,000 entries, 256 MB)", "BM_PackageImport/iterations:3/real_time",
         "BM_BareLibzipExtraction/iterations:3/real_time", 0.0},
        {"incremental assembly / filesystem copy (2,000 + 200 files)", "BM_IncrementalAssembly/iterations:3/real_time",
         "BM_FilesystemCopyOfBoth/iterations:3/real_time", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
