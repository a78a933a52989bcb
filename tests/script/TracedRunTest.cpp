// Traced runs of an editor run: execution ids, parents, the start and finish
// events and their statuses, the source lines and command calls traced only
// inside them; and the untraced payload runs.
#include "EditorRunRootsFixture.h"
#include "RecordingTraceWriter.h"
#include "ScriptWorld.h"

#include "platform/editorrun/Sha256.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using EditorRun::ApiCallEvent;
using EditorRun::ScriptExecutionStatus;
using EditorRun::ScriptFinishEvent;
using EditorRun::ScriptStartEvent;
using EditorRun::SourceLineEvent;

// The highest id a run can take. Tests move a counter here to see this id used and the run after
// it refused.
constexpr std::uint64_t kLastId = 9007199254740991ull;

// The started runs' virtual paths with their parents, in order.
using StartedRuns = std::vector<std::pair<std::string, std::optional<std::uint64_t>>>;
// Lists the start events in the order they were written. A parent marked as not present becomes
// nullopt, so a missing parent cannot be mistaken for an id of 0.
StartedRuns startedWithParents(const RecordingTraceWriter& writer)
{
    StartedRuns started;
    for (const ScriptStartEvent& start : writer.eventsOf<ScriptStartEvent>())
        started.emplace_back(start.virtualPath, start.parentExecutionId.present
                                                    ? std::optional<std::uint64_t>(start.parentExecutionId.value)
                                                    : std::nullopt);
    return started;
}

// Fills only the bytes and the path; the remaining fields keep their defaults, and the run itself
// fills in the digest.
ScriptTraceOrigin originOf(const std::string& path, const std::string& text)
{
    ScriptTraceOrigin source;
    source.bytes.assign(text.begin(), text.end());
    source.virtualPath = path;
    return source;
}

class TracedRunTest : public TestSupport::ScriptWorldTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        // Read when the world is made, so a fixture that wants no writer has to clear the flag
        // before SetUp.
        options.traceWriter = withWriter ? &writer : nullptr;
        return options;
    }

    void SetUp() override
    {
        // The base makes the world, which must exist before commands can be registered on it.
        TestSupport::ScriptWorldTest::SetUp();
        // traced(path, source[, parent]): a traced run nested in the calling
        // chunk, with the given parent when there is a third argument;
        // answers its status.
        world->command("traced", [this](lua_State* state) {
            ScriptTraceOrigin source = originOf(lua_tostring(state, 1), lua_tostring(state, 2));
            // The number of arguments decides, not the value, because an explicit 0 has a meaning
            // of its own: it asks for a run without a parent, while a missing argument leaves the
            // choice to the host.
            const bool parentGiven = lua_gettop(state) >= 3;
            const auto parent = parentGiven ? static_cast<std::uint64_t>(lua_tointeger(state, 3)) : 0;
            // Runs while the calling chunk is still in progress, which is what makes the run a
            // nested one. It does not capture stderr, since GoogleTest allows one capture at a
            // time and runTraced already holds it.
            const ScriptRunResult result = world->host().runTracedSource(source, parent, parentGiven);
            nestedResults.push_back(result);
            lua_pushinteger(state, result.status);
            return 1;
        });
        world->command("seenid", [this](lua_State*) {
            // Records the id in force at the moment of the call: that of the innermost traced run,
            // or 0 outside of one.
            seenIds.push_back(world->host().currentExecutionId());
            return 0;
        });
    }

    // An outermost traced run, its log captured.
    ScriptRunResult runTraced(ScriptTraceOrigin source, std::uint64_t parent = 0, bool parentGiven = false)
    {
        testing::internal::CaptureStderr();
        const ScriptRunResult result = world->host().runTracedSource(source, parent, parentGiven);
        // Time stamps are removed so that tests can compare the log with fixed text, the empty one
        // included.
        log = TestSupport::withoutLogStamps(testing::internal::GetCapturedStderr());
        // `source` is this helper's own copy and ends with it, so the digest the host wrote into
        // it is saved for the tests here.
        lastDigest = source.contentSha256;
        return result;
    }

    // The ids in the order of their start events. A refused run must not add one.
    std::vector<std::uint64_t> startIds() const
    {
        std::vector<std::uint64_t> ids;
        for (const ScriptStartEvent& start : writer.eventsOf<ScriptStartEvent>())
            ids.push_back(start.executionId);
        return ids;
    }

    // Decides whether the world gets `writer` or none.
    bool withWriter = true;
    mutable RecordingTraceWriter writer;
    std::vector<ScriptRunResult> nestedResults;
    std::vector<std::uint64_t> seenIds;
    // What the latest runTraced() wrote to stderr; each call replaces it.
    std::string log;
    std::string lastDigest;
};

