/*
 * Drives a RuntimeTraceWriter against a recording sink and checks the JSON lines, the status of
 * each push and the failure code it leaves. Events go from push through the writer's queue to its
 * own thread, which hands batches of lines to the sink, so tests stop the writer or wait for a
 * sink call before they read the result. The first fixture lets that thread run freely, while the
 * second holds it inside the sink so that the queue fills by exact counts. A failure is final:
 * later pushes return Failed, stop returns false and no session.finish is written.
 */
#include "platform/editorrun/RuntimeTraceWriter.h"

#include "RecordingBatchSink.h"
#include "TraceWriterTestEvents.h"
#include "platform/editorrun/RuntimeTraceRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace EditorRun;
using namespace TraceWriterTest;
using Status = RuntimeTraceEnqueueStatus;

class RuntimeTraceWriterTest : public ::testing::Test {
protected:
    // Writers made in the same test share the fixture's sink, so their lines and calls add up
    // there unless the test replaces the sink.
    std::unique_ptr<RuntimeTraceWriter> create(RuntimeTraceLimits limits = {})
    {
        return RuntimeTraceWriter::create(kSessionId, sink->sink(), limits);
    }

    // The by-value parameter gives enqueue a named event, so tests can pass a freshly built one.
    Status push(RuntimeTraceWriter& writer, RuntimeTraceEvent e) { return writer.enqueue(e); }

    std::vector<std::string> types() const
    {
        std::vector<std::string> all;
        for (const auto& line : sink->lines())
            all.push_back(member(line, "eventType"));
        return all;
    }

    std::shared_ptr<RecordingBatchSink> sink = std::make_shared<RecordingBatchSink>();
};

TEST_F(RuntimeTraceWriterTest, WritesTheSessionInOrderBetweenStartAndFinish)
{
    auto writer = create();
    ASSERT_TRUE(writer);
    // The sink is read here without any wait, which works only because create makes this first
    // call itself.
    ASSERT_EQ(sink->calls().size(), 1u) << "session.start is written before create returns";
    const std::string startLine = sink->calls()[0];
    EXPECT_EQ(startLine, std::string("{\"schemaVersion\":1,\"sessionId\":\"") + kSessionId +
                             "\",\"sequence\":1,\"eventType\":\"session.start\",\"elapsedMicroseconds\":0}\n");

    const std::uint64_t id = writer->nextExecutionId();
    EXPECT_EQ(push(*writer, mapChange()), Status::Queued);
    EXPECT_EQ(push(*writer, scriptStart(id)), Status::Queued);
    EXPECT_EQ(push(*writer, sourceLine(id, 3)), Status::Queued);
    EXPECT_EQ(push(*writer, apiCall(id)), Status::Queued);
    EXPECT_EQ(push(*writer, variableChange("1", id)), Status::Queued);
    EXPECT_EQ(push(*writer, scriptFinish(id)), Status::Queued);
    EXPECT_TRUE(writer->stop(SessionOutcome::SceneFailure));
    // The other outcome passed here has no effect: the status checked below is still the one from
    // the first stop.
    EXPECT_TRUE(writer->stop(SessionOutcome::Completed)) << "a second stop gives the same answer";

    EXPECT_EQ(types(), (std::vector<std::string>{"session.start", "map.change", "script.start", "source.line",
                                                 "api.call", "variable.change", "script.finish", "session.finish"}));
    const auto lines = sink->lines();
    // Sequence numbers start at 1 with session.start and have no gaps, so the eight lines carry 1
    // to 8.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(member(lines[i], "sequence"), std::to_string(i + 1));
        EXPECT_FALSE(member(lines[i], "elapsedMicroseconds").empty()) << lines[i];
    }
    EXPECT_EQ(member(lines.back(), "status"), "scene-failure");
    // The count includes the session.start and session.finish lines, which the writer adds itself.
    EXPECT_EQ(writer->writtenRecordCount(), lines.size());
    EXPECT_TRUE(writer->isHealthy());
}

TEST_F(RuntimeTraceWriterTest, DestroyingAHealthyWriterFinishesItsSession)
{
    auto writer = create();
    ASSERT_TRUE(writer);
    push(*writer, mapChange());
    // No outcome was given through stop, so the destructor closes the session as an orchestration
    // failure. It also gets the queued map change out first, as session.finish has to be the last
    // line.
    writer.reset();
    ASSERT_FALSE(sink->lines().empty());
    EXPECT_EQ(member(sink->lines().back(), "eventType"), "session.finish");
    EXPECT_EQ(member(sink->lines().back(), "status"), "orchestration-failure");
}

