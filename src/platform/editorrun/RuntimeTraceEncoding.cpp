/*
 * Turns a trace record into its line of JSON text and weighs events for the writer's queue.
 * writeRuntimeTraceLine puts the common members first, then std::visit picks the appendPayload
 * overload for the payload the event holds, and the closing brace and line feed come last. The
 * helpers append to one string, whose emptiness tells appendKey to open the object, so it has to
 * be cleared before the first member. Enumerations become text through tables indexed by their
 * numeric value.
 */
#include "RuntimeTraceRecord.h"

#include "JsonEscape.h"

#include <charconv>
#include <type_traits>

namespace EditorRun {
namespace {

// The bytes of a line beyond its texts: keys, numbers and punctuation.
constexpr std::size_t kLineOverhead = 432;
// The fixed share of an event's queue weight. RuntimeTraceWriter.cpp repeats the number as
// kDroppedEventSize, so the two have to change together.
constexpr std::size_t kEventSizeBase = 176;

// Indexed by the numeric values of SessionOutcome: a new enumerator needs its text at the same
// position, and the tables below follow the same rule.
constexpr std::string_view kOutcomeNames[] = {"completed", "resource-failure", "engine-failure", "scene-failure",
                                              "orchestration-failure"};
constexpr std::string_view kScriptStatusNames[] = {"completed", "load-error", "runtime-error", "aborted"};
constexpr std::string_view kValueTypeNames[] = {"integer", "real", "string", "boolean", "nil"};
constexpr std::string_view kRootKindNames[] = {"active", "dependency-id", "common"};
constexpr std::string_view kSourceLayerNames[] = {"formal", "overlay"};

// An enumeration's text; an unchecked record out of range writes an empty
// text rather than reading past the table.
template <typename Enum, std::size_t N>
std::string_view nameOf(Enum value, const std::string_view (&names)[N])
{
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : std::string_view();
}

// Writes `,"key":` (or `{"key":` for the first member).
void appendKey(std::string& out, std::string_view key)
{
    out += out.empty() ? '{' : ',';
    out += '"';
    out += key;
    out += "\":";
}

void appendNumber(std::string& out, std::string_view key, std::uint64_t value)
{
    appendKey(out, key);
    // A 64-bit value has at most 20 digits, so std::to_chars cannot run out of room here and its
    // error code needs no check.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

// Only the value is escaped; the key is written as given, so it must need no escaping.
void appendText(std::string& out, std::string_view key, std::string_view value)
{
    appendKey(out, key);
    appendJsonString(out, value);
}

// An absent value leaves out the whole member instead of writing null or 0.
void appendOptionalNumber(std::string& out, std::string_view key, const OptionalId& value)
{
    if (value.present)
        appendNumber(out, key, value.value);
}

void appendPayload(std::string&, const SessionStartEvent&) {}

void appendPayload(std::string& out, const SessionFinishEvent& event)
{
    appendText(out, "status", nameOf(event.status, kOutcomeNames));
}

void appendPayload(std::string& out, const ScriptStartEvent& event)
{
    appendNumber(out, "executionId", event.executionId);
    appendOptionalNumber(out, "parentExecutionId", event.parentExecutionId);
    appendText(out, "virtualPath", event.virtualPath);
    appendText(out, "contentSha256", event.contentSha256);
    appendText(out, "rootKind", nameOf(event.rootKind, kRootKindNames));
    appendNumber(out, "rootOrdinal", event.rootOrdinal);
    if (event.resourcePackId.present)
        appendText(out, "resourcePackId", event.resourcePackId.value);
    appendText(out, "sourceLayer", nameOf(event.sourceLayer, kSourceLayerNames));
}

void appendPayload(std::string& out, const ScriptFinishEvent& event)
{
    appendNumber(out, "executionId", event.executionId);
    appendText(out, "status", nameOf(event.status, kScriptStatusNames));
}

void appendPayload(std::string& out, const SourceLineEvent& event)
{
    appendNumber(out, "executionId", event.executionId);
    appendNumber(out, "line", event.line);
}

void appendPayload(std::string& out, const ApiCallEvent& event)
{
    appendNumber(out, "executionId", event.executionId);
    appendText(out, "apiName", event.apiName);
}

void appendPayload(std::string& out, const MapChangeEvent& event)
{
    appendOptionalNumber(out, "executionId", event.executionId);
    appendText(out, "target", event.target);
}

// Both values go out as JSON strings whatever their type, and valueType tells how to read them: an
// integer going from 9 to 10 gives "beforeValue":"9","afterValue":"10".
void appendPayload(std::string& out, const VariableChangeEvent& event)
{
    appendOptionalNumber(out, "executionId", event.executionId);
    appendText(out, "variableName", event.variableName);
    appendText(out, "valueType", nameOf(event.valueType, kValueTypeNames));
    appendText(out, "beforeValue", event.beforeValue);
    appendText(out, "afterValue", event.afterValue);
}

void appendPayload(std::string& out, const TraceDroppedEvent& event)
{
    appendNumber(out, "droppedSourceLineCount", event.droppedSourceLineCount);
}

// The byte length of the event's texts.
std::size_t textBytes(const RuntimeTraceEvent& event)
{
    // Payload kinds without strings count as 0. Sizes are taken before JSON escaping, so a text
    // with quotes or control bytes takes more room in the line than is counted here.
    return std::visit(
        [](const auto& payload) -> std::size_t {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, ScriptStartEvent>)
                return payload.virtualPath.size() + payload.contentSha256.size() +
                       (payload.resourcePackId.present ? payload.resourcePackId.value.size() : 0);
            else if constexpr (std::is_same_v<Payload, ApiCallEvent>)
                return payload.apiName.size();
            else if constexpr (std::is_same_v<Payload, MapChangeEvent>)
                return payload.target.size();
            else if constexpr (std::is_same_v<Payload, VariableChangeEvent>)
                return payload.variableName.size() + payload.beforeValue.size() + payload.afterValue.size();
            else
                return 0;
        },
        event.payload);
}

}  // namespace

std::string_view runtimeTraceEventTypeName(RuntimeTraceEventType type)
{
    static constexpr std::string_view names[] = {"session.start", "session.finish", "script.start",
                                                 "script.finish", "source.line",    "api.call",
                                                 "map.change",    "variable.change", "trace.dropped"};
    return nameOf(type, names);
}

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    // Texts are valid UTF-8, so the bytes from 0x80 up pass as they are.
    for (const char c : text)
        appendJsonEscapedByte(out, static_cast<unsigned char>(c));
    out += '"';
}