TEST_F(TracedRunTest, EachRunTakesTheWritersNextIdAndStartsAndFinishesWithTheOriginFields)
{
    ScriptTraceOrigin source = originOf("script/common/a.lua", "seenid()");
    // Values other than the defaults, so the start event shows that each field was carried over.
    // The second run leaves them alone and shows the defaults: no pack id and the formal layer.
    source.rootKind = 1;
    source.rootOrdinal = 4;
    source.resourcePackId = "dep.pack";
    source.sourceLayer = 1;
    EXPECT_EQ(runTraced(source).status, 0);
    // The source is 8 bytes long, and the digest covers these bytes alone, not the path.
    const std::string digest = EditorRun::sha256Hex("seenid()", 8);
    EXPECT_EQ(lastDigest, digest) << "the run writes the digest into the source";
    EXPECT_EQ(runTraced(originOf("b.lua", "seenid()")).status, 0);
    EXPECT_EQ(seenIds, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(world->host().currentExecutionId(), 0u) << "no traced run is left in progress";

    const auto starts = writer.eventsOf<ScriptStartEvent>();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].executionId, 1u);
    // No parent was given and no traced run was in progress, so the parent is marked as not
    // present.
    EXPECT_FALSE(starts[0].parentExecutionId.present);
    EXPECT_EQ(starts[0].virtualPath, "script/common/a.lua");
    EXPECT_EQ(starts[0].contentSha256, digest);
    EXPECT_EQ(starts[0].rootKind, EditorRun::RootKind::DependencyId);
    EXPECT_EQ(starts[0].rootOrdinal, 4u);
    EXPECT_TRUE(starts[0].resourcePackId.present);
    EXPECT_EQ(starts[0].resourcePackId.value, "dep.pack");
    EXPECT_EQ(starts[0].sourceLayer, EditorRun::SourceLayer::Overlay);
    EXPECT_EQ(starts[1].executionId, 2u);
    EXPECT_FALSE(starts[1].resourcePackId.present);
    EXPECT_EQ(starts[1].sourceLayer, EditorRun::SourceLayer::Formal);
    // One finish event for each run, under the id of its start event and in the same order, since
    // the first run was over before the second began.
    const auto finishes = writer.eventsOf<ScriptFinishEvent>();
    ASSERT_EQ(finishes.size(), 2u);
    EXPECT_EQ(finishes[0].executionId, 1u);
    EXPECT_EQ(finishes[1].executionId, 2u);
}

class UnwrittenTracedRunTest : public TracedRunTest {
protected:
    // The constructor runs before SetUp, so the flag is already cleared when the world asks for
    // its options.
    UnwrittenTracedRunTest() { withWriter = false; }
};

