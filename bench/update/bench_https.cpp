// A 256 MiB download over loopback HTTPS into a new file, beside a bare
// libcurl easy transfer of the same file from the same server into a file,
// and beside a plain copy of the file on disk; and the same file fetched as
// a release artifact from the mirrors, which reads it back for its size and
// CRC-32, beside the bare download of the same run (the cost of that check). The server is the tests'
// loopback server (a Python TLS server), so the figures are of the whole
// loopback road; the ratios show what our transfer adds on it (the flush of
// the finished file among it).

#include "BenchRatios.h"
#include "LoopbackHttpsServer.h"

#include "update/artifacts/Crc32.h"
#include "update/artifacts/Crc32Text.h"
#include "update/download/ArtifactMirrorDownload.h"
#include "update/https/HttpsDownload.h"
#include "update/https/HttpsTestTrust.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kFileBytes = std::uint64_t{256} << 20;
// The size of the blocks the source is written in and of the plain copy's buffer. It has to divide
// kFileBytes, or the last block would make the file longer than the size the downloads expect; now
// there are 256 blocks.
constexpr std::size_t kCopyBuffer = 1 << 20;
// Used both to register the benchmarks and to build their names in main, so the two stay in step.
constexpr int kIterations = 3;

// The server and the file it serves, made once for all benchmarks.
struct Setup {
    std::unique_ptr<TestSupport::LoopbackHttpsServer> server;
    fs::path folder;
    fs::path source;
    std::string sourceCrc32;
    // The artifact lies beside a catalog the mirror sources name.
    OnlineUpdate::CatalogMirrorSources sources;

