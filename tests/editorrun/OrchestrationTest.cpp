/*
 * Drives orchestrateEditorRun with fake callbacks and checks the exit code, the steps called and
 * the text sent to standard error. An Orchestra holds what the fake steps return or throw: a test
 * sets those fields, calls run(), then reads calls and standardError. Steps follow the order of
 * kEveryStep and a failure cuts the sequence short, though resetFileLayout still runs if the game
 * throws after the layout was installed. A complete run ends with 0, the failures with 66, 67 or
 * 68. The last test checks the layout paths computed from a session, without a run.
 */
#include "editorrun/Orchestration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using EditorRun::GameResult;
using EditorRun::OrchestrationCallbacks;
using EditorRun::PreparedResourcePhase;
using EditorRun::RuntimeSession;
using EditorRun::SessionFailureStage;

// A callbacks record whose every member records its name; the session,
// phase and results of the steps are set by each test.
struct Orchestra {
    RuntimeSession session;
    PreparedResourcePhase phase;
    // Setting this or layoutInstalled to false makes the matching install step report a refusal
    // rather than throw.
    bool routingInstalled = true;
    bool layoutInstalled = true;
    // The three throwers are empty by default, which means the step does not throw; a test assigns
    // a function that throws what it wants to see reported.
    std::function<void()> loadThrows;
    std::function<void()> gameThrows;
    std::function<void()> resetThrows;
    // Step names in call order. A name is added before the step can throw, so a failing step is
    // listed too.
    std::vector<std::string> calls;
    std::string standardError;

    Orchestra() { session.descriptor.sessionId = "0f8fad5b-d9cb-469f-a165-70867728950e"; }

    // The lambdas capture `this` and read the fields when called, so a test may change fields
    // after building the record, but the Orchestra must outlive it.
    OrchestrationCallbacks callbacks()
    {
        OrchestrationCallbacks record;
        record.loadSession = [this](const std::filesystem::path&) {
            calls.push_back("loadSession");
            if (loadThrows)
                loadThrows();
            // Returned by value, so the run works on a copy and the test's own session stays as it
            // was set.
            return session;
        };
        record.prepareResourcePhase = [this](const RuntimeSession&) {
            calls.push_back("prepareResourcePhase");
            return phase;
        };
        record.installResourceRouting = [this](const PreparedResourcePhase&) {
            calls.push_back("installResourceRouting");
            return routingInstalled;
        };
        record.installFileLayout = [this](const RuntimeSession&, const PreparedResourcePhase&) {
            calls.push_back("installFileLayout");
            return layoutInstalled;
        };
        record.openDiagnosticsSink = [this] {
            calls.push_back("openDiagnosticsSink");
            // Accepts each line and drops it; these tests check that the sink is opened, not what
            // is written to it.
            return EditorRun::DiagnosticLineSink([](std::string_view) { return true; });
        };
        record.openTraceSink = [this] {
            calls.push_back("openTraceSink");
            return EditorRun::RuntimeTraceBatchSink([](std::string_view) { return true; });
        };
        record.openLog = [this] {
            calls.push_back("openLog");
            return true;
        };
        record.runGame = [this](const RuntimeSession&, const PreparedResourcePhase&, EditorRun::RuntimeTraceWriter*) {
            calls.push_back("runGame");
            if (gameThrows)
                gameThrows();
            // A default result counts as success: the complete run below ends with 0.
            return GameResult{};
        };
        record.resetFileLayout = [this] {
            calls.push_back("resetFileLayout");
            if (resetThrows)
                resetThrows();
        };
        // Kept out of `calls`, so the expected step lists stay the same whether or not an error
        // line was printed.
        record.writeStandardError = [this](std::string_view text) { standardError += text; };
        return record;
    }

    // The path is only a placeholder, since the fake loadSession ignores its argument and returns
    // the prepared session.
    int run() { return EditorRun::orchestrateEditorRun("/s/descriptor.json", callbacks()); }
};

// The log is opened between the two sinks, which differs from the order in which callbacks() fills
// the record.
const std::vector<std::string> kEveryStep = {"loadSession", "prepareResourcePhase", "installResourceRouting",
                                             "installFileLayout", "openDiagnosticsSink", "openLog",
                                             "openTraceSink", "runGame", "resetFileLayout"};