TEST_F(UnwrittenTracedRunTest, TheHostCountsItsOwnIdsAndWritesNothing)
{
    EXPECT_EQ(runTraced(originOf("a.lua", "seenid()")).status, 0);
    EXPECT_EQ(runTraced(originOf("b.lua", "seenid()")).status, 0);
    // Without a writer to ask, the host numbers the runs itself, also from 1.
    EXPECT_EQ(seenIds, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_TRUE(writer.events.empty());

    // Moves the host's own counter close to its end, since running that many scripts is out of the
    // question. The highest id is still given out; the run after it is refused with status 1.
    world->host().setNextExecutionIdForTesting(kLastId);
    EXPECT_EQ(runTraced(originOf("c.lua", "seenid()")).status, 0);
    const ScriptRunResult refused = runTraced(originOf("d.lua", "seenid()"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.message, "Lua trace execution ID space is exhausted");
    // The refused chunk never ran: its seenid() would have added a fourth entry.
    EXPECT_EQ(seenIds, (std::vector<std::uint64_t>{1, 2, kLastId}));
}

TEST_F(TracedRunTest, TheLastIdIsTakenAndTheNextRefusedWithoutAnEventOrARun)
{
    // With a writer the ids come from the writer's counter, so this is the one to move.
    writer.nextId = kLastId;
    EXPECT_EQ(runTraced(originOf("a.lua", "seenid()")).status, 0);
    const ScriptRunResult refused = runTraced(originOf("b.lua", "seenid()"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.message, "Lua trace execution ID space is exhausted");
    EXPECT_EQ(seenIds, (std::vector<std::uint64_t>{kLastId}));
    // The refusal comes before the start event, so the trace holds one start and one finish, both
    // of the run that took the last id.
    EXPECT_EQ(startIds(), (std::vector<std::uint64_t>{kLastId}));
    EXPECT_EQ(writer.eventsOf<ScriptFinishEvent>().size(), 1u);
}

TEST_F(TracedRunTest, AnEmptyVirtualPathIsRefusedBeforeAnIdIsTaken)
{
    // The source itself is valid; the missing path alone is the reason for the refusal.
    const ScriptRunResult refused = runTraced(originOf("", "seenid()"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.message, "Lua source virtual path is unavailable");
    EXPECT_TRUE(seenIds.empty());
    EXPECT_TRUE(writer.events.empty());
    // The counter still stands at its first value, so a refused run leaves no gap in the ids.
    EXPECT_EQ(writer.nextId, 1u) << "no id was taken";
}

TEST_F(TracedRunTest, TheFinishStatusTellsEveryEnding)
{
    struct Ending {
        const char* name;
        std::string source;
        std::int32_t status;
        ScriptExecutionStatus finish;
        std::uint32_t line;
        std::uint32_t column;
    };
    const Ending endings[] = {
        {"completed", "x = 1", 0, ScriptExecutionStatus::Completed, 0, 0},
        {"an empty source", "", 0, ScriptExecutionStatus::Completed, 0, 0},
        {"a load error", "x = 1\nprint(x y)", 1, ScriptExecutionStatus::LoadError, 2, 9},
        {"a runtime error", "x = 1\nerror('boom')", 2, ScriptExecutionStatus::RuntimeError, 2, 0},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Events pile up over the loop, so they are cleared to leave just the finish event of this
        // run.
        writer.events.clear();
        const ScriptRunResult result = runTraced(originOf("maps/a.lua", ending.source));
        EXPECT_EQ(result.status, ending.status);
        EXPECT_EQ(result.line, ending.line);
        EXPECT_EQ(result.column, ending.column);
        const auto finishes = writer.eventsOf<ScriptFinishEvent>();
        ASSERT_EQ(finishes.size(), 1u);
        EXPECT_EQ(finishes[0].status, ending.finish);
    }

    // A quit aborts the run: finish status 3, nothing logged.
    writer.events.clear();
    // Asks for the quit from inside the running chunk, so the run is cut off in the middle and not
    // before its start.
    world->command("quitnow", [](lua_State*) {
        TestSupport::ScriptWorld::quitNow();
        return 0;
    });
    const ScriptRunResult aborted = runTraced(originOf("maps/a.lua", "quitnow()\nafter = 1"));
    // The quit is taken back before any check, so it is gone even if an assertion leaves the test
    // early.
    TestSupport::ScriptWorld::clearQuit();
    // The same result status as for a runtime error; only the finish event calls the run aborted.
    EXPECT_EQ(aborted.status, 2);
    EXPECT_EQ(log, "");
    const auto finishes = writer.eventsOf<ScriptFinishEvent>();
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].status, ScriptExecutionStatus::Aborted);
}

TEST_F(TracedRunTest, LinesAndCallsAreTracedOnlyInsideTracedRunsUnderTheInnermostId)
{
    // The untraced run also calls a command and has two lines, so lines or calls traced without a
    // run would show up here.
    ASSERT_EQ(world->run("x = 1\nseenid()").status, 0);
    EXPECT_TRUE(writer.events.empty()) << "an untraced run traces nothing";

    EXPECT_EQ(runTraced(originOf("outer.lua", "seenid()\ntraced('inner.lua', 'seenid()')\nseenid()")).status, 0);
    // 0 comes from the untraced run, then 1 from the outer run, 2 from the inner one, and 1 again:
    // when the inner run ends, the outer id is back in force.
    EXPECT_EQ(seenIds, (std::vector<std::uint64_t>{0, 1, 2, 1}));
    std::vector<std::pair<std::uint64_t, std::uint64_t>> lines;
    for (const SourceLineEvent& line : writer.eventsOf<SourceLineEvent>())
        lines.emplace_back(line.executionId, line.line);
    EXPECT_EQ(lines, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1, 1}, {1, 2}, {2, 1}, {1, 3}}));
    std::vector<std::pair<std::uint64_t, std::string>> calls;
    for (const ApiCallEvent& call : writer.eventsOf<ApiCallEvent>())
        calls.emplace_back(call.executionId, call.apiName);
    // The call of `traced` is listed before the inner `seenid`, so a call is written when the
    // command starts, not when it returns. It belongs to the outer run, which made the call.
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint64_t, std::string>>{
                         {1, "seenid"}, {1, "traced"}, {2, "seenid"}, {1, "seenid"}}));
}

