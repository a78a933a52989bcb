/*
 * Runs one editor session: it opens diagnostics, log and trace, lets the game run, stops the trace
 * and turns the game's result into an exit code. An output that cannot be opened is reported and
 * the session goes on without it. Diagnostics come first so that later failures can be written
 * there as well as to standard error. The outputs live in one struct that the reporter refers to,
 * so both see a writer appear or be dropped.
 */
#include "SessionRun.h"

#include <exception>
#include <string>
#include <utility>

namespace EditorRun {
namespace {

// Given to a scene result when the game failed without saying how; see classifyGameResult.
constexpr std::int32_t kUnclassifiedSceneStatus = 2;

struct SessionOutputs {
    // Destroyed in reverse order: the writer first (a running writer stops
    // with an orchestration failure), then its batch sink, then the
    // diagnostics writer with its line sink.
    std::unique_ptr<StructuredDiagnosticWriter> diagnostics;
    RuntimeTraceBatchSink traceSink;
    std::unique_ptr<RuntimeTraceWriter> trace;
};

// Holds references only, so the session, callbacks and outputs must outlive it. Because it refers
// to the outputs rather than to a writer, it can be built before the diagnostics are open.
class SessionReporter {
public:
    SessionReporter(const RuntimeSession& session, const OrchestrationCallbacks& callbacks,
                    SessionOutputs& outputs)
        : target_(session.descriptor.target.sceneId), callbacks_(callbacks), outputs_(outputs)
    {
    }

    void emit(DiagnosticSeverity severity, std::string code, std::string message, std::string file = {},
              std::uint32_t line = 0, std::uint32_t column = 0) const
    {
        StructuredDiagnostic diagnostic;
        diagnostic.severity = severity;
        diagnostic.code = std::move(code);
        diagnostic.message = std::move(message);
        diagnostic.file = std::move(file);
        diagnostic.line = line;
        diagnostic.column = column;
        diagnostic.target = target_;
        // Without a diagnostics writer the entry is dropped silently; a failed write clears the
        // writer through this same reference.
        emitStructuredDiagnostic(outputs_.diagnostics, diagnostic, callbacks_);
    }

