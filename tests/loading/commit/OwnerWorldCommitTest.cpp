// The owner-thread commit protocol: what a commit's outcome means at each
// stage it reached (log line, result, whether the world is discarded), and
// the discard itself.
#include "LoadStepsFixture.h"

#include "engine/Engine.h"
#include "loading/WorldLoading.h"
#include "script/ScriptRequest.h"

#include <stdexcept>

namespace {

using namespace LoadStepsTest;

// Starts each test with one character and a running loop, so a discard can be told from a kept
// world by the empty list and by `running` falling to 0.
class OwnerWorldCommitTest : public LoadStepsTest::LoadStepsTest {
protected:
    void SetUp() override
    {
        LoadStepsTest::LoadStepsTest::SetUp();
        addNpc("Guard", 0, {4, 4});
        // Known starting values: a discard is expected to turn `running` into 0 and `flags` into
        // 1.
        game().running = 1;
        game().flags = 0;
    }
    void TearDown() override
    {
        // The engine is shared by all tests in the process, so a quit requested in one would
        // otherwise still be pending in the next.
        Engine::getInstance().clearQuitRequest();
        LoadStepsTest::LoadStepsTest::TearDown();
    }

    // The fixture adds one Guard who is not carried over by a discard, so an empty list means that
    // the world was cleared.
    bool discarded() { return npcNames().empty(); }
};

// The two throwing outcomes are separate because a std::exception has a message for the log, while
// any other thrown value can only be logged as unknown.
enum class Outcome { Succeeds, Fails, ThrowsStd, ThrowsOther };

struct ProtocolRow {
    const char* name;
    Outcome outcome;
    // 0 reports nothing, 1 reports the start, 2 reports start and completion.
    std::int32_t stage;  // moments reported before the outcome
    bool result;
    bool discarded;
    std::vector<std::string> logLines;
};

// The stage decides, not the outcome: the result is true exactly at stage 2, and the world is
// discarded exactly at stage 1, where it may be half changed. The outcome only decides which lines
// are logged.
TEST_F(OwnerWorldCommitTest, EachOutcomeAtEachStageLogsReturnsAndKeepsOrDiscardsAsTheProtocolSays)
{
    const std::string noPrimary = "ScriptAPI: NPC owner-thread commit reported success without completing its "
                                  "primary commit";
    const std::string threw = "ScriptAPI: NPC owner-thread commit threw: broken list";
    const std::string kept = "ScriptAPI: NPC auxiliary exception occurred after the primary world commit; keeping "
                             "the committed world";
    const std::string discarding = "ScriptAPI: NPC commit may have partially changed the live world; discarding it "
                                   "and returning to title";
    // "throws at 1" reports its start and then throws: the exception is logged first, then the
    // discard, and the result is false. The same throw at stage 2 logs that the world is kept and
    // returns true.
    const ProtocolRow rows[] = {
        {"true at 2", Outcome::Succeeds, 2, true, false, {}},
        {"true at 0", Outcome::Succeeds, 0, false, false, {noPrimary}},
        {"true at 1", Outcome::Succeeds, 1, false, true, {noPrimary, discarding}},
        {"false at 0", Outcome::Fails, 0, false, false, {}},
        {"false at 1", Outcome::Fails, 1, false, true, {discarding}},
        {"false at 2",
         Outcome::Fails,
         2,
         true,
         false,
         {"ScriptAPI: NPC auxiliary work failed after the primary world commit; keeping the committed world"}},
        {"throws at 0", Outcome::ThrowsStd, 0, false, false, {threw}},
        {"throws at 1", Outcome::ThrowsStd, 1, false, true, {threw, discarding}},
        {"throws at 2", Outcome::ThrowsStd, 2, true, false, {threw, kept}},
        {"throws other at 1",
         Outcome::ThrowsOther,
         1,
         false,
         true,
         {"ScriptAPI: NPC owner-thread commit threw an unknown exception", discarding}},
    };
    for (const ProtocolRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh world, since a discard empties it and stops the loop. The
        // framework has already called SetUp once, so the teardown comes first; its own final
        // TearDown matches the last SetUp.
        TearDown();
        SetUp();
        const auto commit = [&](const WorldLoading::CommitMoment& started, const WorldLoading::CommitMoment& completed) {
            if (row.stage >= 1)
                started();
            if (row.stage >= 2)
                completed();
            switch (row.outcome) {
            case Outcome::Succeeds:
                return true;
            case Outcome::Fails:
                return false;
            case Outcome::ThrowsStd:
                throw std::runtime_error("broken list");
            case Outcome::ThrowsOther:
                throw 7;
            }
            return false;
        };
        // Starts as the opposite of the expected value, so a run that never assigned it would
        // fail.
        bool result = !row.result;
        const std::string log = capturedLog([&] { result = loading().runOwnerWorldCommit("NPC", commit, true); });
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(discarded(), row.discarded);
        EXPECT_EQ(game().running == 0, row.discarded) << "a discard ends the world's loop";
        // The message ends with the label passed to the commit; a kept world records no error.
        EXPECT_EQ(game().lastLoadError(), row.discarded ? "加载过程中发生部分提交失败：NPC" : "");
        // Each search begins behind the line found before, so the lines must come in the given
        // order, though others may stand between them. A missing line leaves the position alone
        // and the rest are still looked for.
        std::size_t from = 0;
        for (const std::string& line : row.logLines) {
            const std::size_t at = log.find(line, from);
            EXPECT_NE(at, std::string::npos) << line << "\nin:\n" << log;
            from = at == std::string::npos ? from : at + line.size();
        }
        if (row.logLines.empty()) {
            EXPECT_EQ(log.find("ScriptAPI: NPC"), std::string::npos) << log;
        }
    }
}

// If the second start moved the phase back to 1, the false that follows would look like a
// half-done commit and the world would be discarded.
TEST_F(OwnerWorldCommitTest, ALateStartAfterCompletionKeepsTheCommitCompleted)
{
    const bool result = loading().runOwnerWorldCommit(
        "NPC",
        [](const WorldLoading::CommitMoment& started, const WorldLoading::CommitMoment& completed) {
            started();
            completed();
            started();
            return false;
        },
        true);
    EXPECT_TRUE(result) << "a failure after completion keeps the world";
    EXPECT_FALSE(discarded());
}

// The same course as "false at 1" in the table, which discards; only the last argument differs.
TEST_F(OwnerWorldCommitTest, WithoutDiscardOnPartialAHalfDoneCommitOnlyFails)
{
    const bool result = loading().runOwnerWorldCommit(
        "map",
        [](const WorldLoading::CommitMoment& started, const WorldLoading::CommitMoment&) {
            started();
            return false;
        },
        false);
    EXPECT_FALSE(result);
    EXPECT_FALSE(discarded()) << "the caller keeps its own failure policy";
    EXPECT_EQ(game().running, 1);
}

// With no callable there is nothing to run, so nothing was started and the world stays even though
// discarding is switched on.
TEST_F(OwnerWorldCommitTest, AnEmptyCommitFailsAtOnce)
{
    EXPECT_FALSE(loading().runOwnerWorldCommit("NPC", {}, true));
    EXPECT_FALSE(discarded());
}

TEST_F(OwnerWorldCommitTest, TheDiscardEmptiesTheWorldDropsParallelScriptsAndReturnsToTheTitle)
{
    // Queued so that the discard has a request to drop; the queue must be empty afterwards.
    ScriptRequest parallel;
    parallel.kind = ScriptRequest::Parallel;
    parallel.script = "later.lua";
    ASSERT_TRUE(game().enqueueScriptRequest(parallel));
    state().mapName = "town.map";

    const std::string log = capturedLog([&] { loading().discardPartialWorldCommit(nullptr); });

    EXPECT_TRUE(discarded());
    EXPECT_EQ(state().mapName, "") << "the world was cleared for a load";
    EXPECT_EQ(game().scriptRequests().snapshot().size(), 0u);
    EXPECT_EQ(game().running, 0);
    EXPECT_EQ(game().flags, 1u);
    EXPECT_EQ(game().lastLoadError(), "加载过程中发生部分提交失败：world") << "a null label shows as world";
    EXPECT_NE(log.find("ScriptAPI: world commit may have partially changed the live world"), std::string::npos);
}

// The discard writes its own message only where none is set, so the earlier and more exact cause
// is still there to be shown. The world is emptied all the same.
TEST_F(OwnerWorldCommitTest, AnEarlierLoadErrorStays)
{
    game().setLastLoadError("存档文件损坏");
    loading().discardPartialWorldCommit("NPC merge");
    EXPECT_EQ(game().lastLoadError(), "存档文件损坏");
    EXPECT_TRUE(discarded());
}

TEST_F(OwnerWorldCommitTest, WithAQuitRequestedTheDiscardOnlyEmptiesTheWorld)
{
    ScriptRequest parallel;
    parallel.kind = ScriptRequest::Parallel;
    parallel.script = "later.lua";
    ASSERT_TRUE(game().enqueueScriptRequest(parallel));
    // The pending quit is the only difference from the full discard above. The loop is not stopped
    // and the parallel request stays queued, but the half-changed world still goes.
    Engine::getInstance().requestQuit();

    loading().discardPartialWorldCommit("NPC");

    EXPECT_TRUE(discarded());
    EXPECT_EQ(game().running, 1) << "the loop runs on into its own quit handling";
    EXPECT_EQ(game().scriptRequests().snapshot().size(), 1u);
}

}  // namespace