TEST_F(RuntimeTraceWriterTest, CreateGivesNothingForBadLimitsSinksOrIds)
{
    using Edit = std::function<void(RuntimeTraceLimits&)>;
    // Each edit breaks one limit and leaves the others at their defaults, so a refusal can be put
    // down to that limit alone. The limit of 40 bytes is positive but cannot work, as the fixed
    // text of the session.start line is already longer.
    const Edit edits[] = {
        [](auto& l) { l.maxQueuedEvents = 0; },       [](auto& l) { l.maxQueuedBytes = 0; },
        [](auto& l) { l.maxBatchEvents = 0; },        [](auto& l) { l.maxBatchBytes = 0; },
        [](auto& l) { l.maxTrackedExecutions = 0; },  [](auto& l) { l.flushIntervalMilliseconds = 0; },
        [](auto& l) { l.flushIntervalMilliseconds = -5; },
        [](auto& l) { l.maxBatchBytes = 40; },  // shorter than the session.start line
    };
    for (const Edit& edit : edits) {
        RuntimeTraceLimits limits;
        edit(limits);
        EXPECT_FALSE(create(limits));
    }
    // An empty sink and a session id with uppercase hex digits are refused before anything is
    // written.
    EXPECT_FALSE(RuntimeTraceWriter::create(kSessionId, {}, {}));
    EXPECT_FALSE(RuntimeTraceWriter::create("0F8E2C1A-3B4D-4E5F-8A9B-0C1D2E3F4A5B", sink->sink(), {}));
    EXPECT_TRUE(sink->calls().empty()) << "the sink is never called";

    // The refused call is the session.start line, so create returns nothing. The sink records
    // refused calls too, hence the count of one.
    sink->refuseCall(1);
    EXPECT_FALSE(create());
    EXPECT_EQ(sink->calls().size(), 1u);
}

TEST_F(RuntimeTraceWriterTest, WriterMadeKindsAreRefusedAndInvalidEventsFailTheWriter)
{
    auto writer = create();
    // The writer produces these three kinds itself. Handing one in is refused but leaves the
    // writer healthy, unlike the invalid event below.
    for (RuntimeTracePayload kind : {RuntimeTracePayload(SessionStartEvent{}), RuntimeTracePayload(SessionFinishEvent{}),
                                     RuntimeTracePayload(TraceDroppedEvent{1})})
        EXPECT_EQ(push(*writer, event(kind)), Status::Refused);
    EXPECT_TRUE(writer->isHealthy());

    // Execution 1 was not started either, yet the code is InvalidEvent and not ExecutionMismatch:
    // the event's own content is judged before its execution.
    EXPECT_EQ(push(*writer, event(ApiCallEvent{1, "Talk"})), Status::Refused);
    EXPECT_EQ(writer->failureCode(), RuntimeTraceFailure::InvalidEvent);
    EXPECT_EQ(push(*writer, mapChange()), Status::Failed);
    EXPECT_FALSE(writer->stop(SessionOutcome::Completed));
    EXPECT_NE(types().back(), "session.finish");
}

TEST_F(RuntimeTraceWriterTest, ExecutionRules)
{
    // Only the status of the last event is compared, and the earlier ones set up the state for it.
    // A finished execution may still be named as a parent, but it takes no more events of its own.
    // Events without an id are not tied to an execution and pass in either state.
    const struct {
        const char* what;
        std::vector<RuntimeTraceEvent> events;
        Status last;
    } cases[] = {
        {"an id used twice", {scriptStart(1), scriptStart(1)}, Status::Refused},
        {"an unknown parent", {scriptStart(2, 1)}, Status::Refused},
        {"the child of a finished parent", {scriptStart(1), scriptFinish(1), scriptStart(2, 1)}, Status::Queued},
        {"a source line after its finish", {scriptStart(1), scriptFinish(1), sourceLine(1, 1)}, Status::Refused},
        {"an api call after its finish", {scriptStart(1), scriptFinish(1), apiCall(1)}, Status::Refused},
        {"a finish without a start", {scriptFinish(4)}, Status::Refused},
        {"a map change of a finished execution", {scriptStart(1), scriptFinish(1), mapChange(1)}, Status::Refused},
        {"a map change without id", {mapChange()}, Status::Queued},
        {"a map change without id after a finish", {scriptStart(1), scriptFinish(1), mapChange()}, Status::Queued},
        {"a variable change without id", {variableChange("x")}, Status::Queued},
        {"a variable change of a running execution", {scriptStart(1), variableChange("x", 1)}, Status::Queued},
    };
    for (const auto& c : cases) {
        auto writer = create();
        // No case expects Closed, so a case whose event list is empty would fail instead of
        // passing unnoticed.
        Status last = Status::Closed;
        for (auto e : c.events)
            last = push(*writer, e);
        EXPECT_EQ(last, c.last) << c.what;
        // Breaking an execution rule does more than refuse the event, it fails the whole writer.
        // That is why each case needs a writer of its own.
        EXPECT_EQ(writer->isHealthy(), c.last == Status::Queued) << c.what;
        if (c.last == Status::Refused) {
            EXPECT_EQ(writer->failureCode(), RuntimeTraceFailure::ExecutionMismatch) << c.what;
        }
        // The result is left unchecked because it differs by case: stop returns false after a
        // refusal and also when a case leaves its execution running.
        writer->stop(SessionOutcome::Completed);
    }
}

