#pragma once

// The benchmark programs' shared main: runs the benchmarks with Google
// Benchmark's own table, remembers each one's CPU time per iteration (the
// median when the run is repeated, which steadies a shared machine), and
// ends with every figure set beside its peer as a ratio, with the aim when
// there is one. A program whose declared benchmarks did not all run exits
// non-zero, so that a run without figures is not read as a pass.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace BenchRatios {

// Which time a ratio divides: the CPU time, or the real (wall) time, which
// also counts the waits for the disk.
enum class Clock { Cpu, Real };

// One line of the summary: ours / peer, the time of `ours` divided by the
// time of `peer`. `maxRatio` is the aim (the ratio must stay at or below
// it); 0 when there is none.
struct Comparison {
    std::string label;
    std::string ours;
    std::string peer;
    double maxRatio = 0.0;
    Clock clock = Clock::Cpu;
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            const std::string runName = run.run_name.str();
            if (run.error_occurred) {
                failed_.insert(runName);
                continue;
            }
            completed_.insert(runName);
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double seconds = run.GetAdjustedCPUTime() / unit;
            const double realSeconds = run.GetAdjustedRealTime() / unit;
            const std::string& name = runName;
            if (run.run_type == Run::RT_Iteration) {
                samples_[name].push_back(seconds);
                realSamples_[name].push_back(realSeconds);
            } else if (run.aggregate_name == "median") {
                medians_[name] = seconds;
                realMedians_[name] = realSeconds;
            }
        }
    }

    // CPU (or real) seconds per iteration of the named benchmark: the median
    // of its repetitions; empty when it did not run or failed.
    std::optional<double> seconds(const std::string& name, Clock clock = Clock::Cpu) const
    {
        const auto& medians = clock == Clock::Cpu ? medians_ : realMedians_;
        const auto& samples = clock == Clock::Cpu ? samples_ : realSamples_;
        if (const auto median = medians.find(name); median != medians.end())
            return median->second;
        const auto found = samples.find(name);
        if (found == samples.end() || found->second.empty())
            return std::nullopt;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
    }

    // The benchmarks that stopped with an error.
    const std::set<std::string>& failed() const { return failed_; }
    // How many distinct benchmarks ran to the end without an error.
    std::size_t completedCount() const
    {
        std::size_t count = 0;
        for (const std::string& name : completed_)
            count += failed_.count(name) == 0 ? 1 : 0;
        return count;
    }

private:
    std::set<std::string> failed_;
    std::set<std::string> completed_;
    std::map<std::string, std::vector<double>> samples_;
    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> realSamples_;
    std::map<std::string, double> realMedians_;
};

// "12.3 ms" or "45.6 us": three significant figures in a readable unit.
inline std::string formatSeconds(double seconds)
{
    char text[32];
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
    return text;
}

inline void printComparisons(const RecordingReporter& reporter, const std::vector<Comparison>& comparisons)
{
    if (comparisons.empty())
        return;
    std::printf("\nRatios (CPU time per iteration unless marked real time, ours / peer; below 1 means ours is "
                "faster):\n");
    for (const Comparison& c : comparisons) {
        const std::optional<double> ours = reporter.seconds(c.ours, c.clock);
        const std::optional<double> peer = reporter.seconds(c.peer, c.clock);
        if (!ours || !peer || *peer <= 0.0) {
            std::printf("  %-56s not measured\n", c.label.c_str());
            continue;
        }
        const double ratio = *ours / *peer;
        std::printf("  %-56s %8.3f  (%s / %s)", c.label.c_str(), ratio, formatSeconds(*ours).c_str(),
                    formatSeconds(*peer).c_str());
        if (c.maxRatio > 0.0)
            std::printf("  aim <= %.2f: %s", c.maxRatio, ratio <= c.maxRatio ? "met" : "MISSED");
        std::printf("\n");
    }
    std::fflush(stdout);
}

// A figure with an aim of its own: CPU seconds per iteration at most
// `maxSeconds`.
struct Limit {
    std::string label;
    std::string name;
    double maxSeconds = 0.0;
};

inline void printLimits(const RecordingReporter& reporter, const std::vector<Limit>& limits)
{
    std::printf("\nFigures with an aim of their own (CPU time per iteration):\n");
    for (const Limit& limit : limits) {
        const std::optional<double> seconds = reporter.seconds(limit.name);
        if (!seconds) {
            std::printf("  %-56s not measured\n", limit.label.c_str());
            continue;
        }
        std::printf("  %-56s %s  aim <= %s: %s\n", limit.label.c_str(), formatSeconds(*seconds).c_str(),
                    formatSeconds(limit.maxSeconds).c_str(), *seconds <= limit.maxSeconds ? "met" : "MISSED");
    }
    std::fflush(stdout);
}

// 0 when every benchmark the run selected (`selected`, as the library
// counted them) finished without an error; otherwise names the ones that
// did not and gives 1.
inline int checkEveryBenchmarkRan(const RecordingReporter& reporter, std::size_t selected)
{
    const std::size_t completed = reporter.completedCount();
    if (selected > 0 && completed >= selected && reporter.failed().empty())
        return 0;
    std::printf("\nBenchmarks that did not run: %zu of %zu\n", selected - std::min(completed, selected), selected);
    for (const std::string& name : reporter.failed())
        std::printf("  %s\n", name.c_str());
    std::fflush(stdout);
    return 1;
}

// Runs the benchmarks named on the command line (all by default) and
// prints the comparisons after them; the reporter keeps the times for any
// further lines. 0; 1 for an unknown argument or when a selected benchmark
// did not run (it failed, or nothing was selected).
inline int runAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons,
                         RecordingReporter& reporter)
{
    // Listing the benchmarks runs none of them.
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        listing = listing || argument == "--benchmark_list_tests" || argument == "--benchmark_list_tests=true";
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::size_t selected = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (listing)
        return 0;
    printComparisons(reporter, comparisons);
    return checkEveryBenchmarkRan(reporter, selected);
}

// The main of a program with no comparisons of its own.
inline int runAll(int argc, char** argv)
{
    RecordingReporter reporter;
    return runAndCompare(argc, argv, {}, reporter);
}

}  // namespace BenchRatios
