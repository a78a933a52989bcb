#pragma once

#include "RuntimeTraceEvent.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

// The runtime trace writer of an editor run: producers in the game (the
// script host, the map loader, the variable store) hand it events, which it
// checks and queues without ever making them wait for the disk; one thread
// of its own numbers, encodes and passes them in batches to a batch sink
// (normally the trace file).
//
// Source lines are the only events it may lose: a full queue drops a new
// source line, and any other event pushes queued source lines out; each loss
// is counted and reported in the file by a "trace.dropped" line. Any other
// loss or inconsistency fails the writer: it accepts nothing more, writes no
// "session.finish", and stop() answers false.

namespace EditorRun {

enum class RuntimeTraceEnqueueStatus : std::uint8_t {
    Queued = 0,
    Dropped = 1,
    Refused = 2,
    Closed = 3,
    Failed = 4,
};

enum class RuntimeTraceFailure : std::uint8_t {
    None = 0,
    StartFailed = 1,
    StartRecordFailed = 2,
    InvalidEvent = 3,
    ExecutionMismatch = 4,
    QueueOverflow = 5,
    LineTooLarge = 6,
    SinkWriteFailed = 7,
    SequenceExhausted = 8,
};

// Receives one batch: one or more whole lines, each ending in a line feed.
// True when all of it was written; an empty sink or one that throws counts
// as false.
using RuntimeTraceBatchSink = std::function<bool(std::string_view)>;

// The editor run's values are the defaults.
struct RuntimeTraceLimits {
    std::uint64_t maxQueuedEvents = 4096;
    std::uint64_t maxQueuedBytes = 4194304;    // of size estimates
    std::uint64_t maxBatchEvents = 256;        // records per batch and lines per sink call
    std::uint64_t maxBatchBytes = 262144;      // estimates per batch, bytes per call, longest line
    std::uint64_t maxTrackedExecutions = 100000;
    std::int64_t flushIntervalMilliseconds = 100;  // longest wait before a partial batch goes out
};

class RuntimeTraceWriter {
public:
    // A writer in its created state: it runs no thread and answers every
    // event Closed. Test doubles derive from it.
    RuntimeTraceWriter();
    // Stops with "orchestration-failure" if stop() was not called.
    virtual ~RuntimeTraceWriter();
    RuntimeTraceWriter(const RuntimeTraceWriter&) = delete;
    RuntimeTraceWriter& operator=(const RuntimeTraceWriter&) = delete;

    // A started writer whose "session.start" line the sink has taken, or
    // null (the sink then saw nothing, or refused that line).
    static std::unique_ptr<RuntimeTraceWriter> create(std::string sessionId, RuntimeTraceBatchSink sink,
                                                      const RuntimeTraceLimits& limits = {});

    // Takes the event (moved out when queued); its elapsed time is stamped
    // if unset. Producers ignore the status.
    virtual RuntimeTraceEnqueueStatus enqueue(RuntimeTraceEvent& event);
    // 1, 2, 3, ... past any id a "script.start" used; 0 once the next id
    // would pass 2^53 - 1.
    virtual std::uint64_t nextExecutionId();

    // Writes what is queued and "session.finish" with `outcome`, then ends
    // the thread. True when the trace ended normally. Later calls give the
    // same answer.
    bool stop(SessionOutcome outcome);

    // Whole microseconds since creation on the steady clock, at most 2^53 - 1.
    std::uint64_t elapsedMicroseconds() const;

    bool isHealthy() const;
    RuntimeTraceFailure failureCode() const;
    std::uint64_t writtenRecordCount() const;
    std::uint64_t droppedSourceLineTotal() const;

    void setNextSequenceForTesting(std::uint64_t sequence);

private:
    RuntimeTraceWriter(std::string sessionId, RuntimeTraceBatchSink sink, const RuntimeTraceLimits& limits);

    bool start();
    void recordFailure(RuntimeTraceFailure code);
    void failLocked(RuntimeTraceFailure code);
    bool executionRulesHold(const RuntimeTraceEvent& event) const;
    bool fitsLocked(std::uint64_t size) const;
    void countDroppedLocked();
    bool evictOldestSourceLine();
    void acceptLocked(RuntimeTraceEvent& event, std::uint64_t size);
    bool callSink(std::string_view batch);
    void runThread();
    // One pass of the thread; false when the thread ends.
    bool writePass();
    bool deliver(const std::string& lines, const std::vector<std::size_t>& lineEnds);

    const std::string sessionId_;
    const RuntimeTraceBatchSink sink_;
    const RuntimeTraceLimits limits_;
    const std::chrono::steady_clock::time_point created_;

    mutable std::mutex stateMutex_;
    std::condition_variable wake_;
    std::deque<RuntimeTraceEvent> queue_;
    std::unordered_map<std::uint64_t, bool> executions_;  // id -> still active
    std::uint64_t queuedBytes_ = 0;
    std::uint64_t pendingDroppedSourceLines_ = 0;
    std::uint64_t droppedSourceLineTotal_ = 0;
    std::uint64_t nextSequence_ = 1;
    std::uint64_t nextExecutionId_ = 1;
    std::uint64_t writtenRecordCount_ = 0;
    RuntimeTraceFailure failure_ = RuntimeTraceFailure::None;
    bool running_ = false;
    bool stopRequested_ = false;
    bool terminalWritten_ = false;
    SessionOutcome outcome_ = SessionOutcome::OrchestrationFailure;

    std::thread thread_;
    std::mutex stopMutex_;
};

}  // namespace EditorRun
