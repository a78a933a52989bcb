/*
 * Runs whole editor-run sessions against a fake environment and checks what reaches standard
 * error, the diagnostics file and the runtime trace, along with the exit code. The Session fixture
 * supplies callbacks for opening the outputs, running the game and writing errors, and its flags
 * make single parts refuse or throw. Standard error, diagnostics and the game call share one list,
 * so the tests can check the order between them, while trace batches are kept apart. Flags have to
 * be set before run(), which builds the callbacks and goes through the session once. One test
 * calls classifyGameResult directly and then feeds its answer through a session.
 */
#include "editorrun/SessionRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EditorRun::GameResult;
using EditorRun::OrchestrationCallbacks;
using EditorRun::PreparedResourcePhase;
using EditorRun::RuntimeSession;

// Both channels in the order they were written: "err " + a standard error
// line, "file " + a diagnostics line; and the trace lines apart.
struct Session {
    RuntimeSession session;
    PreparedResourcePhase phase;
    GameResult game;
    bool diagnosticsOpen = true;
    // Counted down by the sink with each line it accepts. The default is far more than a session
    // here writes, so refusals occur only in a test that lowers it.
    std::size_t diagnosticLinesTaken = 1000;  // the file refuses every line after these
    bool logOpen = true;
    bool traceOpen = true;
    // The first batch is still accepted, since the trace is empty then; each later one is refused.
    // This lets the trace open normally and fail afterwards.
    bool traceRefusesAfterStart = false;
    bool openersThrow = false;
    // Shared by three callbacks, and the game adds "game" to it as well. Separate lists would lose
    // the order between the channels.
    std::vector<std::string> written;
    std::vector<std::string> trace;
    // Stays false if the game received a null writer, but also if the recording game callback
    // never ran.
    bool gameHadWriter = false;

    Session()
    {
        session.descriptor.sessionId = "0f8fad5b-d9cb-469f-a165-70867728950e";
        session.descriptor.target.sceneId = "scene-7";
    }

    // The openers have two ways to fail: they throw, or they return an empty sink (false for the
    // log). A sink that did open can still refuse a single line by returning false. The lambdas
    // capture this, so the Session must stay in place while they are in use.
    OrchestrationCallbacks callbacks()
    {
        OrchestrationCallbacks record;
        record.openDiagnosticsSink = [this] {
            if (openersThrow)
                throw std::runtime_error("no");
            if (!diagnosticsOpen)
                return EditorRun::DiagnosticLineSink();
            return EditorRun::DiagnosticLineSink([this](std::string_view line) {
                // Tested before counting down, because the counter is unsigned and would wrap
                // around at zero. With a start value of 1 the first line is taken and the second
                // refused.
                if (diagnosticLinesTaken == 0)
                    return false;
                --diagnosticLinesTaken;
                written.push_back("file " + std::string(line));
                return true;
            });
        };
        record.openLog = [this] {
            // Throws an int, not a std::exception, so a handler that catches only standard
            // exceptions would not be enough.
            if (openersThrow)
                throw 3;
            return logOpen;
        };
        record.openTraceSink = [this] {
            if (openersThrow)
                throw std::runtime_error("no");
            if (!traceOpen)
                return EditorRun::RuntimeTraceBatchSink();
            return EditorRun::RuntimeTraceBatchSink([this](std::string_view batch) {
                if (traceRefusesAfterStart && !trace.empty())
                    return false;
                trace.emplace_back(batch);
                return true;
            });
        };
        // Returns the prepared result without looking at the session or the phase; a test picks
        // the ending by filling in game beforehand.
        record.runGame = [this](const RuntimeSession&, const PreparedResourcePhase&,
                                EditorRun::RuntimeTraceWriter* writer) {
            gameHadWriter = writer != nullptr;
            written.push_back("game");
            return game;
        };
        record.writeStandardError = [this](std::string_view text) { written.push_back("err " + std::string(text)); };
        return record;
    }

    int run() { return EditorRun::runSession(session, phase, callbacks()); }