    // The order matters: the server has to exist before its authority and addresses can be asked
    // for, and the file has to be complete before its CRC-32 is taken.
    Setup()
    {
        server = std::make_unique<TestSupport::LoopbackHttpsServer>();
        OnlineUpdate::setCertificateAuthorityForTesting(server->certificateAuthority().string());
        std::string pattern = (fs::temp_directory_path() / "veskara-bench-https-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why pattern is a writable string.
        folder = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        source = folder / "source.bin";
        std::ofstream out(source, std::ios::binary);
        // A fixed seed gives the same file, and so the same CRC-32, on each run.
        std::mt19937_64 random(7);
        std::vector<std::uint64_t> block(kCopyBuffer / sizeof(std::uint64_t));
        for (std::uint64_t written = 0; written < kFileBytes; written += kCopyBuffer) {
            for (auto& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(kCopyBuffer));
        }
        // Without this, bytes still in the stream's buffer could be missing from the CRC-32
        // computed below.
        out.close();
        server->serveFile("/source.bin", source);
        std::uint32_t crc32 = 0;
        std::uint64_t size = 0;
        OnlineUpdate::computeFileCrc32(source, crc32, size);
        sourceCrc32 = OnlineUpdate::formatCrc32Hex(crc32);
        sources.catalogUrls = {server->url("/catalog.ini")};
    }
    ~Setup()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// Built on first use, before the caller's timed loop, and shared by the benchmarks and main.
Setup& setup()
{
    static Setup shared;
    return shared;
}

// Deletes the finished file outside the timing, so the next pass starts without it and the copies
// do not pile up on the disk.
void removeBetweenIterations(benchmark::State& state, const fs::path& target)
{
    state.PauseTiming();
    std::error_code ignored;
    fs::remove(target, ignored);
    state.ResumeTiming();
}

void BM_DownloadHttpsToNewFile(benchmark::State& state)
{
    Setup& s = setup();
    const fs::path target = s.folder / "ours.bin";
    const std::string url = s.server->url("/source.bin");
    for (auto _ : state) {
        const auto result = OnlineUpdate::downloadHttpsToNewFile(url, target, kFileBytes, kFileBytes, {});
        // SkipWithError does not leave a range-based loop by itself, so the function returns;
        // ~Setup clears what is left in the folder.
        if (result.status != OnlineUpdate::HttpsDownloadStatus::Ok) {
            state.SkipWithError("the download failed");
            return;
        }
        removeBetweenIterations(state, target);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

// The request is built once and reused; it only points at the sources in Setup, which outlives the
// loop. The expected size and CRC-32 are those of the source file made there.
void BM_DownloadArtifactFromMirrors(benchmark::State& state)
{
    Setup& s = setup();
    const fs::path target = s.folder / "artifact.bin";
    OnlineUpdate::ArtifactDownloadRequest request;
    request.sources = &s.sources;
    request.artifactName = "source.bin";
    request.destination = target;
    request.expectedSize = kFileBytes;
    request.expectedCrc32 = s.sourceCrc32;
    for (auto _ : state) {
        OnlineUpdate::HttpsDownloadResult result;
        if (OnlineUpdate::downloadArtifactFromMirrors(request, result) !=
            OnlineUpdate::ArtifactDownloadStatus::ArtifactReady) {
            state.SkipWithError("the artifact download failed");
            return;
        }
        removeBetweenIterations(state, target);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

// libcurl treats a return value other than the number of bytes handed over as a write error and
// stops the transfer. It passes size as 1, so fwrite's count of items is that number of bytes.
std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

void BM_BareCurlToFile(benchmark::State& state)
{
    Setup& s = setup();
    const fs::path target = s.folder / "bare.bin";
    const std::string url = s.server->url("/source.bin");
    const std::string authority = s.server->certificateAuthority().string();
    for (auto _ : state) {
        // Opening the file, making the handle and closing both are timed. A new handle each pass
        // means a new connection and TLS handshake, with nothing reused from the pass before.
        std::FILE* file = std::fopen(target.c_str(), "wb");
        CURL* handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_CAINFO, authority.c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeToFile);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, file);
        const CURLcode code = curl_easy_perform(handle);
        curl_easy_cleanup(handle);
        // Writes out what stdio still buffers, so that this too falls inside the timing.
        std::fclose(file);
        if (code != CURLE_OK) {
            state.SkipWithError("the bare transfer failed");
            return;
        }
        removeBetweenIterations(state, target);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_PlainFileCopy(benchmark::State& state)
{
    Setup& s = setup();
    const fs::path target = s.folder / "copy.bin";
    std::vector<char> buffer(kCopyBuffer);
    for (auto _ : state) {
        const int in = ::open(s.source.c_str(), O_RDONLY);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ssize_t got = 0;
        while ((got = ::read(in, buffer.data(), buffer.size())) > 0) {
            if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) {
                state.SkipWithError("the copy failed");
                break;
            }
        }
        ::close(in);
        ::close(out);
        removeBetweenIterations(state, target);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

// The shared reporter keeps CPU times; a download's figure is its wall time
// (the server works in another process), kept here as well.
class WallTimeReporter : public BenchRatios::RecordingReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        // The base class gets the same runs first, so the CPU comparisons keep working; the loop
        // only adds wall times.
        RecordingReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            // The adjusted time is per iteration and in the run's own unit, and dividing by the
            // unit's multiplier gives seconds: 2500 ms / 1000 = 2.5.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // One entry per repetition; of the aggregates only the median is kept, so means and
            // deviations do not mix with the times.
            if (run.run_type == Run::RT_Iteration)
                wall_[run.run_name.str()].push_back(seconds);
            else if (run.aggregate_name == "median")
                medians_[run.run_name.str()] = seconds;
        }
    }

    // The median of the repetitions, or of the runs when there was one.
    double medianSeconds(const std::string& name) const
    {
        // The library's own median is there only when repetitions were asked for. A result of zero
        // means no successful run of that name, for instance when a filter left it out, and main
        // then prints no line for it.
        if (const auto median = medians_.find(name); median != medians_.end())
            return median->second;
        const auto found = wall_.find(name);
        if (found == wall_.end() || found->second.empty())
            return 0.0;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        // With an even count this takes the upper of the middle two: index 1 of 3, index 2 of 4.
        return sorted[sorted.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> wall_;
    std::map<std::string, double> medians_;
};

}  // namespace

BENCHMARK(BM_DownloadHttpsToNewFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_DownloadArtifactFromMirrors)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_BareCurlToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

int main(int argc, char** argv)
{
    // Google Benchmark adds these parts to a name for fixed iterations and real time, giving
    // BM_PlainFileCopy/iterations:3/real_time; medianSeconds finds its entries only under this
    // full form.
    const std::string suffix = "/iterations:" + std::to_string(kIterations) + "/real_time";
    const std::string ours = "BM_DownloadHttpsToNewFile" + suffix;
    const std::string bare = "BM_BareCurlToFile" + suffix;
    const std::string copy = "BM_PlainFileCopy" + suffix;
    const std::string artifact = "BM_DownloadArtifactFromMirrors" + suffix;
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"download to a new file / bare libcurl (CPU, 256 MiB)", ours, bare, 0.0},
        {"download to a new file / plain copy (CPU, 256 MiB)", ours, copy, 0.0},
        {"verified artifact / download to a new file (CPU, 256 MiB)", artifact, ours, 0.0},
    };
    WallTimeReporter reporter;
    const int status = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    std::printf("\nWall time (the server works in another process):\n");
    // Decimal megabytes: 268.435456 for the file, so 2 s is printed as 134.2 MB/s.
    const double megabytes = static_cast<double>(kFileBytes) / 1e6;
    for (const std::string& name : {ours, artifact, bare, copy}) {
        const double seconds = reporter.medianSeconds(name);
        if (seconds > 0.0)
            std::printf("  %-48s %8.1f MB/s\n", name.c_str(), megabytes / seconds);
    }
    const double oursSeconds = reporter.medianSeconds(ours);
    for (const std::string& peer : {bare, copy}) {
        // The line below prints a ratio of times, so above 1 means ours is slower: 3 s against 2 s
        // gives 1.500.
        const double peerSeconds = reporter.medianSeconds(peer);
        if (oursSeconds > 0.0 && peerSeconds > 0.0)
            std::printf("  ours / %-41s %8.3f\n", peer.c_str(), oursSeconds / peerSeconds);
    }
    const double artifactSeconds = reporter.medianSeconds(artifact);
    if (artifactSeconds > 0.0 && oursSeconds > 0.0)
        std::printf("  verified artifact / %-28s %8.3f\n", ours.c_str(), artifactSeconds / oursSeconds);
    // Stops the server while main still runs; ~Setup removes the folder later, at exit. Nothing
    // may ask for a server address after this.
    setup().server.reset();
    return status;
}
