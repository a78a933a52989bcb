/*
 * Carries trace events from producer threads to a sink as batches of encoded lines. start() sends
 * "session.start" on the caller's thread and then launches the writer thread; enqueue() checks,
 * stamps and queues events, and writePass() takes them off, numbers them, encodes them and
 * delivers them. stateMutex_ guards the queue, the counters and the flags, and the sink is called
 * without it. When the queue is full, source lines are given up first and reported as a count.
 * stop() lets the thread drain the queue and joins it; the first failure is kept and closes the
 * queue to producers.
 */
#include "RuntimeTraceWriter.h"

#include "RuntimeTraceRecord.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace EditorRun {
namespace {

// The weight runtimeTraceEventSize gives an event without texts, which a "trace.dropped" is; it
// must stay equal to kEventSizeBase.
constexpr std::uint64_t kDroppedEventSize = 176;
// A flush interval beyond this is waited as this: a deadline that far ahead
// would overflow the clock.
constexpr std::int64_t kLongestWaitMilliseconds = std::int64_t{365} * 24 * 3600 * 1000;

bool isWriterMadeKind(RuntimeTraceEventType type)
{
    return type == RuntimeTraceEventType::SessionStart || type == RuntimeTraceEventType::SessionFinish ||
           type == RuntimeTraceEventType::TraceDropped;
}

// Each limit has to let something through: with maxBatchEvents at 0, for example, writePass would
// never take an event off the queue and stop() would wait forever.
bool hasZeroLimit(const RuntimeTraceLimits& limits)
{
    return limits.maxQueuedEvents == 0 || limits.maxQueuedBytes == 0 || limits.maxBatchEvents == 0 ||
           limits.maxBatchBytes == 0 || limits.maxTrackedExecutions == 0 || limits.flushIntervalMilliseconds <= 0;
}

}  // namespace

RuntimeTraceWriter::RuntimeTraceWriter() : created_(std::chrono::steady_clock::now()) {}

RuntimeTraceWriter::RuntimeTraceWriter(std::string sessionId, RuntimeTraceBatchSink sink,
                                       const RuntimeTraceLimits& limits)
    : sessionId_(std::move(sessionId)), sink_(std::move(sink)), limits_(limits),
      created_(std::chrono::steady_clock::now())
{
}

// Joins the writer thread, since destroying a joinable std::thread ends the process. After an
// earlier stop() the outcome given here is ignored.
RuntimeTraceWriter::~RuntimeTraceWriter()
{
    stop(SessionOutcome::OrchestrationFailure);
}

std::unique_ptr<RuntimeTraceWriter> RuntimeTraceWriter::create(std::string sessionId, RuntimeTraceBatchSink sink,
                                                               const RuntimeTraceLimits& limits)
{
    std::unique_ptr<RuntimeTraceWriter> writer(new RuntimeTraceWriter(std::move(sessionId), std::move(sink), limits));
    // The caller reports a writer that did not start: it knows the session.
    if (!writer->start())
        return nullptr;
    return writer;
}

bool RuntimeTraceWriter::start()
{
    if (hasZeroLimit(limits_) || !sink_) {
        recordFailure(RuntimeTraceFailure::StartFailed);
        return false;
    }
    RuntimeTraceRecord record;
    record.sessionId = sessionId_;
    record.sequence = nextSequence_;
    record.event.elapsedSet = true;
    record.event.payload = SessionStartEvent{};
    std::string line;
    if (!encodeRuntimeTraceRecord(record, line)) {
        recordFailure(RuntimeTraceFailure::StartRecordFailed);
        return false;
    }
    if (line.size() > limits_.maxBatchBytes) {
        recordFailure(RuntimeTraceFailure::StartFailed);
        return false;
    }
    // The first line goes out before the thread exists, so it precedes every queued event, and a
    // sink that refuses it makes create() return null.
    if (!callSink(line)) {
        recordFailure(RuntimeTraceFailure::StartRecordFailed);
        return false;
    }
    {
        std::lock_guard lock(stateMutex_);
        ++nextSequence_;
        ++writtenRecordCount_;
        // Set before the thread starts. If the launch fails it is taken back below, though the
        // sink already holds "session.start".
        running_ = true;
    }
    try {
        thread_ = std::thread([this] { runThread(); });
    } catch (const std::system_error&) {
        std::lock_guard lock(stateMutex_);
        running_ = false;
        failLocked(RuntimeTraceFailure::StartFailed);
        return false;
    }
    return true;
}