TEST(EditorRunOrchestration, CompleteRunCallsEveryStepInOrderAndEndsWithZero)
{
    Orchestra orchestra;
    EXPECT_EQ(orchestra.run(), 0);
    EXPECT_EQ(orchestra.calls, kEveryStep);
    EXPECT_EQ(orchestra.standardError, "");
}

// The record is checked before the first step: one empty member is enough to refuse with 68, even
// if that step would have come last.
TEST(EditorRunOrchestration, RecordWithAnEmptyMemberCallsNothing)
{
    using Member = void (*)(OrchestrationCallbacks&);
    // One entry for each step callback. writeStandardError is left out because it is not needed
    // for the refusal itself, and is tested separately after the loop.
    const std::vector<Member> clearers = {
        [](OrchestrationCallbacks& r) { r.loadSession = nullptr; },
        [](OrchestrationCallbacks& r) { r.prepareResourcePhase = nullptr; },
        [](OrchestrationCallbacks& r) { r.installResourceRouting = nullptr; },
        [](OrchestrationCallbacks& r) { r.installFileLayout = nullptr; },
        [](OrchestrationCallbacks& r) { r.openDiagnosticsSink = nullptr; },
        [](OrchestrationCallbacks& r) { r.openTraceSink = nullptr; },
        [](OrchestrationCallbacks& r) { r.openLog = nullptr; },
        [](OrchestrationCallbacks& r) { r.runGame = nullptr; },
        [](OrchestrationCallbacks& r) { r.resetFileLayout = nullptr; },
    };
    for (std::size_t i = 0; i < clearers.size(); ++i) {
        Orchestra orchestra;
        // A fresh record on each pass, so that exactly one member is empty at a time.
        OrchestrationCallbacks record = orchestra.callbacks();
        clearers[i](record);
        EXPECT_EQ(EditorRun::orchestrateEditorRun("/d.json", record), 68) << i;
        EXPECT_TRUE(orchestra.calls.empty()) << i;
        EXPECT_EQ(orchestra.standardError,
                  "editor_run.orchestration.invalid: Editor-run production callbacks are incomplete\n")
            << i;
    }
    // Without standard error the refusal is silent.
    Orchestra silent;
    OrchestrationCallbacks record = silent.callbacks();
    record.writeStandardError = nullptr;
    EXPECT_EQ(EditorRun::orchestrateEditorRun("/d.json", record), 68);
    EXPECT_TRUE(silent.calls.empty());
}

// A stage of DescriptorRead, DescriptorValidation or Isolation decides the code alone: the same
// status 2 gives 66, 67 and 68. With None the status decides: 2, 3 and 4 give 66, 8 and 9 give 68,
// and 1, 5 and 7 give 67.
TEST(EditorRunOrchestration, SessionFailureExitCodeFollowsStageThenStatus)
{
    struct Row {
        SessionFailureStage stage;
        std::int32_t status;
        int exitCode;
    };
    // The rows with stage 9 use a value cast from a plain number. It is handled through the status
    // as None is, so 8 gives 68, and status 0 still ends with 67.
    const Row rows[] = {
        {SessionFailureStage::DescriptorRead, 2, 66},       {SessionFailureStage::DescriptorValidation, 2, 67},
        {SessionFailureStage::Isolation, 2, 68},            {SessionFailureStage::None, 2, 66},
        {SessionFailureStage::None, 3, 66},                 {SessionFailureStage::None, 4, 66},
        {SessionFailureStage::None, 8, 68},                 {SessionFailureStage::None, 9, 68},
        {SessionFailureStage::None, 1, 67},                 {SessionFailureStage::None, 5, 67},
        {SessionFailureStage::None, 7, 67},                 {static_cast<SessionFailureStage>(9), 8, 68},
        {static_cast<SessionFailureStage>(9), 0, 67},
    };
    for (const Row& row : rows) {
        Orchestra orchestra;
        orchestra.session.failure.stage = row.stage;
        orchestra.session.failure.status = row.status;
        orchestra.session.failure.code = "editor_run.x";
        orchestra.session.failure.message = "M";
        // As an int the stage can be streamed into the failure messages, which then name the row
        // as stage/status.
        const int stage = static_cast<int>(row.stage);
        EXPECT_EQ(orchestra.run(), row.exitCode) << stage << "/" << row.status;
        // A failed session stops the run right after loading; nothing was installed, so there is
        // no reset either.
        EXPECT_EQ(orchestra.calls, std::vector<std::string>{"loadSession"}) << stage << "/" << row.status;
        EXPECT_EQ(orchestra.standardError, "editor_run.x: M\n") << stage << "/" << row.status;
    }
}

