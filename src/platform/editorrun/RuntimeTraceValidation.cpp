/*
 * Checks trace events and records against the format before they are encoded.
 * validateRuntimeTraceRecord covers the session id and the sequence and hands the event to
 * validateRuntimeTraceEvent, where std::visit selects the isValidPayload overload for its kind.
 * Those overloads are built from small text and number checks that keep no state. Input is not
 * corrected: a value in a deviating spelling is refused.
 */
#include "RuntimeTraceRecord.h"

#include "platform/routing/ResourcePath.h"

#include <type_traits>

namespace EditorRun {
namespace {

constexpr std::size_t kSessionIdLength = 36;
constexpr std::size_t kMaxNameLength = 1024;
constexpr std::size_t kMaxVariableNameLength = 4096;
constexpr std::size_t kMaxValueLength = 65536;
constexpr std::size_t kMaxPathLength = 65536;
constexpr std::size_t kShaLength = 64;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLowerHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f');
}

// Ids start at 1, so the 0 that RuntimeTraceWriter::nextExecutionId returns when its numbers run
// out does not pass.
bool isId(std::uint64_t id)
{
    return id >= 1 && id <= kMaxTraceNumber;
}

bool isOptionalId(const OptionalId& id)
{
    return !id.present || isId(id.value);
}

// Accepts groups of 8, 4, 4, 4 and 12 lowercase hexadecimal digits joined by dashes: 32 + 4 = 36
// characters. Uppercase digits are refused.
bool isSessionId(std::string_view id)
{
    if (id.size() != kSessionIdLength)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !isLowerHex(id[i]))
            return false;
    }
    return true;
}

bool isSha256Text(std::string_view text)
{
    if (text.size() != kShaLength)
        return false;
    for (char c : text)
        if (!isLowerHex(c))
            return false;
    return true;
}

// Reads "0" or a digit 1-9 followed by digits from `pos`; false when there
// is no such run.
bool skipIntegerDigits(std::string_view text, std::size_t& pos)
{
    if (pos >= text.size() || !isDigit(text[pos]))
        return false;
    // A leading zero ends the run at once: for "007" pos stops at 1, and the caller refuses the
    // text because characters remain.
    if (text[pos] == '0') {
        ++pos;
        return true;
    }
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    return true;
}

bool matchesValueType(TraceValueType type, std::string_view value)
{
    switch (type) {
    case TraceValueType::Integer:
        return isCanonicalTraceInteger(value);
    case TraceValueType::Real:
        return isCanonicalTraceReal(value);
    // Any text will do here, as the caller has already checked its UTF-8 and length.
    case TraceValueType::String:
        return true;
    case TraceValueType::Boolean:
        return value == "true" || value == "false";
    case TraceValueType::Nil:
        return value.empty();
    }
    return false;
}

bool isValidPayload(const SessionStartEvent&)
{
    return true;
}

bool isValidPayload(const SessionFinishEvent& event)
{
    // An enumeration with a fixed underlying type can hold numbers that have no enumerator, so the
    // range is tested. The bound must name the last enumerator.
    return static_cast<unsigned>(event.status) <= static_cast<unsigned>(SessionOutcome::OrchestrationFailure);
}

bool isValidPayload(const ScriptStartEvent& event)
{
    // rootOrdinal may be 0, unlike the ids, and an absent parent or pack id passes whatever its
    // value field holds.
    return isId(event.executionId) && isOptionalId(event.parentExecutionId) &&
           isCanonicalVirtualPath(event.virtualPath) && isSha256Text(event.contentSha256) &&
           static_cast<unsigned>(event.rootKind) <= static_cast<unsigned>(RootKind::Common) &&
           event.rootOrdinal <= kMaxTraceNumber &&
           (!event.resourcePackId.present || isValidUtf8Text(event.resourcePackId.value, kMaxNameLength)) &&
           static_cast<unsigned>(event.sourceLayer) <= static_cast<unsigned>(SourceLayer::Overlay);
}

bool isValidPayload(const ScriptFinishEvent& event)
{
    return isId(event.executionId) &&
           static_cast<unsigned>(event.status) <= static_cast<unsigned>(ScriptExecutionStatus::Aborted);
}