    // The outcome the trace ended with: the quoted word after the
    // "session.finish" line's event type; empty without that line.
    std::string traceOutcome() const
    {
        std::string all;
        // Joined first, so it makes no difference in which batch the finish line arrived or
        // whether it was split between two.
        for (const std::string& batch : trace)
            all += batch;
        const auto at = all.find("\"session.finish\"");
        if (at == std::string::npos)
            return {};
        // If no line break follows, the length becomes very large and substr simply stops at the
        // end of the text.
        const std::string line = all.substr(at, all.find('\n', at) - at);
        for (const char* name : {"completed", "resource-failure", "engine-failure", "scene-failure",
                                 "orchestration-failure"})
            if (line.find("\"" + std::string(name) + "\"") != std::string::npos)
                return name;
        return "?";
    }

    // The entries with their JSON lines cut to "file <severity> <code>".
    std::vector<std::string> summary() const
    {
        std::vector<std::string> out;
        for (const std::string& entry : written) {
            // True when the entry does not begin with "file ". Standard error lines and the game
            // marker are kept whole, so the tests still compare their full text and line break.
            if (entry.rfind("file ", 0) != 0) {
                out.push_back(entry);
                continue;
            }
            auto member = [&](const std::string& name) {
                const auto at = entry.find("\"" + name + "\":\"");
                if (at == std::string::npos)
                    return std::string("?");
                // The 4 stands for the two quotes around the name, the colon and the opening quote
                // of the value: for code the value starts 8 characters after the match. It ends at
                // the next quote, which suits plain words such as severities and codes.
                const auto start = at + name.size() + 4;
                return entry.substr(start, entry.find('"', start) - start);
            };
            out.push_back("file " + member("severity") + " " + member("code"));
        }
        return out;
    }
};

TEST(EditorRunSession, CompletedGameWritesStartingAndCompleted)
{
    Session run;
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.summary(), (std::vector<std::string>{"file info editor_run.session.starting", "game",
                                                       "file info editor_run.session.completed"}));
    EXPECT_TRUE(run.gameHadWriter);
    // Stops the test here if there is no trace, because front() on an empty vector is undefined.
    ASSERT_FALSE(run.trace.empty());
    EXPECT_NE(run.trace.front().find("session.start"), std::string::npos);
    EXPECT_EQ(run.traceOutcome(), "completed");
    // Every line names the session and the scene.
    EXPECT_NE(run.written[0].find("\"sessionId\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"sequence\":1,"), std::string::npos) << run.written[0];
    EXPECT_NE(run.written[0].find("\"target\":\"scene-7\""), std::string::npos);
}

TEST(EditorRunSession, OpenFailuresReachStandardErrorBeforeTheFileAndTheRunGoesOn)
{
    Session run;
    // The diagnostics sink still works here, so both failures appear twice, on standard error
    // first and then in the file. Neither changes the exit code, and without a trace the game gets
    // a null writer.
    run.logOpen = false;
    run.traceOpen = false;
    EXPECT_EQ(run.run(), 0);
    EXPECT_FALSE(run.gameHadWriter);
    EXPECT_EQ(run.summary(),
              (std::vector<std::string>{
                  "file info editor_run.session.starting",
                  "err editor_run.log.open_failed: Failed to create and flush the exact editor-run log\n",
                  "file error editor_run.log.open_failed",
                  "err editor_run.trace.open_failed: Failed to create and start the exact runtime trace\n",
                  "file error editor_run.trace.open_failed", "game", "file info editor_run.session.completed"}));

    // With every opener throwing there is no diagnostics file either, so the three failures appear
    // on standard error alone. The game still runs and the exit code is still 0.
    Session throwing;
    throwing.openersThrow = true;
    EXPECT_EQ(throwing.run(), 0);
    EXPECT_EQ(throwing.summary(),
              (std::vector<std::string>{
                  "err editor_run.diagnostics.open_failed: Could not open diagnostics output\n",
                  "err editor_run.log.open_failed: Failed to create and flush the exact editor-run log\n",
                  "err editor_run.trace.open_failed: Failed to create and start the exact runtime trace\n", "game"}));
}