std::uint64_t RuntimeTraceWriter::elapsedMicroseconds() const
{
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - created_).count();
    // Also catches a negative difference before the cast to unsigned. Whole microseconds are kept:
    // 1,999 ns gives 1.
    if (nanoseconds < 1000)
        return 0;
    return std::min(static_cast<std::uint64_t>(nanoseconds) / 1000, kMaxTraceNumber);
}

// Needs stateMutex_ held; recordFailure is the form for callers without it. The first code stays,
// so later failures that follow from it do not hide the cause. Setting stopRequested_ gets the
// writer thread out of its waits.
void RuntimeTraceWriter::failLocked(RuntimeTraceFailure code)
{
    if (failure_ == RuntimeTraceFailure::None)
        failure_ = code;
    running_ = false;
    stopRequested_ = true;
    wake_.notify_one();
}

void RuntimeTraceWriter::recordFailure(RuntimeTraceFailure code)
{
    std::lock_guard lock(stateMutex_);
    failLocked(code);
}

// executions_ maps an id to whether it still runs. Finished ids stay in the map, so an id cannot
// start twice and maxTrackedExecutions counts all executions of the session, not just the running
// ones. A parent only has to be known and may have finished; lines, calls and finishes need a
// running execution.
bool RuntimeTraceWriter::executionRulesHold(const RuntimeTraceEvent& event) const
{
    const auto isActive = [this](std::uint64_t id) {
        const auto found = executions_.find(id);
        return found != executions_.end() && found->second;
    };
    const auto noneOrActive = [&](const OptionalId& id) { return !id.present || isActive(id.value); };
    return std::visit(
        [&](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, ScriptStartEvent>)
                return !executions_.contains(payload.executionId) &&
                       executions_.size() < limits_.maxTrackedExecutions &&
                       (!payload.parentExecutionId.present || executions_.contains(payload.parentExecutionId.value));
            else if constexpr (std::is_same_v<Payload, ScriptFinishEvent> || std::is_same_v<Payload, SourceLineEvent> ||
                               std::is_same_v<Payload, ApiCallEvent>)
                return isActive(payload.executionId);
            else if constexpr (std::is_same_v<Payload, MapChangeEvent> || std::is_same_v<Payload, VariableChangeEvent>)
                return noneOrActive(payload.executionId);
            else
                return false;
        },
        event.payload);
}

bool RuntimeTraceWriter::fitsLocked(std::uint64_t size) const
{
    // Compares the room left instead of adding, which could overflow: with a limit of 1,000 and
    // 900 queued, 100 are left and an event of 176 does not fit.
    return queue_.size() < limits_.maxQueuedEvents &&
           limits_.maxQueuedBytes - std::min(queuedBytes_, limits_.maxQueuedBytes) >= size;
}

void RuntimeTraceWriter::countDroppedLocked()
{
    // The pending count goes into a line and is capped at the largest number a line may carry; the
    // total is not written and has the full 64-bit range.
    if (pendingDroppedSourceLines_ < kMaxTraceNumber)
        ++pendingDroppedSourceLines_;
    if (droppedSourceLineTotal_ < std::numeric_limits<std::uint64_t>::max())
        ++droppedSourceLineTotal_;
}

// Needs stateMutex_ held. Other kinds of event are never evicted, so false means that no more room
// can be made.
bool RuntimeTraceWriter::evictOldestSourceLine()
{
    const auto oldest = std::find_if(queue_.begin(), queue_.end(), isSourceLineEvent);
    if (oldest == queue_.end())
        return false;
    queuedBytes_ -= runtimeTraceEventSize(*oldest);
    queue_.erase(oldest);
    countDroppedLocked();
    return true;
}

