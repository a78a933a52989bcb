/*
 * Drives one editor run through a fixed sequence of callbacks and reduces whatever happens to an
 * exit code. runInsideHandler loads the session, prepares and installs the routing, installs the
 * file layout and then runs the session, stopping at the first refusal. orchestrateEditorRun
 * surrounds it with the exception handling and undoes the layout if it was installed. The two
 * share the layoutInstalled flag, which keeps its value even when an exception discards the return
 * value. Failures are told as single lines through reportToStandardError.
 */
#include "Orchestration.h"

#include "SessionRun.h"

#include <charconv>
#include <exception>
#include <string>

namespace EditorRun {
namespace {

// The leading space belongs to the part itself, so a skipped empty part leaves no gap in the line.
void appendPart(std::string& text, std::string_view name, std::string_view value)
{
    if (value.empty())
        return;
    text += ' ';
    text += name;
    text += '=';
    text += value;
}

// Zero means that no position is known. The largest value, 4294967295, has ten digits and fits the
// buffer; to_chars writes no terminator, so the length comes from the returned end pointer.
void appendNumber(std::string& text, std::string_view name, std::uint32_t value)
{
    if (value == 0)
        return;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    appendPart(text, name, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Session failures carry 64-bit positions; a position beyond 32 bits is
// not a position an editor can show.
std::uint32_t narrowPosition(std::uint64_t value)
{
    // The zero makes appendNumber drop the part: 4294967295 is still printed, 4294967296 is left
    // out.
    return value > 0xFFFFFFFFULL ? 0 : static_cast<std::uint32_t>(value);
}

// The stage decides first, so a read-stage failure gives 66 whatever its status. The status counts
// only when the stage is None, which failed() still treats as a failure if the status is not zero:
// 3 then gives 66, 8 gives 68 and 6 gives 67.
int sessionFailureExitCode(const SessionFailure& failure)
{
    switch (failure.stage) {
    case SessionFailureStage::DescriptorRead:
        return kExitDescriptorUnreadable;
    case SessionFailureStage::DescriptorValidation:
        return kExitDescriptorInvalid;
    case SessionFailureStage::Isolation:
        return kExitIsolationFailure;
    case SessionFailureStage::None:
        break;
    }
    if (failure.status >= 2 && failure.status <= 4)
        return kExitDescriptorUnreadable;
    if (failure.status == 8 || failure.status == 9)
        return kExitIsolationFailure;
    return kExitDescriptorInvalid;
}

void reportSessionFailure(const SessionFailure& failure, const OrchestrationCallbacks& callbacks)
{
    // A failure without code or message still produces a full line, because the defaults fill in.
    // Line and column stay zero, and so unprinted, unless the descriptor parser supplied them.
    callbacks.reportToStandardError(failure.code.empty() ? "editor_run.descriptor.invalid" : failure.code,
                                    failure.message.empty() ? "Failed to load the editor-run descriptor"
                                                            : failure.message,
                                    failure.field, genericPathText(failure.path), narrowPosition(failure.line),
                                    narrowPosition(failure.column));
}

void reportPhaseFailure(const PreparedResourcePhase& phase, const OrchestrationCallbacks& callbacks)
{
    callbacks.reportToStandardError(phase.code.empty() ? "editor_run.resource.routing_failed" : phase.code,
                                    phase.message.empty() ? "Editor-run resource routing failed" : phase.message,
                                    phase.field,
                                    phase.valueText.empty() ? genericPathText(phase.path) : phase.valueText);
}

// Steps up to the installed layout; a refusal returns its exit code with
// `layoutInstalled` still false.
int runInsideHandler(const std::filesystem::path& descriptorPath, const OrchestrationCallbacks& callbacks,
                     bool& layoutInstalled)
{
    const RuntimeSession session = callbacks.loadSession(descriptorPath);
    if (session.failed()) {
        reportSessionFailure(session.failure, callbacks);
        return sessionFailureExitCode(session.failure);
    }
    const PreparedResourcePhase phase = callbacks.prepareResourcePhase(session);
    // An unusable phase must stop here, before the installs: its search roots and target files may
    // never have been filled.
    if (!phase.usable()) {
        reportPhaseFailure(phase, callbacks);
        return kExitIsolationFailure;
    }
    if (!callbacks.installResourceRouting(phase)) {
        callbacks.reportToStandardError("editor_run.resource.install_failed",
                                        "Failed to install the prepared resource routing");
        return kExitIsolationFailure;
    }
    if (!callbacks.installFileLayout(session, phase)) {
        callbacks.reportToStandardError("editor_run.isolation.install_failed",
                                        "Failed to install the isolated editor-run file layout");
        return kExitIsolationFailure;
    }
    // Set before the session runs, not after, so that an exception thrown by runSession still
    // leads the caller to reset the layout.
    layoutInstalled = true;
    return runSession(session, phase, callbacks);
}

}  // namespace

bool OrchestrationCallbacks::complete() const
{
    return loadSession && prepareResourcePhase && installResourceRouting && installFileLayout &&
           openDiagnosticsSink && openTraceSink && openLog && runGame && resetFileLayout && writeStandardError;
}

void OrchestrationCallbacks::reportToStandardError(std::string_view code, std::string_view message,
                                                   std::string_view field, std::string_view path,
                                                   std::uint32_t line, std::uint32_t column) const
{
    // This can really be empty here: orchestrateEditorRun reports an incomplete record through
    // this same method.
    if (!writeStandardError)
        return;
    try {
        std::string text(code);
        text += ": ";
        text += message;
        appendPart(text, "field", field);
        appendPart(text, "path", path);
        appendNumber(text, "line", line);
        appendNumber(text, "column", column);
        text += '\n';
        writeStandardError(text);
    } catch (...) {
        // Standard error is the last place a failure can be told; a failure
        // to tell it has nowhere to go.
    }
}

// Puts a "/" before each named element and skips the root and the empty element left by a trailing
// separator. "/a//b/" becomes "/a/b"; the relative "a/b" is first built as "/a/b" and then loses
// its first character; "/" collects nothing and is restored by the last line. An empty path gives
// empty text, which appendPart leaves out.
std::string genericPathText(const std::filesystem::path& path)
{
    if (path.empty())
        return {};
    std::string text;
    for (const auto& element : path) {
        const std::string name = element.generic_string();
        if (name.empty() || name == "/")
            continue;
        text += '/';
        text += name;
    }
    if (!path.is_absolute())
        return text.empty() ? std::string() : text.substr(1);
    return text.empty() ? std::string("/") : text;
}

File::EditorRunLayoutRequest isolatedLayoutRequest(const RuntimeSession& session)
{
    File::EditorRunLayoutRequest request;
    request.overlayRoot = genericPathText(session.sessionRoot / "overlay");
    request.saveRoot = genericPathText(session.sessionRoot / "save");
    request.applicationStateRoot = genericPathText(session.sessionRoot / "application-state");
    request.outputRoot = genericPathText(session.diagnosticsDirectory);
    request.diagnosticsPath = genericPathText(session.diagnosticsDirectory / "diagnostics.jsonl");
    request.logPath = genericPathText(session.diagnosticsDirectory / "game.log");
    request.tracePath = genericPathText(session.runtimeTracePath);
    return request;
}

bool installIsolatedFileLayout(const RuntimeSession& session)
{
    // The identities are passed by address from the session, so the session must outlive this
    // call.
    return File::installEditorRunLayout(isolatedLayoutRequest(session), &session.outputIdentities);
}

int orchestrateEditorRun(const std::filesystem::path& descriptorPath, const OrchestrationCallbacks& callbacks)
{
    // Checked before the try block, since calling an empty std::function would throw in the middle
    // of the run, possibly with the layout already installed.
    if (!callbacks.complete()) {
        callbacks.reportToStandardError("editor_run.orchestration.invalid",
                                        "Editor-run production callbacks are incomplete");
        return kExitIsolationFailure;
    }
    bool layoutInstalled = false;
    int exitCode = kExitIsolationFailure;
    try {
        exitCode = runInsideHandler(descriptorPath, callbacks, layoutInstalled);
    } catch (const std::exception& error) {
        callbacks.reportToStandardError("editor_run.orchestration.exception", error.what());
        // Covers exceptions from each step, the game included, so a throw after the layout was
        // installed also ends as 68.
        exitCode = kExitIsolationFailure;
    } catch (...) {
        callbacks.reportToStandardError("editor_run.orchestration.exception",
                                        "Unknown exception during editor-run orchestration");
        exitCode = kExitIsolationFailure;
    }
    // Nothing is reset after a refusal that came before the layout was in place.
    if (!layoutInstalled)
        return exitCode;
    try {
        callbacks.resetFileLayout();
    } catch (const std::exception& error) {
        callbacks.reportToStandardError("editor_run.isolation.reset_failed", error.what());
        // A failed reset replaces even a successful result: a game that completed with 0 then ends
        // with 68.
        exitCode = kExitIsolationFailure;
    } catch (...) {
        callbacks.reportToStandardError("editor_run.isolation.reset_failed",
                                        "Unknown exception while resetting the editor-run File layout");
        exitCode = kExitIsolationFailure;
    }
    return exitCode;
}

}  // namespace EditorRun