TEST_F(RuntimeTraceWriterTest, TheExecutionTableHoldsAHundredThousandScripts)
{
    // Only the queue limits are raised, so the table keeps its default size. The 200000 events fit
    // below 1048576 even if the writer's thread falls far behind, which leaves the table as the
    // only limit that can be hit.
    RuntimeTraceLimits roomy;
    roomy.maxQueuedEvents = 1u << 20;
    roomy.maxQueuedBytes = 1u << 30;
    auto writer = create(roomy);
    for (std::uint64_t id = 1; id <= 100000; ++id) {
        ASSERT_EQ(push(*writer, scriptStart(id)), Status::Queued);
        ASSERT_EQ(push(*writer, scriptFinish(id)), Status::Queued);
    }
    // All 100000 executions have finished, yet the next start is refused: finished ones keep their
    // place in the table, which is also how a later child can still name them as parent.
    EXPECT_EQ(push(*writer, scriptStart(100001)), Status::Refused);
    EXPECT_EQ(writer->failureCode(), RuntimeTraceFailure::ExecutionMismatch);
}

TEST_F(RuntimeTraceWriterTest, ExecutionIdsCountUpAndSkipPastUsedOnes)
{
    auto writer = create();
    EXPECT_EQ(writer->nextExecutionId(), 1u);
    EXPECT_EQ(writer->nextExecutionId(), 2u);
    EXPECT_EQ(writer->nextExecutionId(), 3u);
    // An id chosen by the caller moves the counter past itself, so after 10 comes 11 and not 4.
    push(*writer, scriptStart(10));
    EXPECT_EQ(writer->nextExecutionId(), 11u);
    push(*writer, scriptFinish(10));
    // Starting the highest id leaves nothing above it. From then on the counter returns 0 and does
    // not wrap round to used ids.
    push(*writer, scriptStart(kMaxTraceNumber));
    EXPECT_EQ(writer->nextExecutionId(), 0u) << "exhausted";
    EXPECT_EQ(writer->nextExecutionId(), 0u);

    RuntimeTraceWriter unstarted;
    EXPECT_EQ(unstarted.nextExecutionId(), 1u);
    EXPECT_EQ(push(unstarted, mapChange()), Status::Closed) << "a writer not made by create takes nothing";
}

TEST_F(RuntimeTraceWriterTest, EnqueueAfterStopIsClosedAndAfterAFailureFailed)
{
    auto writer = create();
    EXPECT_TRUE(writer->stop(SessionOutcome::Completed));
    EXPECT_EQ(push(*writer, mapChange()), Status::Closed);

    auto failed = create();
    // A finish without a start breaks the execution rules and fails this writer, so the next event
    // gets Failed where a stopped writer answers Closed.
    push(*failed, scriptFinish(9));
    EXPECT_EQ(push(*failed, mapChange()), Status::Failed);
}

// The writer's thread is held in the sink with one batch, so the queue
// fills exactly as far as the test fills it.
class HeldWriterTest : public RuntimeTraceWriterTest {
protected:
    // Returns with the writer's thread stuck in the sink and the queue empty. The sink is closed
    // only after create, which already makes a call for session.start. The map change is the event
    // the thread gets stuck with, and the interval of 1 ms makes the thread pick it up soon.
    // Waiting until it is held ensures that this event no longer takes up room in the queue.
    std::unique_ptr<RuntimeTraceWriter> createHeld(RuntimeTraceLimits limits = {})
    {
        limits.flushIntervalMilliseconds = 1;
        auto writer = create(limits);
        sink->close();
        push(*writer, mapChange());
        sink->waitUntilHeld();
        return writer;
    }

