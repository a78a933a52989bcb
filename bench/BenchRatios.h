#pragma once

// The benchmark programs' shared main: runs the benchmarks with Google
// Benchmark's own table, remembers each one's CPU time per iteration (the
// median when the run is repeated, which steadies a shared machine), and
// ends with every figure set beside its peer as a ratio, with the aim when
// there is one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace BenchRatios {

// One line of the summary: ours / peer, the time of `ours` divided by the
// time of `peer`. `maxRatio` is the aim (the ratio must stay at or below
// it); 0 when there is none.
struct Comparison {
    std::string label;
    std::string ours;
    std::string peer;
    double maxRatio = 0.0;
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration)
                samples_[name].push_back(seconds);
            else if (run.aggregate_name == "median")
                medians_[name] = seconds;
        }
    }

    // CPU seconds per iteration of the named benchmark: the median of its
    // repetitions; empty when it did not run or failed.
    std::optional<double> seconds(const std::string& name) const
    {
        if (const auto median = medians_.find(name); median != medians_.end())
            return median->second;
        const auto found = samples_.find(name);
        if (found == samples_.end() || found->second.empty())
            return std::nullopt;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
    }

private:
    std::map<std::string, std::vector<double>> samples_;
    std::map<std::string, double> medians_;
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
    std::printf("\nRatios (CPU time per iteration, ours / peer; below 1 means ours is faster):\n");
    for (const Comparison& c : comparisons) {
        const std::optional<double> ours = reporter.seconds(c.ours);
        const std::optional<double> peer = reporter.seconds(c.peer);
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

// Runs the benchmarks named on the command line (all by default) and
// prints the comparisons after them; the reporter keeps the times for any
// further lines. 0, or 1 for an unknown argument.
inline int runAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons,
                         RecordingReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printComparisons(reporter, comparisons);
    return 0;
}

}  // namespace BenchRatios
