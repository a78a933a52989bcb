#include "platform/editorrun/RuntimeTraceWriter.h"

#include "RecordingBatchSink.h"
#include "TraceWriterTestEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Eight producers enqueue at once; every accepted event is then either
// written or counted as dropped. Also built into a ThreadSanitizer program
// of its own, which reports any access the writer leaves unordered.
namespace {

using namespace EditorRun;
using namespace TraceWriterTest;

struct TraceTally {
    std::uint64_t written = 0;
    std::uint64_t reportedDrops = 0;
    bool endsWithFinish = false;
};

TraceTally tally(const RecordingBatchSink& sink)
{
    TraceTally result;
    const auto lines = sink.lines();
    for (const auto& line : lines) {
        const std::string type = member(line, "eventType");
        if (type == "trace.dropped")
            result.reportedDrops += std::stoull(member(line, "droppedSourceLineCount"));
        else if (type != "session.start" && type != "session.finish")
            ++result.written;
    }
    result.endsWithFinish = !lines.empty() && member(lines.back(), "eventType") == "session.finish";
    return result;
}

// Runs `produce(id, send)` on eight threads; `send` counts what was queued
// or dropped.
std::uint64_t runProducers(RuntimeTraceWriter& writer, const std::function<void()>& whileRunning,
                           const std::function<void(std::uint64_t, const std::function<void(RuntimeTraceEvent)>&)>& produce)
{
    std::atomic<std::uint64_t> accepted{0};
    const auto send = [&](RuntimeTraceEvent e) {
        const auto status = writer.enqueue(e);
        if (status == RuntimeTraceEnqueueStatus::Queued || status == RuntimeTraceEnqueueStatus::Dropped)
            ++accepted;
    };
    std::vector<std::thread> producers;
    for (std::uint64_t id = 1; id <= 8; ++id)
        producers.emplace_back([&, id] { produce(id, send); });
    whileRunning();
    for (auto& producer : producers)
        producer.join();
    return accepted.load();
}

// A small queue: source lines are dropped and pushed out under the load,
// and the trace reports each loss. The queue still holds every other event
// the producers send (176), so it never overflows.
TEST(RuntimeTraceWriterThreads, DropsUnderLoadAreAllReported)
{
    auto sink = std::make_shared<RecordingBatchSink>();
    RuntimeTraceLimits small;
    small.maxQueuedEvents = 256;
    small.flushIntervalMilliseconds = 1;
    auto writer = RuntimeTraceWriter::create(kSessionId, sink->sink(), small);
    ASSERT_TRUE(writer);
    const std::uint64_t accepted = runProducers(*writer, [] {}, [](std::uint64_t id, const auto& send) {
        send(scriptStart(id));
        for (std::uint64_t line = 1; line <= 2000; ++line) {
            send(sourceLine(id, line));
            if (line % 100 == 0)
                send(apiCall(id));
        }
        send(scriptFinish(id));
    });
    ASSERT_TRUE(writer->stop(SessionOutcome::Completed)) << static_cast<int>(writer->failureCode());
    const TraceTally result = tally(*sink);
    EXPECT_EQ(result.written + writer->droppedSourceLineTotal(), accepted);
    EXPECT_EQ(result.reportedDrops, writer->droppedSourceLineTotal());
    EXPECT_TRUE(result.endsWithFinish);
}

// The stop comes while the producers are still sending: what was queued
// before it is written, what came after it is turned away.
TEST(RuntimeTraceWriterThreads, StopWhileProducersSendWritesWhatItAccepted)
{
    auto sink = std::make_shared<RecordingBatchSink>();
    RuntimeTraceLimits roomy;
    roomy.maxQueuedEvents = 1u << 16;
    roomy.flushIntervalMilliseconds = 1;
    auto writer = RuntimeTraceWriter::create(kSessionId, sink->sink(), roomy);
    ASSERT_TRUE(writer);
    std::atomic<int> started{0};
    bool stopped = false;
    const std::uint64_t accepted = runProducers(
        *writer,
        [&] {
            while (started < 8)
                std::this_thread::yield();
            stopped = writer->stop(SessionOutcome::Completed);
        },
        [&](std::uint64_t id, const auto& send) {
            ++started;
            for (int i = 0; i < 4000; ++i)
                send(i % 2 ? mapChange() : variableChange(std::to_string(id * 10000 + i)));
        });
    ASSERT_TRUE(stopped);
    const TraceTally result = tally(*sink);
    EXPECT_EQ(result.written, accepted);
    EXPECT_EQ(writer->droppedSourceLineTotal(), 0u);
    EXPECT_TRUE(result.endsWithFinish);
}

}  // namespace
