/*
 * Wraps runBuffer so that an editor run can follow which script ran, under which parent, and how
 * it ended. A traced run takes an id, enqueues a start event, pushes the id on executionStack_,
 * runs the bytes and enqueues the finish event as it leaves. Line and call events read the top of
 * that stack, so after a nested run returns they belong to its caller again. Without a trace
 * writer the ids and the stack still work, but no event is built.
 */
#include "script/Script.h"

#include "platform/editorrun/RuntimeTraceWriter.h"
#include "platform/editorrun/Sha256.h"
#include "platform/tasks/ScopeGuard.h"

#include <limits>

namespace {

// The largest execution id a trace carries: the largest integer a JSON
// number holds exactly.
constexpr std::uint64_t kLastExecutionId = 9007199254740991ull;

ScriptRunResult failedRun(const char* message)
{
    ScriptRunResult result;
    result.status = 1;
    result.message = message;
    return result;
}

// Tests the abort first because runBuffer reports an abort as status 2 too, the same as a runtime
// error.
EditorRun::ScriptExecutionStatus finishStatus(const ScriptRunResult& result, bool aborted)
{
    if (aborted)
        return EditorRun::ScriptExecutionStatus::Aborted;
    if (result.status == 1)
        return EditorRun::ScriptExecutionStatus::LoadError;
    if (result.status == 2)
        return EditorRun::ScriptExecutionStatus::RuntimeError;
    return EditorRun::ScriptExecutionStatus::Completed;
}

}  // namespace

std::uint64_t Script::takeExecutionId()
{
    if (traceWriter_)
        return traceWriter_->nextExecutionId();
    return nextExecutionId_++;
}

ScriptRunResult Script::runTracedSource(ScriptTraceOrigin& source, std::uint64_t parentExecutionId, bool parentGiven)
{
    // Checked before an id is taken, so a refused source uses none up.
    if (source.virtualPath.empty())
        return failedRun("Lua source virtual path is unavailable");
    const std::uint64_t id = takeExecutionId();
    // An id of 9007199254740991 is still accepted; 9007199254740992 is refused, as is the 0 of a
    // writer that has run out.
    if (id == 0 || id > kLastExecutionId)
        return failedRun("Lua trace execution ID space is exhausted");

    // An explicit parent of 0 means none; without one the run is a child
    // of the traced run that started it (a nested RunScript).
    EditorRun::OptionalId parent;
    if (parentGiven)
        parent = {parentExecutionId, parentExecutionId != 0};
    else if (!executionStack_.empty())
        parent = {executionStack_.back(), true};
    source.contentSha256 = EditorRun::sha256Hex(source.bytes.data(), source.bytes.size());

    if (traceWriter_) {
        EditorRun::ScriptStartEvent start;
        start.executionId = id;
        start.parentExecutionId = parent;
        start.virtualPath = source.virtualPath;
        start.contentSha256 = source.contentSha256;
        start.rootKind = static_cast<EditorRun::RootKind>(source.rootKind);
        start.rootOrdinal = source.rootOrdinal;
        // The flag keeps a missing pack id apart from one that is present but empty.
        start.resourcePackId = {source.resourcePackId.value_or(std::string()), source.resourcePackId.has_value()};
        start.sourceLayer = static_cast<EditorRun::SourceLayer>(source.sourceLayer);
        EditorRun::RuntimeTraceEvent event;
        event.payload = std::move(start);
        traceWriter_->enqueue(event);
    }

    ScriptRunResult result;
    bool loaded = false;
    bool aborted = false;
    // The finish pairs the start on every way out, a C++ exception too.
    executionStack_.push_back(id);
    // Declared after `result` and `aborted`, which it captures by reference, so it is destroyed
    // before them and reads their final values.
    const ScopeGuard finish([&] {
        executionStack_.pop_back();
        if (!traceWriter_)
            return;
        EditorRun::RuntimeTraceEvent event;
        event.payload = EditorRun::ScriptFinishEvent{id, finishStatus(result, aborted)};
        traceWriter_->enqueue(event);
    });
    // Lua takes a leading "@" as the mark of a file name and leaves it out of its messages, which
    // describeLuaError relies on to find the line.
    const std::string chunk = "@" + source.virtualPath;
    // runBuffer takes a signed 32-bit size. Larger sources go in as null with -1, which it rejects
    // before loading.
    const bool fits = source.bytes.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    // An empty source runs as an empty chunk.
    static const char kEmpty = '\0';
    const char* bytes = source.bytes.empty() ? &kEmpty : reinterpret_cast<const char*>(source.bytes.data());
    runBuffer(fits ? bytes : nullptr, fits ? static_cast<std::int32_t>(source.bytes.size()) : -1, chunk, &loaded,
              &result, &aborted);
    if (!loaded)
        result.status = 1;
    return result;
}

// Pushes no id, so when a traced run is in progress, lines and calls made here count towards that
// run.
ScriptRunResult Script::runSourcePayload(const std::vector<std::uint8_t>& payload, const std::string& path)
{
    if (path.empty() || payload.empty()
        || payload.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return failedRun("Lua source path or payload is invalid");
    ScriptRunResult result;
    bool loaded = false;
    runBuffer(reinterpret_cast<const char*>(payload.data()), static_cast<std::int32_t>(payload.size()), "@" + path,
              &loaded, &result, nullptr);
    if (!loaded)
        result.status = 1;
    return result;
}

void Script::traceSourceLine(std::uint32_t line)
{
    // The empty test has to come first, since back() on an empty vector is undefined.
    if (executionStack_.empty() || !traceWriter_ || executionStack_.back() == 0 || line == 0)
        return;
    EditorRun::RuntimeTraceEvent event;
    event.payload = EditorRun::SourceLineEvent{executionStack_.back(), line};
    traceWriter_->enqueue(event);
}

void Script::traceApiCall(const char* name, std::size_t length)
{
    if (executionStack_.empty() || !traceWriter_ || executionStack_.back() == 0 || !name || length == 0)
        return;
    EditorRun::RuntimeTraceEvent event;
    // Copies the name by its length, so the queued event doesn't depend on the caller's buffer.
    event.payload = EditorRun::ApiCallEvent{executionStack_.back(), std::string(name, length)};
    traceWriter_->enqueue(event);
}