TEST_F(TracedRunTest, ANestedRunIsItsCallersChildUnlessAParentIsGiven)
{
    // The outer run takes id 1. The first child names no parent and gets 1, the second gets the 7
    // it asks for, although no run of this test has that id, and the third asks for none with 0 in
    // spite of being nested.
    EXPECT_EQ(runTraced(originOf("outer.lua", "traced('child.lua', 'x = 1')\n"
                                              "traced('given.lua', 'x = 1', 7)\n"
                                              "traced('none.lua', 'x = 1', 0)")).status,
              0);
    // A parent can also be given to an outermost run, and there too a given 0 leaves the run
    // without one.
    EXPECT_EQ(runTraced(originOf("explicit.lua", "x = 1"), 5, true).status, 0);
    EXPECT_EQ(runTraced(originOf("explicitnone.lua", "x = 1"), 0, true).status, 0);
    EXPECT_EQ(startedWithParents(writer), (StartedRuns{
                           {"outer.lua", std::nullopt},
                           {"child.lua", 1},
                           {"given.lua", 7},
                           {"none.lua", std::nullopt},
                           {"explicit.lua", 5},
                           {"explicitnone.lua", std::nullopt}}));
}

// RunScript in an editor run: the scripts come from the world's search
// roots and run traced, each a child of the traced run that started it.
class TracedRunScriptTest : public ScriptTest::EditorRunRootsTest {
protected:
    void SetUp() override
    {
        ScriptTest::EditorRunRootsTest::SetUp();
        // The folder "pack" becomes the one search root, and the tests write their scripts into
        // it.
        useRoots({formalRoot("pack", 0, "game")});
    }
};

