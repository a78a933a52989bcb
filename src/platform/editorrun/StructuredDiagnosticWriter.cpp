/*
 * Turns a diagnostic into one line of JSON and hands it to the sink under a lock. emit() builds
 * the line from the member, number and string helpers, and appendRepairedJsonString makes text
 * from outside fit for JSON by checking every non-ASCII sequence. The sequence number is the only
 * state that changes, and it moves on only after the sink has accepted a line.
 */
#include "StructuredDiagnosticWriter.h"

#include "JsonEscape.h"

#include <charconv>

namespace EditorRun {
namespace {

// Room for member names, punctuation and numbers; it only sizes the reservation, so a longer line
// still works.
constexpr std::size_t kDiagnosticLineOverhead = 160;

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t code = 0, smallest = 0;
    // `smallest` is the lowest code point that needs this length. It exposes overlong forms: C0 AF
    // decodes to 0x2F, below 0x80, and is refused.
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    // `at` lies inside the text, so the subtraction cannot wrap; a sequence cut off by the end
    // counts as broken.
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Surrogates and values above 0x10FFFF are not valid in UTF-8 even when the bit pattern is
    // right.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void appendNumber(std::string& out, std::uint64_t value)
{
    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room and its error
    // code needs no check.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

// An empty `out` marks the first member and gets the opening brace, so the line must start out
// empty. The key is written unescaped and must need no escaping.
void appendMember(std::string& out, std::string_view key)
{
    out += out.empty() ? "{\"" : ",\"";
    out += key;
    out += "\":";
}

std::string_view severityName(DiagnosticSeverity severity)
{
    switch (severity) {
    case DiagnosticSeverity::Info:
        return "info";
    case DiagnosticSeverity::Warning:
        return "warning";
    default:
        return "error";
    }
}

}  // namespace

void appendRepairedJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, i);
            if (length == 0) {
                // Only one byte is skipped, so a valid character right after a broken one
                // survives: E2 82 41 becomes two replacements and then "A".
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        appendJsonEscapedByte(out, byte);
        ++i;
    }
    out += '"';
}

StructuredDiagnosticWriter::StructuredDiagnosticWriter(std::string sessionId, LineSink sink)
    : sessionId_(std::move(sessionId)), sink_(std::move(sink))
{
}

bool StructuredDiagnosticWriter::isEnabled() const
{
    return !sessionId_.empty() && static_cast<bool>(sink_);
}

// The next number starts at 1, so after three accepted lines it is 4 and the count is 3.
std::uint64_t StructuredDiagnosticWriter::emittedCount() const
{
    std::lock_guard lock(mutex_);
    return nextSequence_ - 1;
}

bool StructuredDiagnosticWriter::emit(const StructuredDiagnostic& diagnostic)
{
    if (diagnostic.code.empty() || !isEnabled())
        return false;
    // Held through the sink call, which keeps lines in sequence order across threads. The sink
    // must therefore not call emit() or emittedCount() on this writer, as the mutex is not
    // recursive.
    std::lock_guard lock(mutex_);
    std::string line;
    line.reserve(diagnostic.code.size() + diagnostic.message.size() + diagnostic.file.size() +
                 diagnostic.target.size() + sessionId_.size() + kDiagnosticLineOverhead);
    appendMember(line, "schemaVersion");
    line += '1';
    appendMember(line, "sessionId");
    appendRepairedJsonString(line, sessionId_);
    appendMember(line, "sequence");
    appendNumber(line, nextSequence_);
    appendMember(line, "severity");
    appendRepairedJsonString(line, severityName(diagnostic.severity));
    appendMember(line, "code");
    appendRepairedJsonString(line, diagnostic.code);
    appendMember(line, "message");
    appendRepairedJsonString(line, diagnostic.message);
    // Line and column mean nothing without a file, so they are written only inside this branch,
    // and 0 stands for unknown.
    if (!diagnostic.file.empty()) {
        appendMember(line, "file");
        appendRepairedJsonString(line, diagnostic.file);
        if (diagnostic.line != 0) {
            appendMember(line, "line");
            appendNumber(line, diagnostic.line);
        }
        if (diagnostic.column != 0) {
            appendMember(line, "column");
            appendNumber(line, diagnostic.column);
        }
    }
    if (!diagnostic.target.empty()) {
        appendMember(line, "target");
        appendRepairedJsonString(line, diagnostic.target);
    }
    line += "}\n";
    if (!sink_(line))
        return false;
    ++nextSequence_;
    return true;
}

}  // namespace EditorRun
