#pragma once

#include "RuntimeTraceEvent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One line of the runtime trace file, its checks and its encoding. Every
// line is a JSON object with a fixed member order, written without
// whitespace and ended by one line feed, so the editor can read the file
// line by line and compare runs byte for byte.

namespace EditorRun {

// The largest number a line may carry: every reader holds it in a double
// without loss.
inline constexpr std::uint64_t kMaxTraceNumber = 9007199254740991ULL;

struct RuntimeTraceRecord {
    std::string sessionId;
    std::uint64_t sequence = 0;
    RuntimeTraceEvent event;
};

// "session.start", "variable.change", ...
std::string_view runtimeTraceEventTypeName(RuntimeTraceEventType type);

// True when the event's elapsed time (if set) and its payload pass every
// rule of the format; which rule failed is not reported.
bool validateRuntimeTraceEvent(const RuntimeTraceEvent& event);
// The session id, the sequence and the event.
bool validateRuntimeTraceRecord(const RuntimeTraceRecord& record);

// Empties `out` and writes the record's line, without checking it: for
// events checked when they were handed over and records the writer makes.
void writeRuntimeTraceLine(const RuntimeTraceRecord& record, std::string& out);
// Empties `out`, checks the record and writes its line only when it is
// valid; false leaves `out` empty.
bool encodeRuntimeTraceRecord(const RuntimeTraceRecord& record, std::string& out);

// What the event weighs in the writer's queue: 176 plus its texts. Not the
// length of its line.
std::size_t runtimeTraceEventSize(const RuntimeTraceEvent& event);
bool isSourceLineEvent(const RuntimeTraceEvent& event);

// `text` as a JSON string: the short escapes, \u00XX for the other control
// bytes, every other byte (UTF-8 included) as it is.
void appendJsonString(std::string& out, std::string_view text);

// The text checks of the format.
// Well-formed UTF-8 of at most `maxLength` bytes; NUL is allowed.
bool isValidUtf8Bytes(std::string_view text, std::size_t maxLength, bool allowEmpty);
// Well-formed UTF-8, 1 to `maxLength` bytes, no NUL.
bool isValidUtf8Text(std::string_view text, std::size_t maxLength);
// A relative resource path the strict normalisation gives back unchanged.
bool isCanonicalVirtualPath(std::string_view path);
// -7, 0, 12; never 007, +7 or -0.
bool isCanonicalTraceInteger(std::string_view text);
// 1e5, -0.5e-3, -0.0; never 1E5, 1e+5, 1e05, .5, 5., -0, nan or inf.
bool isCanonicalTraceReal(std::string_view text);

}  // namespace EditorRun