TEST(EditorRunSession, OutcomesDecideTheExitCodeWithDefaultTexts)
{
    struct Row {
        std::int32_t outcome;
        int exitCode;
        std::string line;
        std::string traceOutcome;
    };
    // Outcomes 1, 2 and 3 give exit codes 68, 69 and 70. The unknown outcome 7 shares 70 with the
    // scene failure and the default text with the resource failure, and only its trace outcome
    // sets it apart.
    const Row rows[] = {
        {1, 68, "editor_run.resource.initialize_failed: Editor-run resource routing could not be installed\n",
         "resource-failure"},
        {2, 69, "editor_run.engine.init_failed: Engine initialization failed\n", "engine-failure"},
        {3, 70, "editor_run.target.application_failed: Failed to apply the editor-run scene\n", "scene-failure"},
        {7, 70, "editor_run.resource.initialize_failed: Editor-run resource routing could not be installed\n",
         "orchestration-failure"},
    };
    for (const Row& row : rows) {
        Session run;
        run.game.outcome = row.outcome;
        EXPECT_EQ(run.run(), row.exitCode) << row.outcome;
        // The file entry in the summary holds just the code, so it is cut from the expected line
        // at the first colon.
        const std::string code = row.line.substr(0, row.line.find(':'));
        EXPECT_EQ(run.summary(), (std::vector<std::string>{"file info editor_run.session.starting", "game",
                                                           "err " + row.line, "file error " + code}))
            << row.outcome;
        EXPECT_EQ(run.traceOutcome(), row.traceOutcome) << row.outcome;
    }
    // Given texts win over the defaults.
    Session given;
    given.game.outcome = 2;
    given.game.code = "editor_run.engine.x";
    given.game.message = "no window";
    EXPECT_EQ(given.run(), 69);
    EXPECT_EQ(given.summary()[2], "err editor_run.engine.x: no window\n");
}

TEST(EditorRunSession, SceneFailureShowsTheFieldOnStandardErrorAndThePositionInTheFile)
{
    Session run;
    run.game.outcome = 3;
    // For outcome 3 the code and message are taken from the scene result, while game.code and
    // game.message stay empty. The arguments are status, code, field, path, message, line and
    // column.
    run.game.sceneResult.set(9, "editor_run.target.script_load_failed", "target.entry_script", "scripts/a.txt",
                             "bad token", 4, 12);
    EXPECT_EQ(run.run(), 70);
    ASSERT_EQ(run.written.size(), 4U);
    EXPECT_EQ(run.written[2], "err editor_run.target.script_load_failed: bad token field=target.entry_script "
                              "path=scripts/a.txt line=4 column=12\n");
    const std::string& file = run.written[3];
    EXPECT_NE(file.find("\"file\":\"scripts/a.txt\",\"line\":4,\"column\":12"), std::string::npos) << file;
    // The field name is part of the standard error line only; the file line carries the path and
    // position as separate members.
    EXPECT_EQ(file.find("target.entry_script"), std::string::npos) << file;
}

TEST(EditorRunSession, RefusedTerminalFlushIsReportedBeforeTheEnd)
{
    Session completed;
    // The trace opened, so the refusal shows up only when the session writes its end. It is
    // reported before the completed line, and the exit code remains 0.
    completed.traceRefusesAfterStart = true;
    EXPECT_EQ(completed.run(), 0);
    EXPECT_EQ(completed.summary(),
              (std::vector<std::string>{"file info editor_run.session.starting", "game",
                                        "err editor_run.trace.write_failed: Runtime trace terminal flush failed\n",
                                        "file error editor_run.trace.write_failed",
                                        "file info editor_run.session.completed"}));

    Session failed;
    failed.traceRefusesAfterStart = true;
    // When the game failed as well, its own error is reported first and still decides the exit
    // code; the trace failure follows it.
    failed.game.outcome = 2;
    EXPECT_EQ(failed.run(), 69);
    EXPECT_EQ(failed.summary(),
              (std::vector<std::string>{"file info editor_run.session.starting", "game",
                                        "err editor_run.engine.init_failed: Engine initialization failed\n",
                                        "file error editor_run.engine.init_failed",
                                        "err editor_run.trace.write_failed: Runtime trace terminal flush failed\n",
                                        "file error editor_run.trace.write_failed"}));
}

