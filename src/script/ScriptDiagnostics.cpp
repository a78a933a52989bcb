#include "script/ScriptDiagnostics.h"

#include <cctype>
#include <limits>

namespace {

// The length of the well-formed UTF-8 character that starts at `at`, or 0
// when the bytes there are not one (overlong, surrogate, above U+10FFFF,
// truncated, a stray continuation byte).
std::size_t utf8CharacterLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF)
        return 0;
    return length;
}

// The text of line `number` (from 1) of the source: lines end at LF, and a
// CR before the LF, or at the very end of the source, is not part of the
// line (the text after the last LF is a line, as Lua counts them). False
// when the source has fewer lines.
bool sourceLine(std::string_view source, std::uint32_t number, std::string_view& line)
{
    std::size_t start = 0;
    for (std::uint32_t n = 1; n < number; ++n) {
        const std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos)
        end = source.size();
    if (end > start && source[end - 1] == '\r')
        --end;
    line = source.substr(start, end - start);
    return true;
}

// How many times `token` occurs in `text`, counting overlapping places,
// stopping at two; `first` is where it occurs first.
int occurrencesUpToTwo(std::string_view text, std::string_view token, std::size_t& first)
{
    first = text.find(token);
    if (first == std::string_view::npos)
        return 0;
    return text.find(token, first + 1) == std::string_view::npos ? 1 : 2;
}

// The column of a load error on its line (Lua's parser names the token it
// stopped at, or the end of the chunk); 0 when it cannot be told.
std::uint32_t loadErrorColumn(std::string_view line, std::string_view message)
{
    if (message.size() < 6)
        return 0;
    constexpr std::string_view kNear = "near '";
    const std::size_t near = message.rfind(kNear);
    if (near != std::string_view::npos) {
        const std::size_t tokenStart = near + kNear.size();
        const std::size_t tokenEnd = message.find('\'', tokenStart);
        if (tokenEnd != std::string_view::npos) {
            std::size_t offset = 0;
            if (occurrencesUpToTwo(line, message.substr(tokenStart, tokenEnd - tokenStart), offset) == 1)
                return utf8ColumnAt(line, offset);
        }
    }
    if (message.find("near <eof>") != std::string_view::npos)
        return utf8ColumnAt(line, line.size());
    return 0;
}

}  // namespace

std::uint32_t utf8ColumnAt(std::string_view line, std::size_t offset)
{
    if (offset > line.size())
        return 0;
    std::uint64_t charactersBefore = 0;
    bool onCharacterStart = offset == line.size();
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = utf8CharacterLength(line, at);
        if (length == 0)
            return 0;
        if (at < offset)
            ++charactersBefore;
        if (at == offset)
            onCharacterStart = true;
        at += length;
    }
    if (!onCharacterStart || charactersBefore >= std::numeric_limits<std::uint32_t>::max())
        return 0;
    return static_cast<std::uint32_t>(charactersBefore + 1);
}

void describeLuaError(ScriptRunResult& result, std::int32_t status, const std::string& message,
                      const std::string& chunkName, std::string_view source)
{
    result.status = status;
    result.line = 0;
    result.column = 0;
    result.message = message;

    std::string_view name = chunkName;
    if (name.starts_with('@'))
        name.remove_prefix(1);
    const std::string prefix = std::string(name) + ":";
    if (!message.starts_with(prefix))
        return;
    std::size_t at = prefix.size();
    std::uint64_t line = 0;
    const std::size_t digitsStart = at;
    while (at < message.size() && std::isdigit(static_cast<unsigned char>(message[at]))) {
        line = line * 10 + static_cast<std::uint64_t>(message[at] - '0');
        if (line > 0xFFFFFFFFull)
            return;
        ++at;
    }
    if (at == digitsStart || line == 0 || at >= message.size() || message[at] != ':')
        return;
    ++at;
    while (at < message.size() && std::isspace(static_cast<unsigned char>(message[at])))
        ++at;
    result.line = static_cast<std::uint32_t>(line);
    result.message = message.substr(at);

    std::string_view lineText;
    if (status == 1 && !source.empty() && sourceLine(source, result.line, lineText))
        result.column = loadErrorColumn(lineText, result.message);
}