    // The sink has to be opened first, because stop needs the held thread to go on before the
    // session can end.
    void finish(RuntimeTraceWriter& writer, bool expected)
    {
        sink->open();
        EXPECT_EQ(writer.stop(SessionOutcome::Completed), expected);
    }
};

TEST_F(HeldWriterTest, AFullQueueDropsSourceLinesAndReportsThem)
{
    auto writer = createHeld();
    // The start and the 4095 source lines after it make 4096 events, exactly the default queue
    // limit. The next source line is therefore the first one without room.
    ASSERT_EQ(push(*writer, scriptStart(1)), Status::Queued);
    for (std::uint64_t line = 1; line < 4096; ++line)
        ASSERT_EQ(push(*writer, sourceLine(1, line)), Status::Queued);
    EXPECT_EQ(push(*writer, sourceLine(1, 5000)), Status::Dropped);
    EXPECT_EQ(push(*writer, sourceLine(1, 5001)), Status::Dropped);
    EXPECT_EQ(writer->droppedSourceLineTotal(), 2u);
    // A script finish may not be lost, so it takes the place of a queued source line. The total
    // goes from 2 to 3, as a line pushed out counts like one turned away.
    ASSERT_EQ(push(*writer, scriptFinish(1)), Status::Queued) << "pushes the oldest source line out";
    EXPECT_EQ(writer->droppedSourceLineTotal(), 3u);
    finish(*writer, true);

    const auto lines = sink->lines();
    const auto dropped = std::find_if(lines.begin(), lines.end(),
                                      [](const auto& l) { return member(l, "eventType") == "trace.dropped"; });
    ASSERT_NE(dropped, lines.end());
    EXPECT_EQ(member(*dropped, "droppedSourceLineCount"), "3");
    EXPECT_EQ(member(*(dropped + 1), "eventType"), "script.start") << "the drop comes before the pass's events";
    EXPECT_EQ(member(*(dropped + 2), "line"), "2") << "line 1 was pushed out";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return member(l, "eventType") == "source.line"; }),
              4095 - 1);
}

TEST_F(HeldWriterTest, AQueueFullOfOtherEventsOverflows)
{
    auto writer = createHeld();
    ASSERT_EQ(push(*writer, scriptStart(1)), Status::Queued);
    // One start and 4095 api calls fill the 4096 places without a single source line. Nothing may
    // be pushed out for the finish, so the queue overflows and the writer fails.
    for (int i = 1; i < 4096; ++i)
        ASSERT_EQ(push(*writer, apiCall(1)), Status::Queued);
    EXPECT_EQ(push(*writer, scriptFinish(1)), Status::Failed);
    EXPECT_EQ(writer->failureCode(), RuntimeTraceFailure::QueueOverflow);
    finish(*writer, false);
    EXPECT_NE(types().back(), "session.finish");
}

TEST_F(HeldWriterTest, LargeValuesFillTheQueueBytesFirst)
{
    auto writer = createHeld();
    const std::string value(60000, 'v');
    int queued = 0;
    while (push(*writer, variableChange(value)) == Status::Queued)
        ++queued;
    // Each event is charged 177 bytes on top of its value, 60177 in all. 69 of them take 4152213
    // bytes and a 70th would pass 4194304, so the byte limit is reached long before 4096 events.
    EXPECT_EQ(queued, 4194304 / (176 + 1 + 60000));
    EXPECT_EQ(writer->failureCode(), RuntimeTraceFailure::QueueOverflow);
    finish(*writer, false);
    // A call holds at most four of these values, since five would need 300000 bytes.
    for (const auto& call : sink->calls())
        EXPECT_LE(call.size(), 262144u);
}

TEST_F(HeldWriterTest, EventsWaitingTogetherGoOutInOneCall)
{
    auto writer = createHeld();
    // The held call is not yet in the list, so it lands at index before and the three waiting map
    // changes at before + 1.
    const std::size_t before = sink->calls().size();
    for (int i = 0; i < 3; ++i)
        push(*writer, mapChange());
    sink->open();
    sink->waitForCalls(before + 2);
    const std::string call = sink->calls()[before + 1];
    EXPECT_EQ(std::count(call.begin(), call.end(), '\n'), 3);
    EXPECT_TRUE(writer->stop(SessionOutcome::Completed));
}