TEST(EditorRunSession, FirstRefusedDiagnosticDropsTheWriterForGood)
{
    Session run;
    // The starting line uses up the one accepted line. The log failure is then refused, which
    // gives a single write_failed on standard error. The later scene error reaches standard error
    // without a second such report, because the file is no longer tried.
    run.diagnosticLinesTaken = 1;
    run.logOpen = false;
    run.game.outcome = 3;
    EXPECT_EQ(run.run(), 70);
    EXPECT_EQ(run.summary(),
              (std::vector<std::string>{
                  "file info editor_run.session.starting",
                  "err editor_run.log.open_failed: Failed to create and flush the exact editor-run log\n",
                  "err editor_run.diagnostics.write_failed: Failed to append and flush the structured diagnostic\n",
                  "game", "err editor_run.target.application_failed: Failed to apply the editor-run scene\n"}));
}

TEST(EditorRunSession, MissingDiagnosticsFileLeavesOnlyStandardError)
{
    Session run;
    // The starting and completed lines are written to the file only, so without it a successful
    // run leaves nothing but the opening failure and the game itself.
    run.diagnosticsOpen = false;
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.summary(),
              (std::vector<std::string>{"err editor_run.diagnostics.open_failed: Could not open diagnostics output\n",
                                        "game"}));
}

TEST(EditorRunSession, ClassifyingTheGameResult)
{
    GameResult silent;
    // The game returned 2 but its result reports no failure of its own, so it is turned into a
    // scene failure with a code and message that name the returned number.
    const GameResult unclassified = EditorRun::classifyGameResult(2, silent);
    EXPECT_EQ(unclassified.outcome, 3);
    EXPECT_EQ(unclassified.sceneResult.status, 2);
    EXPECT_EQ(unclassified.sceneResult.code, "editor_run.runtime.unclassified_failure");
    EXPECT_EQ(unclassified.sceneResult.message,
              "Game::run() returned a non-zero result without a typed editor-run failure: 2");
    const std::string negative = EditorRun::classifyGameResult(-5, silent).sceneResult.message;
    // The last four characters are the colon, the space and the number with its sign, so a
    // negative value must not lose its minus.
    EXPECT_EQ(negative.substr(negative.size() - 4), ": -5");

    GameResult resource;
    resource.outcome = 1;
    resource.code = "c";
    // A result that already names its failure is kept as it is, even though the returned number is
    // -1: the scene result stays untouched at status 0.
    const GameResult kept = EditorRun::classifyGameResult(-1, resource);
    EXPECT_EQ(kept.outcome, 1);
    EXPECT_EQ(kept.code, "c");
    EXPECT_EQ(kept.sceneResult.status, 0);
    EXPECT_EQ(EditorRun::classifyGameResult(0, silent).outcome, 0);

    Session run;
    // Sends the classified result through a whole session, to show that its code and message reach
    // standard error unchanged.
    run.game = unclassified;
    EXPECT_EQ(run.run(), 70);
    EXPECT_EQ(run.summary()[2], "err editor_run.runtime.unclassified_failure: Game::run() returned a non-zero "
                                "result without a typed editor-run failure: 2\n");
}

TEST(EditorRunSession, GameThatThrowsPassesThroughAfterTheTraceStopped)
{
    Session run;
    // run() builds its own callbacks, so a replaced game has to be passed to runSession directly.
    OrchestrationCallbacks record = run.callbacks();
    // The return type must be given, since a body that only throws would be deduced as void. This
    // game does not add "game" to the list, which is why the summary below lacks it.
    record.runGame = [](const RuntimeSession&, const PreparedResourcePhase&, EditorRun::RuntimeTraceWriter*) -> GameResult {
        throw std::runtime_error("boom");
    };
    EXPECT_THROW(EditorRun::runSession(run.session, run.phase, record), std::runtime_error);
    // The finish line is in the trace although runSession did not return normally, so the trace is
    // ended before the exception leaves. The exception itself gets no diagnostic: the summary
    // holds just the starting line.
    EXPECT_EQ(run.traceOutcome(), "orchestration-failure");
    EXPECT_EQ(run.summary(), std::vector<std::string>{"file info editor_run.session.starting"});
}

}  // namespace