void RuntimeTraceWriter::acceptLocked(RuntimeTraceEvent& event, std::uint64_t size)
{
    queuedBytes_ += size;
    if (const auto* start = std::get_if<ScriptStartEvent>(&event.payload)) {
        executions_.emplace(start->executionId, true);
        // Moves past ids the producer chose itself: after an accepted start with id 7,
        // nextExecutionId() gives at least 8.
        nextExecutionId_ = std::max(nextExecutionId_, start->executionId + 1);
    } else if (const auto* finish = std::get_if<ScriptFinishEvent>(&event.payload)) {
        executions_[finish->executionId] = false;
    }
    queue_.push_back(std::move(event));
}

// The event is moved from only when the result is Queued, but it may already be stamped on the
// other results. An invalid event fails the whole writer, whereas a kind the writer makes itself
// is just refused.
RuntimeTraceEnqueueStatus RuntimeTraceWriter::enqueue(RuntimeTraceEvent& event)
{
    if (isWriterMadeKind(event.type()))
        return RuntimeTraceEnqueueStatus::Refused;
    if (!event.elapsedSet) {
        event.elapsedMicroseconds = elapsedMicroseconds();
        event.elapsedSet = true;
    }
    if (!validateRuntimeTraceEvent(event)) {
        recordFailure(RuntimeTraceFailure::InvalidEvent);
        return RuntimeTraceEnqueueStatus::Refused;
    }
    const bool sourceLine = isSourceLineEvent(event);
    const std::uint64_t size = runtimeTraceEventSize(event);

    std::lock_guard lock(stateMutex_);
    if (!running_ || stopRequested_)
        return failure_ == RuntimeTraceFailure::None ? RuntimeTraceEnqueueStatus::Closed
                                                     : RuntimeTraceEnqueueStatus::Failed;
    // Checked before the room in the queue, so a source line of an unknown execution is a failure
    // and not a drop.
    if (!executionRulesHold(event)) {
        failLocked(RuntimeTraceFailure::ExecutionMismatch);
        return RuntimeTraceEnqueueStatus::Refused;
    }
    if (!fitsLocked(size)) {
        if (sourceLine) {
            countDroppedLocked();
            wake_.notify_one();
            return RuntimeTraceEnqueueStatus::Dropped;
        }
        // Several evictions may be needed, as a large event can outweigh many source lines.
        // Evicted lines stay counted as dropped even if the event does not fit in the end.
        while (!fitsLocked(size)) {
            if (!evictOldestSourceLine()) {
                failLocked(RuntimeTraceFailure::QueueOverflow);
                return RuntimeTraceEnqueueStatus::Failed;
            }
        }
    }
    acceptLocked(event, size);
    wake_.notify_one();
    return RuntimeTraceEnqueueStatus::Queued;
}

// Hands out a number without tracking it; the execution is known once its "script.start" is
// accepted. 0 means that the numbers have run out.
std::uint64_t RuntimeTraceWriter::nextExecutionId()
{
    std::lock_guard lock(stateMutex_);
    if (nextExecutionId_ > kMaxTraceNumber)
        return 0;
    return nextExecutionId_++;
}

// The first call sets the outcome; later ones wait for the same end and return its result. An
// execution still running counts as ExecutionMismatch. True means that "session.finish" reached
// the sink and nothing failed. stopMutex_ keeps two callers from joining the thread at once.
bool RuntimeTraceWriter::stop(SessionOutcome outcome)
{
    std::lock_guard stopLock(stopMutex_);
    {
        std::lock_guard lock(stateMutex_);
        if (!stopRequested_) {
            const bool executionOpen =
                std::any_of(executions_.begin(), executions_.end(), [](const auto& entry) { return entry.second; });
            if (executionOpen) {
                if (failure_ == RuntimeTraceFailure::None)
                    failure_ = RuntimeTraceFailure::ExecutionMismatch;
            } else {
                outcome_ = outcome;
            }
            running_ = false;
            stopRequested_ = true;
        }
        wake_.notify_one();
    }
    // stateMutex_ is released by now, because the writer thread needs it to finish.
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(stateMutex_);
    return failure_ == RuntimeTraceFailure::None && terminalWritten_;
}