TEST_F(RuntimeTraceWriterTest, AFullBatchGoesOutWithoutWaitingForTheInterval)
{
    RuntimeTraceLimits limits;
    // With an interval of ten minutes only the batch limit of 256 events can make the thread write
    // this soon.
    limits.flushIntervalMilliseconds = 10 * 60 * 1000;
    auto writer = create(limits);
    for (int i = 0; i < 256; ++i)
        push(*writer, mapChange());
    sink->waitForCalls(2);
    const std::string call = sink->calls()[1];
    EXPECT_EQ(std::count(call.begin(), call.end(), '\n'), 256);
    EXPECT_TRUE(writer->stop(SessionOutcome::Completed));
}

TEST_F(RuntimeTraceWriterTest, CallsStayWithinTheLineAndByteLimits)
{
    auto writer = create();
    for (int i = 0; i < 2000; ++i) {
        push(*writer, mapChange());
        // This adds 40 large events, at i = 0, 50 and so on up to 1950. The 2040 events stay below
        // the queue's event and byte limits, so none is lost however slow the thread is, and the
        // two session lines bring the total to 2042.
        if (i % 50 == 0)
            push(*writer, variableChange(std::string(30000, 'x')));
    }
    EXPECT_TRUE(writer->stop(SessionOutcome::Completed));
    for (const auto& call : sink->calls()) {
        EXPECT_LE(std::count(call.begin(), call.end(), '\n'), 256);
        EXPECT_LE(call.size(), 262144u);
    }
    EXPECT_EQ(sink->lines().size(), 2000 + 40 + 2);
}

TEST_F(RuntimeTraceWriterTest, StopWithAnOpenExecutionFails)
{
    auto writer = create();
    // Execution 1 is left running on purpose. A session.finish would claim a complete trace, so
    // stop fails the writer instead, and asking again does not change the answer.
    push(*writer, scriptStart(1));
    EXPECT_FALSE(writer->stop(SessionOutcome::Completed));
    EXPECT_EQ(writer->failureCode(), RuntimeTraceFailure::ExecutionMismatch);
    EXPECT_FALSE(writer->stop(SessionOutcome::Completed));
    EXPECT_NE(types().back(), "session.finish");
}

TEST_F(RuntimeTraceWriterTest, ALineTooLargeEndsTheTraceWithNothingOfItsPass)
{
    auto writer = create();
    // The raw value is small enough for the queue, but JSON needs six bytes for each of these
    // control characters. The line would take over 360000 bytes against 262144 for a call, which
    // shows only when the line is built.
    push(*writer, variableChange(std::string(60000, '\x01')));
    EXPECT_FALSE(writer->stop(SessionOutcome::Completed));
    EXPECT_EQ(writer->failureCode(), RuntimeTraceFailure::LineTooLarge);
    EXPECT_EQ(types(), std::vector<std::string>{"session.start"});
}

TEST_F(RuntimeTraceWriterTest, ARefusedOrThrowingSinkFailsTheWriter)
{
    for (const bool throws : {false, true}) {
        // Each pass needs a new sink so that calls count from one again: the first is
        // session.start, the second carries the map change and fails.
        sink = std::make_shared<RecordingBatchSink>();
        (throws ? sink->throwOnCall(2) : sink->refuseCall(2));
        auto writer = create();
        push(*writer, mapChange());
        sink->waitForCalls(2);
        while (writer->isHealthy()) {
            // The failure is recorded just after the call returns.
            std::this_thread::yield();
        }
        EXPECT_EQ(writer->failureCode(), RuntimeTraceFailure::SinkWriteFailed);
        EXPECT_EQ(push(*writer, mapChange()), Status::Failed);
        EXPECT_FALSE(writer->stop(SessionOutcome::Completed));
        // A failed writer leaves the sink alone, so stop adds no third call for session.finish.
        EXPECT_EQ(sink->calls().size(), 2u);
    }
}

TEST_F(RuntimeTraceWriterTest, SequenceNumbersRunOut)
{
    auto writer = create();
    // Jumps to the end of the range, which no test could reach by writing lines. At most one
    // number is left for the two lines still due, the map change and session.finish.
    writer->setNextSequenceForTesting(kMaxTraceNumber);
    push(*writer, mapChange());
    EXPECT_FALSE(writer->stop(SessionOutcome::Completed));
    EXPECT_EQ(writer->failureCode(), RuntimeTraceFailure::SequenceExhausted);
}

}  // namespace