void writeRuntimeTraceLine(const RuntimeTraceRecord& record, std::string& out)
{
    out.clear();
    // The reservation only saves reallocations: escaping can make the line longer than this
    // estimate, and the string then grows as usual.
    out.reserve(textBytes(record.event) + record.sessionId.size() + kLineOverhead);
    // Written unconditionally, so this is the member that opens the object.
    appendNumber(out, "schemaVersion", 1);
    appendText(out, "sessionId", record.sessionId);
    appendNumber(out, "sequence", record.sequence);
    appendText(out, "eventType", runtimeTraceEventTypeName(record.event.type()));
    if (record.event.elapsedSet)
        appendNumber(out, "elapsedMicroseconds", record.event.elapsedMicroseconds);
    std::visit([&out](const auto& payload) { appendPayload(out, payload); }, record.event.payload);
    out += "}\n";
}

bool encodeRuntimeTraceRecord(const RuntimeTraceRecord& record, std::string& out)
{
    out.clear();
    if (!validateRuntimeTraceRecord(record))
        return false;
    writeRuntimeTraceLine(record, out);
    return true;
}

// A source line weighs 176; a change of the variable "hp" from "9" to "10" weighs 176 + 2 + 1 + 2
// = 181. The writer adds this weight on queueing and computes it again on removal, so it must not
// depend on anything that changes in between.
std::size_t runtimeTraceEventSize(const RuntimeTraceEvent& event)
{
    return kEventSizeBase + textBytes(event);
}

bool isSourceLineEvent(const RuntimeTraceEvent& event)
{
    return event.type() == RuntimeTraceEventType::SourceLine;
}

}  // namespace EditorRun
