// Exporting a save package of 64 MiB of slot files (eight slots of eight
// 1 MiB files of save-like text) beside deflating the same bytes at level 1
// with zlib alone, file by file from memory: what the export adds to the
// compression it cannot avoid (reading the files, the zip library's
// framing and checksums, writing and publishing the archive).

#include "BenchRatios.h"

#include "save/package/SavePackageExport.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Together 8 * 8 * 1 MiB = 67,108,864 bytes. The throughput and percent figures are computed from
// these constants, so every file must have exactly kFileBytes bytes.
constexpr int kSlots = 8;
constexpr int kFilesPerSlot = 8;
constexpr std::size_t kFileBytes = 1u << 20;

// Save-like text: sections of keys with varying numbers.
std::string makeFile(std::uint32_t seed)
{
    std::string text;
    // The last section starts below the limit and runs past it. A section is far shorter than 256
    // bytes, so the text never has to be reallocated.
    text.reserve(kFileBytes + 256);
    // Advances the function's own copy of the seed, wrapping modulo 2^32, so a given seed always
    // yields the same file.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int section = 0; text.size() < kFileBytes; ++section) {
        text += "[Item" + std::to_string(section) + "]\r\nName=goods" + std::to_string(next() % 900) + ".ini\r\n";
        text += "Count=" + std::to_string(next() % 99) + "\r\nLife=" + std::to_string(next() % 99999) + "\r\n";
        text += "MapX=" + std::to_string(next() % 400) + "\r\nMapY=" + std::to_string(next() % 400) + "\r\n";
    }
    // Cuts the overshoot to the exact size, even in the middle of a line.
    text.resize(kFileBytes);
    return text;
}

// Holds the same bytes twice: on disk for the export, and in memory for the run with zlib alone.
struct SaveTree {
    fs::path root;
    std::vector<std::string> files;

    SaveTree()
    {
        // mkdtemp replaces the X characters in place with a unique ending, so it needs a writable
        // string, and the path is read from that string afterwards.
        std::string pattern = (fs::temp_directory_path() / "veskara-bench-export-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        for (int slot = 1; slot <= kSlots; ++slot) {
            const fs::path folder = root / "save/game" / ("rpg" + std::to_string(slot));
            fs::create_directories(folder);
            for (int index = 0; index < kFilesPerSlot; ++index) {
                // The seeds differ for every file, as index stays below 100: slot 3 and index 5
                // give 305.
                files.push_back(makeFile(static_cast<std::uint32_t>(slot * 100 + index)));
                const std::string name = index == 0 ? "game.ini" : "goods" + std::to_string(index) + ".ini";
                // The temporary stream is closed at the end of the statement, so the file is
                // complete before anything reads it.
                std::ofstream(folder / name, std::ios::binary) << files.back();
            }
        }
    }
    ~SaveTree()
    {
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }
};

// Written on the first call, before a timed loop, and removed at program exit.
const SaveTree& tree()
{
    static const SaveTree saves;
    return saves;
}

void BM_ExportPackage(benchmark::State& state)
{
    const SaveTree& saves = tree();
    SavePackageTarget target;
    target.gameId = "bench";
    target.gameName = "Bench";
    target.saveNamespace = "game";
    // Beside the save folder, not in it, so the archive is not among the files being exported, yet
    // is deleted with the tree.
    const std::string destination = (saves.root / "export.zip").string();
    for (auto _ : state) {
        std::string error;
        if (!SavePackage::exportPackage(saves.root / "save/game", target, 0, destination, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSlots * kFilesPerSlot * kFileBytes));
    std::error_code error;
    // Measured on the archive left by the last pass, so the zip framing counts towards it.
    state.counters["percent"] =
        100.0 * static_cast<double>(fs::file_size(destination, error)) / (kSlots * kFilesPerSlot * kFileBytes);
}

void BM_ZlibLevel1Files(benchmark::State& state)
{
    const SaveTree& saves = tree();
    // One buffer serves all files because they have the same size.
    std::vector<Bytef> out(compressBound(kFileBytes));
    std::uint64_t total = 0;
    for (auto _ : state) {
        // Reset on each pass, so that it ends as the size of one full set and not the sum over all
        // iterations.
        total = 0;
        for (const std::string& file : saves.files) {
            // compress2 overwrites this with the compressed size, so the capacity is restored for
            // every file.
            uLongf length = static_cast<uLongf>(out.size());
            if (compress2(out.data(), &length, reinterpret_cast<const Bytef*>(file.data()),
                          static_cast<uLong>(file.size()), 1) != Z_OK) {
                state.SkipWithError("compression failed");
                return;
            }
            total += length;
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSlots * kFilesPerSlot * kFileBytes));
    state.counters["percent"] = 100.0 * static_cast<double>(total) / (kSlots * kFilesPerSlot * kFileBytes);
}

}  // namespace

// Real time includes waiting for the disk, which CPU time would leave out. UseRealTime also adds
// /real_time to the run's name, and the names in main must carry that suffix.
BENCHMARK(BM_ExportPackage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibLevel1Files)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"save package export / zlib-1 alone (64 MiB)", "BM_ExportPackage/real_time", "BM_ZlibLevel1Files/real_time",
         0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