bool RuntimeTraceWriter::callSink(std::string_view batch)
{
    if (!sink_)
        return false;
    try {
        return sink_(batch);
    } catch (...) {
        // A sink that throws refused the batch; the failure code says so.
        return false;
    }
}

void RuntimeTraceWriter::runThread()
{
    while (writePass()) {
    }
}

// One round of the writer thread: wait for work, move a batch out under the lock, encode it,
// deliver it. False ends the thread, after a failure or after "session.finish". Once a stop is
// requested the waits are skipped, and rounds follow each other until the queue is empty.
bool RuntimeTraceWriter::writePass()
{
    std::vector<RuntimeTraceEvent> batch;
    bool terminal = false;
    SessionOutcome outcome = SessionOutcome::OrchestrationFailure;
    {
        std::unique_lock lock(stateMutex_);
        if (!stopRequested_) {
            wake_.wait(lock, [this] { return !queue_.empty() || pendingDroppedSourceLines_ != 0 || stopRequested_; });
            // There is work, but less than a full batch: wait up to the flush interval for more.
            if (!stopRequested_ && queue_.size() < limits_.maxBatchEvents && queuedBytes_ < limits_.maxBatchBytes) {
                const auto deadline =
                    std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(std::min(limits_.flushIntervalMilliseconds, kLongestWaitMilliseconds));
                wake_.wait_until(lock, deadline, [this] {
                    return stopRequested_ || queue_.size() >= limits_.maxBatchEvents ||
                           queuedBytes_ >= limits_.maxBatchBytes;
                });
            }
        }

        std::uint64_t batchBytes = 0;
        if (pendingDroppedSourceLines_ != 0) {
            // The count leads the batch and is stamped now, so its elapsed time can be later than
            // that of the events behind it.
            RuntimeTraceEvent dropped;
            dropped.elapsedMicroseconds = elapsedMicroseconds();
            dropped.elapsedSet = true;
            dropped.payload = TraceDroppedEvent{pendingDroppedSourceLines_};
            batch.push_back(std::move(dropped));
            batchBytes = kDroppedEventSize;
            pendingDroppedSourceLines_ = 0;
        }
        while (!queue_.empty() && batch.size() < limits_.maxBatchEvents) {
            const std::uint64_t size = runtimeTraceEventSize(queue_.front());
            // With a limit of 400, two events of 176 make 352 and a third would make 528, so it
            // waits for the next round. The first event is taken whatever its weight, or it would
            // block the queue.
            if (!batch.empty() && batchBytes + size > limits_.maxBatchBytes)
                break;
            batchBytes += size;
            queuedBytes_ -= size;
            batch.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        if (stopRequested_ && queue_.empty()) {
            // A failed writer stops here, without "session.finish".
            if (failure_ != RuntimeTraceFailure::None)
                return false;
            terminal = true;
            outcome = outcome_;
        }
    }

    // Numbering under the lock; encoding and the sink without it, so that
    // producers never wait for either.
    const auto takeSequence = [this](std::uint64_t& sequence) {
        std::lock_guard lock(stateMutex_);
        if (nextSequence_ > kMaxTraceNumber) {
            failLocked(RuntimeTraceFailure::SequenceExhausted);
            return false;
        }
        sequence = nextSequence_++;
        return true;
    };
    std::string lines;
    std::vector<std::size_t> lineEnds;
    lineEnds.reserve(batch.size() + 1);
    RuntimeTraceRecord record;
    record.sessionId = sessionId_;
    std::string line;
    for (RuntimeTraceEvent& event : batch) {
        if (!takeSequence(record.sequence))
            return false;
        record.event = std::move(event);
        // Needs no check: enqueue() validated the event, and a dropped count is kept within range.
        writeRuntimeTraceLine(record, line);
        lines += line;
        lineEnds.push_back(lines.size());
    }
    if (terminal) {
        if (!takeSequence(record.sequence))
            return false;
        record.event.elapsedMicroseconds = elapsedMicroseconds();
        record.event.elapsedSet = true;
        record.event.payload = SessionFinishEvent{outcome};
        // Checked, unlike the lines above, because the outcome comes straight from the caller of
        // stop().
        if (!encodeRuntimeTraceRecord(record, line)) {
            recordFailure(RuntimeTraceFailure::InvalidEvent);
            return false;
        }
        lines += line;
        lineEnds.push_back(lines.size());
    }
    // Queue weights ignore escaping and the session id, so the real lengths are tested here,
    // before anything of this round is delivered. Ends of 120 and 250 stand for lines of 120 and
    // 130 bytes.
    for (std::size_t i = 0, begin = 0; i < lineEnds.size(); begin = lineEnds[i++]) {
        if (lineEnds[i] - begin > limits_.maxBatchBytes) {
            recordFailure(RuntimeTraceFailure::LineTooLarge);
            return false;
        }
    }
    if (!deliver(lines, lineEnds))
        return false;
    if (terminal) {
        std::lock_guard lock(stateMutex_);
        terminalWritten_ = true;
        return false;
    }
    return true;
}

// Splits the lines into sink calls that keep both batch limits, cutting only between lines. With
// 300 bytes allowed and ends at 120, 250 and 400, the first call takes 250 bytes and the second
// 150. The event limit matters too, as "session.finish" can come on top of a full batch.
bool RuntimeTraceWriter::deliver(const std::string& lines, const std::vector<std::size_t>& lineEnds)
{
    std::size_t callBegin = 0;
    std::uint64_t callLines = 0;
    const auto pass = [&](std::size_t callEnd) {
        if (!callSink(std::string_view(lines).substr(callBegin, callEnd - callBegin))) {
            recordFailure(RuntimeTraceFailure::SinkWriteFailed);
            return false;
        }
        std::lock_guard lock(stateMutex_);
        // Counted only once the sink has accepted the call, so a later refusal leaves the earlier
        // calls counted.
        writtenRecordCount_ += callLines;
        callBegin = callEnd;
        callLines = 0;
        return true;
    };
    std::size_t lineBegin = 0;
    for (const std::size_t lineEnd : lineEnds) {
        if (callLines > 0 &&
            (callLines >= limits_.maxBatchEvents || lineEnd - callBegin > limits_.maxBatchBytes) && !pass(lineBegin))
            return false;
        ++callLines;
        lineBegin = lineEnd;
    }
    return callLines == 0 || pass(lineBegin);
}

// Tells only whether a failure was recorded; it stays true after a successful stop.
bool RuntimeTraceWriter::isHealthy() const
{
    std::lock_guard lock(stateMutex_);
    return failure_ == RuntimeTraceFailure::None;
}

RuntimeTraceFailure RuntimeTraceWriter::failureCode() const
{
    std::lock_guard lock(stateMutex_);
    return failure_;
}

std::uint64_t RuntimeTraceWriter::writtenRecordCount() const
{
    std::lock_guard lock(stateMutex_);
    return writtenRecordCount_;
}

// Covers new source lines turned away as well as queued ones evicted for other events.
std::uint64_t RuntimeTraceWriter::droppedSourceLineTotal() const
{
    std::lock_guard lock(stateMutex_);
    return droppedSourceLineTotal_;
}

// Set to kMaxTraceNumber, it leaves one more line to be numbered; the one after fails with
// SequenceExhausted.
void RuntimeTraceWriter::setNextSequenceForTesting(std::uint64_t sequence)
{
    std::lock_guard lock(stateMutex_);
    nextSequence_ = sequence;
}

}  // namespace EditorRun