    // Standard error first, then the file.
    void reportError(const std::string& code, const std::string& message) const
    {
        callbacks_.reportToStandardError(code, message);
        emit(DiagnosticSeverity::Error, code, message);
    }

private:
    const std::string& target_;
    const OrchestrationCallbacks& callbacks_;
    SessionOutputs& outputs_;
};

// Negative positions become 0, where a plain cast would turn -1 into 4294967295.
std::uint32_t positionOf(std::int32_t value)
{
    return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}

// A throwing callback and an empty sink count as the same failure. It goes to standard error
// alone, since there is no writer yet to record it.
void openDiagnostics(const RuntimeSession& session, const OrchestrationCallbacks& callbacks,
                     SessionOutputs& outputs)
{
    DiagnosticLineSink sink;
    try {
        sink = callbacks.openDiagnosticsSink();
    } catch (...) {
        sink = nullptr;
    }
    if (sink)
        outputs.diagnostics =
            std::make_unique<StructuredDiagnosticWriter>(session.descriptor.sessionId, std::move(sink));
    else
        callbacks.reportToStandardError("editor_run.diagnostics.open_failed", "Could not open diagnostics output");
}

void openLog(const OrchestrationCallbacks& callbacks, const SessionReporter& reporter)
{
    bool opened = false;
    try {
        opened = callbacks.openLog();
    } catch (...) {
        opened = false;
    }
    if (!opened)
        reporter.reportError("editor_run.log.open_failed", "Failed to create and flush the exact editor-run log");
}

// The sink is stored in the outputs before the writer is created, so that it also outlives the
// writer. After a failed open the empty sink is still passed to create, and a null writer is the
// one sign of failure, which gives a single report for either cause.
void openTrace(const RuntimeSession& session, const OrchestrationCallbacks& callbacks, SessionOutputs& outputs,
               const SessionReporter& reporter)
{
    try {
        outputs.traceSink = callbacks.openTraceSink();
    } catch (...) {
        outputs.traceSink = nullptr;
    }
    outputs.trace = RuntimeTraceWriter::create(session.descriptor.sessionId, outputs.traceSink, sessionTraceLimits());
    if (!outputs.trace)
        reporter.reportError("editor_run.trace.open_failed", "Failed to create and start the exact runtime trace");
}

// The outcome arrives as a plain number, so its range is checked before the cast: 2 passes through
// as the enumerator of that value, while -1 or 4 becomes OrchestrationFailure.
SessionOutcome traceOutcome(std::int32_t outcome)
{
    if (outcome < 0 || outcome > 3)
        return SessionOutcome::OrchestrationFailure;
    return static_cast<SessionOutcome>(outcome);
}

// Meant for outcomes other than Completed. A scene failure and any number without a case of its
// own share the scene exit code.
int failureExitCode(std::int32_t outcome)
{
    if (outcome == static_cast<std::int32_t>(SessionOutcome::ResourceFailure))
        return kExitIsolationFailure;
    if (outcome == static_cast<std::int32_t>(SessionOutcome::EngineFailure))
        return kExitEngineFailure;
    return kExitSceneFailure;
}

// A scene failure is described by its scene result, with path and position; the other outcomes use
// the result's own code and message. Empty texts are replaced by defaults, so a failure is not
// reported without a code or message.
void reportOutcomeFailure(const GameResult& result, const OrchestrationCallbacks& callbacks,
                          const SessionReporter& reporter)
{
    const bool engine = result.outcome == static_cast<std::int32_t>(SessionOutcome::EngineFailure);
    if (result.outcome == static_cast<std::int32_t>(SessionOutcome::SceneFailure)) {
        const SceneApplicationResult& scene = result.sceneResult;
        const std::string code = scene.code.empty() ? "editor_run.target.application_failed" : scene.code;
        const std::string message = scene.message.empty() ? "Failed to apply the editor-run scene" : scene.message;
        // The descriptor field goes to standard error only, as emit has no parameter for it.
        callbacks.reportToStandardError(code, message, scene.field, scene.path, positionOf(scene.line),
                                        positionOf(scene.column));
        reporter.emit(DiagnosticSeverity::Error, code, message, scene.path, positionOf(scene.line),
                      positionOf(scene.column));
        return;
    }
    // Any outcome other than an engine failure takes the resource defaults here.
    std::string code = result.code;
    if (code.empty())
        code = engine ? "editor_run.engine.init_failed" : "editor_run.resource.initialize_failed";
    std::string message = result.message;
    if (message.empty())
        message = engine ? "Engine initialization failed" : "Editor-run resource routing could not be installed";
    reporter.reportError(code, message);
}

}  // namespace

RuntimeTraceLimits sessionTraceLimits()
{
    // The writer's defaults are the session's limits.
    return RuntimeTraceLimits{};
}

// False means that nothing was recorded, either because there is no writer or because the write
// failed or threw.
bool emitStructuredDiagnostic(std::unique_ptr<StructuredDiagnosticWriter>& slot,
                              const StructuredDiagnostic& diagnostic, const OrchestrationCallbacks& callbacks)
{
    if (!slot)
        return false;
    bool written = false;
    try {
        written = slot->emit(diagnostic);
    } catch (...) {
        written = false;
    }
    if (written)
        return true;
    // Dropping the writer makes later calls return at the first test, so a broken output is
    // reported once and not for each further diagnostic.
    slot.reset();
    callbacks.reportToStandardError("editor_run.diagnostics.write_failed",
                                    "Failed to append and flush the structured diagnostic");
    return false;
}

// A non-zero run result must not pass as Completed. Run result 3 with outcome Completed and empty
// scene texts becomes a scene failure with status 2, the unclassified code and a message ending in
// "3". Scene texts already present are kept, though the status is overwritten. An outcome that
// already names a failure is returned unchanged, whatever the run result.
GameResult classifyGameResult(std::int32_t runResult, GameResult result)
{
    if (runResult == 0 || result.outcome != static_cast<std::int32_t>(SessionOutcome::Completed))
        return result;
    result.outcome = static_cast<std::int32_t>(SessionOutcome::SceneFailure);
    result.sceneResult.status = kUnclassifiedSceneStatus;
    if (result.sceneResult.code.empty())
        result.sceneResult.code = "editor_run.runtime.unclassified_failure";
    if (result.sceneResult.message.empty())
        result.sceneResult.message =
            "Game::run() returned a non-zero result without a typed editor-run failure: " + std::to_string(runResult);
    return result;
}

int runSession(const RuntimeSession& session, const PreparedResourcePhase& phase,
               const OrchestrationCallbacks& callbacks)
{
    // Declared before the reporter, which refers to it, and destroyed after it.
    SessionOutputs outputs;
    const SessionReporter reporter(session, callbacks, outputs);
    openDiagnostics(session, callbacks, outputs);
    reporter.emit(DiagnosticSeverity::Info, "editor_run.session.starting",
                  "Editor-run routing is ready; runtime initialization is starting");
    openLog(callbacks, reporter);
    openTrace(session, callbacks, outputs, reporter);

    // The trace pointer is null when the trace could not be opened, and the outputs keep ownership
    // of the writer. An exception from the game is not caught here; it leaves this function and
    // destroys the outputs on the way.
    const GameResult result = callbacks.runGame(session, phase, outputs.trace.get());

    // The trace is stopped before anything is reported, so that a failed final flush is known by
    // then. A missing writer counts as sound because openTrace has already reported it.
    const bool traceSound = !outputs.trace || outputs.trace->stop(traceOutcome(result.outcome));
    // A failed trace flush is reported but does not change the exit code: a completed game still
    // returns kExitCompleted.
    if (result.outcome == static_cast<std::int32_t>(SessionOutcome::Completed)) {
        if (!traceSound)
            reporter.reportError("editor_run.trace.write_failed", "Runtime trace terminal flush failed");
        reporter.emit(DiagnosticSeverity::Info, "editor_run.session.completed", "Editor-run ended normally");
        return kExitCompleted;
    }
    // The game's own failure is reported ahead of the trace's, and it alone decides the exit code.
    reportOutcomeFailure(result, callbacks, reporter);
    if (!traceSound)
        reporter.reportError("editor_run.trace.write_failed", "Runtime trace terminal flush failed");
    return failureExitCode(result.outcome);
}

}  // namespace EditorRun
