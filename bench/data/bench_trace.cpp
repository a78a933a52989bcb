// The editor run's runtime trace: 100,000 events (mostly source lines, some
// api calls and variable changes) from one thread through the writer and
// its stop, into a sink that appends each batch to a temporary file with one
// write and a flush; beside writing the same 100,000 encoded lines with one
// fwrite each. Both count the process's CPU time, the writer's thread
// included. The counters give nanoseconds per enqueue and the events dropped.

#include "BenchRatios.h"

#include "platform/editorrun/RuntimeTraceRecord.h"
#include "platform/editorrun/RuntimeTraceWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace EditorRun;

constexpr int kEvents = 100000;
constexpr const char* kSessionId = "0f8e2c1a-3b4d-4e5f-8a9b-0c1d2e3f4a5b";

// Execution 1 runs throughout: one script.start, then source lines with an
// api call every 16th and a variable change every 64th, then its finish.
std::vector<RuntimeTraceEvent> makeEvents()
{
    std::vector<RuntimeTraceEvent> events;
    events.reserve(kEvents);
    ScriptStartEvent start;
    start.executionId = 1;
    start.virtualPath = "script/map1/story.lua";
    start.contentSha256 = std::string(64, 'a');
    events.push_back({0, false, start});
    for (int i = 1; i < kEvents - 1; ++i) {
        RuntimeTraceEvent e;
        if (i % 64 == 0)
            e.payload = VariableChangeEvent{{1, true}, "step", TraceValueType::Integer, std::to_string(i - 1),
                                            std::to_string(i)};
        else if (i % 16 == 0)
            e.payload = ApiCallEvent{1, "talk"};
        else
            e.payload = SourceLineEvent{1, static_cast<std::uint64_t>(i % 400 + 1)};
        events.push_back(std::move(e));
    }
    events.push_back({0, false, ScriptFinishEvent{1, ScriptExecutionStatus::Completed}});
    return events;
}

const std::vector<RuntimeTraceEvent>& events()
{
    static const std::vector<RuntimeTraceEvent> all = makeEvents();
    return all;
}

void BM_TraceWriter(benchmark::State& state)
{
    double enqueueSeconds = 0;
    std::uint64_t dropped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<RuntimeTraceEvent> batch = events();
        FILE* file = std::tmpfile();
        state.ResumeTiming();
        auto writer = RuntimeTraceWriter::create(kSessionId, [file](std::string_view bytes) {
            return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
        });
        const auto begin = std::chrono::steady_clock::now();
        for (RuntimeTraceEvent& e : batch)
            writer->enqueue(e);
        enqueueSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!writer->stop(SessionOutcome::Completed))
            state.SkipWithError("the trace failed");
        dropped += writer->droppedSourceLineTotal();
        writer.reset();
        state.PauseTiming();
        std::fclose(file);
        state.ResumeTiming();
    }
    state.counters["ns_per_enqueue"] = enqueueSeconds * 1e9 / (static_cast<double>(state.iterations()) * kEvents);
    state.counters["dropped"] = static_cast<double>(dropped) / static_cast<double>(state.iterations());
}

// The peer: the same lines, already encoded, each written with one fwrite.
void BM_PlainLineWrites(benchmark::State& state)
{
    std::vector<std::string> lines;
    RuntimeTraceRecord record;
    record.sessionId = kSessionId;
    for (const RuntimeTraceEvent& e : events()) {
        record.sequence = lines.size() + 2;
        record.event = e;
        record.event.elapsedSet = true;
        writeRuntimeTraceLine(record, lines.emplace_back());
    }
    for (auto _ : state) {
        FILE* file = std::tmpfile();
        for (const std::string& line : lines)
            std::fwrite(line.data(), 1, line.size(), file);
        std::fflush(file);
        std::fclose(file);
    }
}

}  // namespace

BENCHMARK(BM_TraceWriter)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLineWrites)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"trace writer / plain line writes (100,000 events)", "BM_TraceWriter/process_time",
         "BM_PlainLineWrites/process_time", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