TEST(EditorRunOrchestration, FailureLineFormat)
{
    struct Row {
        std::string code, message, field;
        std::filesystem::path path;
        std::uint64_t line, column;
        std::string expected;
    };
    // The path is printed in a tidied form: "/x//y" becomes "/x/y" and "rel//y/" loses its
    // trailing slash, while a lone "/" is kept.
    const Row rows[] = {
        {"", "", "", "", 0, 0, "editor_run.descriptor.invalid: Failed to load the editor-run descriptor\n"},
        {"", "", "f", "/a/b", 3, 9,
         "editor_run.descriptor.invalid: Failed to load the editor-run descriptor field=f path=/a/b line=3 "
         "column=9\n"},
        {"editor_run.isolation.unavailable", "Editor-run private output directories must be distinct",
         "outputPaths", "/home/u/s/save", 0, 0,
         "editor_run.isolation.unavailable: Editor-run private output directories must be distinct "
         "field=outputPaths path=/home/u/s/save\n"},
        {"c", "m", "", "/", 0, 4, "c: m path=/ column=4\n"},
        {"c", "m", "", "/x//y", 7, 0, "c: m path=/x/y line=7\n"},
        {"c", "m", "", "rel//y/", 0, 0, "c: m path=rel/y\n"},
    };
    for (const Row& row : rows) {
        Orchestra orchestra;
        // This stage fixes the exit code at 67 for the whole table, so the rows differ in their
        // text alone.
        orchestra.session.failure.stage = SessionFailureStage::DescriptorValidation;
        orchestra.session.failure.status = 6;
        orchestra.session.failure.code = row.code;
        orchestra.session.failure.message = row.message;
        orchestra.session.failure.field = row.field;
        orchestra.session.failure.path = row.path;
        orchestra.session.failure.line = row.line;
        orchestra.session.failure.column = row.column;
        EXPECT_EQ(orchestra.run(), 67);
        EXPECT_EQ(orchestra.standardError, row.expected);
    }
}

TEST(EditorRunOrchestration, PhaseFailurePrintsTheValueTextOverThePath)
{
    Orchestra orchestra;
    // Empty code and message bring in the routing defaults, and the empty value text lets the path
    // be printed, tidied from "/s//overlay" to "/s/overlay".
    orchestra.phase.setFailure(EditorRun::PhaseStatus::OverlayUnavailable, "", "", "overlayRoot", "",
                               "/s//overlay");
    EXPECT_EQ(orchestra.run(), 68);
    EXPECT_EQ(orchestra.standardError,
              "editor_run.resource.routing_failed: Editor-run resource routing failed field=overlayRoot "
              "path=/s/overlay\n");

    Orchestra withValue;
    // Here both a value text and a path are given; "virtual/a.txt" takes the place of "/s/overlay"
    // after "path=".
    withValue.phase.setFailure(EditorRun::PhaseStatus::OverlayOriginMismatch, "editor_run.x", "M", "origins",
                               "virtual/a.txt", "/s/overlay");
    EXPECT_EQ(withValue.run(), 68);
    EXPECT_EQ(withValue.standardError, "editor_run.x: M field=origins path=virtual/a.txt\n");
    // The failure is noticed before routing is installed, so no later step is called.
    EXPECT_EQ(withValue.calls, (std::vector<std::string>{"loadSession", "prepareResourcePhase"}));
}

// An install step that returns false ends the run with 68 and its own error line. resetFileLayout
// belongs to a layout that was installed, so it is absent from both call lists, even where routing
// had already succeeded.
TEST(EditorRunOrchestration, RefusedRoutingOrLayoutEndsWithoutReset)
{
    Orchestra routing;
    routing.routingInstalled = false;
    EXPECT_EQ(routing.run(), 68);
    EXPECT_EQ(routing.standardError,
              "editor_run.resource.install_failed: Failed to install the prepared resource routing\n");
    EXPECT_EQ(routing.calls,
              (std::vector<std::string>{"loadSession", "prepareResourcePhase", "installResourceRouting"}));

    Orchestra layout;
    layout.layoutInstalled = false;
    EXPECT_EQ(layout.run(), 68);
    EXPECT_EQ(layout.standardError,
              "editor_run.isolation.install_failed: Failed to install the isolated editor-run file layout\n");
    EXPECT_EQ(layout.calls, (std::vector<std::string>{"loadSession", "prepareResourcePhase",
                                                      "installResourceRouting", "installFileLayout"}));
}

