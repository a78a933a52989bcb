#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

// The diagnostics of an editor-run session as JSON lines for the external
// editor: one compact object per diagnostic with a fixed member order, the
// session id and a sequence number, every line valid UTF-8 (a broken byte
// of a message is written as U+FFFD) without raw control bytes.

namespace EditorRun {

enum class DiagnosticSeverity : std::int32_t { Info = 0, Warning = 1, Error = 2 };

struct StructuredDiagnostic {
    DiagnosticSeverity severity = DiagnosticSeverity::Info;
    std::string code;  // e.g. "editor_run.session.starting"; never empty
    std::string message;
    std::string file;  // empty for none
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::string target;  // empty for none
};

class StructuredDiagnosticWriter {
public:
    using LineSink = std::function<bool(std::string_view)>;

    StructuredDiagnosticWriter(std::string sessionId, LineSink sink);

    // True when the sink took the line. A refused line leaves its sequence
    // number to the next; an empty code or session id writes nothing.
    // Lines reach the sink in sequence order from any thread.
    bool emit(const StructuredDiagnostic& diagnostic);
    bool isEnabled() const;
    std::uint64_t emittedCount() const;

private:
    const std::string sessionId_;
    const LineSink sink_;
    mutable std::mutex mutex_;
    std::uint64_t nextSequence_ = 1;
};

// `text` as a JSON string whose bytes are all valid UTF-8: the short
// escapes, \u00XX for other control bytes, and "\ufffd" for each byte that
// does not begin a well-formed sequence.
void appendRepairedJsonString(std::string& out, std::string_view text);

}  // namespace EditorRun