TEST_F(TracedRunScriptTest, ANestedRunScriptIsItsCallersChild)
{
    writeRootFile("pack", "script/common/outer.lua", "runscript('child.lua')\nrunscript('missing.lua')\nouter = 1");
    writeRootFile("pack", "script/common/child.lua", "runscript('grandchild.lua')");
    writeRootFile("pack", "script/common/grandchild.lua", "x = 1");
    // The world's own chunk is untraced, so the two scripts it starts have no parent.
    const auto run = world->run("runscript('outer.lua')\nrunscript('child.lua')");
    // Set on the last line of outer.lua, after the missing script, so a script that is not found
    // does not stop its caller.
    EXPECT_EQ(world->globalInteger("outer"), 1);
    EXPECT_EQ(countOf(run.log, "script: missing.lua not found in editor-run roots\n"), 1u) << run.log;

    // The ids follow the order of the starts: outer 1, child 2, grandchild 3, then child 4 and
    // grandchild 5. The missing script takes no id, otherwise the second child would have 5. The
    // same file started twice counts as two runs.
    EXPECT_EQ(startedWithParents(writer), (StartedRuns{
                           {"script/common/outer.lua", std::nullopt},
                           {"script/common/child.lua", 1},
                           {"script/common/grandchild.lua", 2},
                           {"script/common/child.lua", std::nullopt},
                           {"script/common/grandchild.lua", 4}}));
    const auto finishes = writer.eventsOf<ScriptFinishEvent>();
    std::vector<std::uint64_t> finished;
    for (const ScriptFinishEvent& finish : finishes)
        finished.push_back(finish.executionId);
    // A run finishes after the runs it started, so the ids come innermost first: 3, 2, 1 for the
    // first script and 5, 4 for the second.
    EXPECT_EQ(finished, (std::vector<std::uint64_t>{3, 2, 1, 5, 4}));
}

TEST_F(TracedRunScriptTest, AQuitDuringASleepInsideRunScriptFinishesBothAsAbortedWithoutAnError)
{
    writeRootFile("pack", "script/common/outer.lua", "runscript('inner.lua') outer = 1");
    writeRootFile("pack", "script/common/inner.lua", "sleep(1000) after = 1");
    // The sleep is still waiting in frame 2, so the quit meets both traced runs in progress.
    world->quitAt(2);
    const auto run = world->run("runscript('outer.lua') last = 1");
    TestSupport::ScriptWorld::clearQuit();
    EXPECT_TRUE(run.aborted);
    EXPECT_EQ(run.log.find("Lua runtime error"), std::string::npos) << run.log;
    // Each of the three chunks would set its global right after the call that was cut off, so
    // three missing globals show that the abort went through every level.
    EXPECT_EQ(world->globalType("after"), "nil");
    EXPECT_EQ(world->globalType("outer"), "nil");
    EXPECT_EQ(world->globalType("last"), "nil");
    const auto finishes = writer.eventsOf<ScriptFinishEvent>();
    ASSERT_EQ(finishes.size(), 2u);
    EXPECT_EQ(finishes[0].executionId, 2u) << "the inner run ends first";
    EXPECT_EQ(finishes[0].status, ScriptExecutionStatus::Aborted);
    EXPECT_EQ(finishes[1].executionId, 1u);
    EXPECT_EQ(finishes[1].status, ScriptExecutionStatus::Aborted);
}

TEST_F(TracedRunTest, APayloadRunsUnderItsPathWithoutIdsOrEvents)
{
    // The first line is valid, but the chunk fails to compile as a whole, so its seenid() is never
    // called. The only id seen below comes from the second payload.
    const std::string text = "seenid()\nprint(x y)";
    const ScriptRunResult loadError =
        world->host().runSourcePayload(std::vector<std::uint8_t>(text.begin(), text.end()), "maps/p.lua");
    EXPECT_EQ(loadError.status, 1);
    EXPECT_EQ(loadError.line, 2u);
    EXPECT_EQ(loadError.column, 9u) << "the chunk is named by the path, so the line is found";
    const std::string good = "seenid()";
    EXPECT_EQ(world->host().runSourcePayload(std::vector<std::uint8_t>(good.begin(), good.end()), "p.lua").status, 0);
    // A payload that runs is given no execution id, so the command sees 0.
    EXPECT_EQ(seenIds, (std::vector<std::uint64_t>{0}));
    EXPECT_TRUE(writer.events.empty());

    // Either an empty path or an empty payload is enough for a refusal. This differs from a traced
    // run, where an empty source counts as completed.
    for (const auto& [payload, path] : {std::pair<std::string, std::string>{"x = 1", ""}, {"", "p.lua"}}) {
        const ScriptRunResult refused =
            world->host().runSourcePayload(std::vector<std::uint8_t>(payload.begin(), payload.end()), path);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.message, "Lua source path or payload is invalid");
    }
}

}  // namespace