bool isValidPayload(const SourceLineEvent& event)
{
    return isId(event.executionId) && isId(event.line);
}

bool isValidPayload(const ApiCallEvent& event)
{
    if (!isId(event.executionId) || !isValidUtf8Text(event.apiName, kMaxNameLength))
        return false;
    // Only ASCII capitals are refused; the bytes of multi-byte characters pass.
    for (char c : event.apiName)
        if (c >= 'A' && c <= 'Z')
            return false;
    return true;
}

bool isValidPayload(const MapChangeEvent& event)
{
    return isOptionalId(event.executionId) && isCanonicalVirtualPath(event.target);
}

bool isValidPayload(const VariableChangeEvent& event)
{
    // One valueType governs both values: with Nil both must be empty, and with Integer an empty
    // value on either side fails.
    return isOptionalId(event.executionId) && isValidUtf8Text(event.variableName, kMaxVariableNameLength) &&
           isValidUtf8Bytes(event.beforeValue, kMaxValueLength, true) &&
           isValidUtf8Bytes(event.afterValue, kMaxValueLength, true) &&
           static_cast<unsigned>(event.valueType) <= static_cast<unsigned>(TraceValueType::Nil) &&
           matchesValueType(event.valueType, event.beforeValue) && matchesValueType(event.valueType, event.afterValue);
}

bool isValidPayload(const TraceDroppedEvent& event)
{
    return isId(event.droppedSourceLineCount);
}

}  // namespace

bool isValidUtf8Bytes(std::string_view text, std::size_t maxLength, bool allowEmpty)
{
    if (text.size() > maxLength || (text.empty() && !allowEmpty))
        return false;
    return isValidUtf8(text);
}

bool isValidUtf8Text(std::string_view text, std::size_t maxLength)
{
    return isValidUtf8Bytes(text, maxLength, false) && text.find('\0') == std::string_view::npos;
}

bool isCanonicalVirtualPath(std::string_view path)
{
    if (path.empty() || path.size() > kMaxPathLength)
        return false;
    const NormalizedRelativePath normalized = normalizeRelativeResourcePath(path);
    return normalized.status == RelativePathStatus::Ok && normalized.path == path;
}

bool isCanonicalTraceInteger(std::string_view text)
{
    if (text == "-0")
        return false;
    // For "-12" the digits start at 1 and end at 3, the text's size, so it passes; a lone "-" has
    // no digit and fails. The size of the number itself is not limited.
    std::size_t pos = text.starts_with('-') ? 1 : 0;
    return skipIntegerDigits(text, pos) && pos == text.size();
}

bool isCanonicalTraceReal(std::string_view text)
{
    // Only this bare form is refused; "-0.0" passes the steps below.
    if (text == "-0")
        return false;
    // "-0.5e-3" takes pos from 1 to 2 for the "0", to 4 after ".5", to 6 after "e-" and to 7, the
    // text's size, after "3". "1e05" stops behind the exponent's 0 and fails on the leftover 5.
    std::size_t pos = text.starts_with('-') ? 1 : 0;
    if (!skipIntegerDigits(text, pos))
        return false;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (pos >= text.size() || !isDigit(text[pos]))
            return false;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
    }
    if (pos < text.size() && text[pos] == 'e') {
        ++pos;
        if (pos < text.size() && text[pos] == '-')
            ++pos;
        if (!skipIntegerDigits(text, pos))
            return false;
    }
    return pos == text.size();
}

bool validateRuntimeTraceEvent(const RuntimeTraceEvent& event)
{
    if (event.elapsedSet && event.elapsedMicroseconds > kMaxTraceNumber)
        return false;
    return std::visit([](const auto& payload) { return isValidPayload(payload); }, event.payload);
}

bool validateRuntimeTraceRecord(const RuntimeTraceRecord& record)
{
    return isSessionId(record.sessionId) && record.sequence >= 1 && record.sequence <= kMaxTraceNumber &&
           validateRuntimeTraceEvent(record.event);
}

}  // namespace EditorRun