// A throw while loading comes before the layout exists and must not reset it; a throw from the
// game comes after, so the reset must be the last call. The exit code is 68 in both cases.
TEST(EditorRunOrchestration, ExceptionsAreReportedAndResetOnlyAnInstalledLayout)
{
    struct Row {
        const char* name;
        bool inGame;
        bool standard;
        std::string expected;
    };
    const Row rows[] = {
        {"load std", false, true, "editor_run.orchestration.exception: disk gone\n"},
        {"load other", false, false,
         "editor_run.orchestration.exception: Unknown exception during editor-run orchestration\n"},
        {"game std", true, true, "editor_run.orchestration.exception: disk gone\n"},
        {"game other", true, false,
         "editor_run.orchestration.exception: Unknown exception during editor-run orchestration\n"},
    };
    for (const Row& row : rows) {
        Orchestra orchestra;
        // Both branches are wrapped in std::function because two lambdas have different types and
        // the conditional needs a common one. The thrown int has no what() text, so the fixed
        // "Unknown exception" message is expected for it.
        std::function<void()> thrower = row.standard ? std::function<void()>([] { throw std::runtime_error("disk gone"); })
                                                     : std::function<void()>([] { throw 7; });
        (row.inGame ? orchestra.gameThrows : orchestra.loadThrows) = thrower;
        EXPECT_EQ(orchestra.run(), 68) << row.name;
        EXPECT_EQ(orchestra.standardError, row.expected) << row.name;
        // The empty check comes first because back() on an empty vector is undefined.
        EXPECT_EQ(!orchestra.calls.empty() && orchestra.calls.back() == "resetFileLayout", row.inGame) << row.name;
    }
}

// The game has returned normally here, yet a failing reset turns the result from 0 into 68. It is
// reported under reset_failed, not under the general orchestration exception code.
TEST(EditorRunOrchestration, ResetThatThrowsAfterACompletedSessionGives68)
{
    Orchestra standard;
    standard.resetThrows = [] { throw std::runtime_error("busy"); };
    EXPECT_EQ(standard.run(), 68);
    EXPECT_EQ(standard.standardError, "editor_run.isolation.reset_failed: busy\n");

    Orchestra other;
    // Not derived from std::exception, so the fixed text replaces the what() message.
    other.resetThrows = [] { throw 1; };
    EXPECT_EQ(other.run(), 68);
    EXPECT_EQ(other.standardError,
              "editor_run.isolation.reset_failed: Unknown exception while resetting the editor-run File layout\n");
}

// The overlay, save and state directories are fixed names under sessionRoot, and the diagnostics
// and log files are fixed names under diagnosticsDirectory.
TEST(EditorRunOrchestration, LayoutRequestUsesTheFixedNamesUnderTheSession)
{
    RuntimeSession session;
    // The doubled slash here and the trailing slash on the diagnostics directory do not appear in
    // the expected paths.
    session.sessionRoot = "/home/u//s";
    session.diagnosticsDirectory = "/home/u/s/out/";
    session.runtimeTracePath = "/home/u/s/out/runtime-trace.jsonl";
    // Points outside the session on purpose: the request must still use the overlay directory
    // under sessionRoot, not this one.
    session.descriptor.overlayRoot = "/elsewhere/overlay";
    const File::EditorRunLayoutRequest request = EditorRun::isolatedLayoutRequest(session);
    EXPECT_EQ(request.overlayRoot, "/home/u/s/overlay");
    EXPECT_EQ(request.saveRoot, "/home/u/s/save");
    EXPECT_EQ(request.applicationStateRoot, "/home/u/s/application-state");
    EXPECT_EQ(request.outputRoot, "/home/u/s/out");
    EXPECT_EQ(request.diagnosticsPath, "/home/u/s/out/diagnostics.jsonl");
    EXPECT_EQ(request.logPath, "/home/u/s/out/game.log");
    EXPECT_EQ(request.tracePath, "/home/u/s/out/runtime-trace.jsonl");
}

}  // namespace
