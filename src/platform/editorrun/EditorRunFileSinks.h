#pragma once

#include "GuardedSinkFile.h"
#include "RuntimeTraceWriter.h"

#include <functional>
#include <memory>
#include <string_view>

// The two output files of an editor-run session that the session writes
// itself: "diagnostics.jsonl", a line per diagnostic, and
// "runtime-trace.jsonl", a batch of trace lines per call. Each hands out a
// callable that owns it, so the file closes when the last holder lets go.

namespace EditorRun {

using DiagnosticLineSink = std::function<bool(std::string_view)>;

class DiagnosticsFileSink : public GuardedSinkFile {
public:
    // A sink with its file created, or null (nothing left open) when no
    // layout is installed, the file exists or cannot be made.
    static std::shared_ptr<DiagnosticsFileSink> open();
    // Holds a shared reference to this sink and appends each line.
    DiagnosticLineSink lineSink();

private:
    DiagnosticsFileSink() : GuardedSinkFile(EditorRunSinkKind::Diagnostics) {}
};

class RuntimeTraceFileSink : public GuardedSinkFile {
public:
    static std::shared_ptr<RuntimeTraceFileSink> open();
    // Holds a shared reference to this sink and appends each batch. Throws
    // std::bad_weak_ptr on a sink no shared pointer owns.
    RuntimeTraceBatchSink batchSink();

private:
    RuntimeTraceFileSink() : GuardedSinkFile(EditorRunSinkKind::Trace) {}
};

}  // namespace EditorRun
