/*
 * Turns raw script text into the forms that commands compare and compute with: trimmed views,
 * lower-case copies, 32-bit integers, slash-only resource paths and fixed-buffer keys. trimmedView
 * is the base step; the copying helpers, the number parser and the key class work on its result.
 * resolveIntOperand joins the two halves, trying the text as a number before it asks the world's
 * variable list.
 */
#include "script/queries/ScriptText.h"

#include "platform/text/StringUtils.h"
#include "world/LiveWorld.h"
#include "world/state/VariableList.h"

namespace ScriptText {

std::string_view trimmedView(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    // Stopping at begin keeps blank text in range: both marks meet at the end and the view is
    // empty.
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string trimWhitespace(std::string_view text)
{
    return std::string(trimmedView(text));
}

std::string lowerCaseString(std::string_view text)
{
    return toLowerCopy(text);
}

std::string trimmedLowerCase(std::string_view text)
{
    return toLowerCopy(trimmedView(text));
}

bool parseStrictInt32(std::string_view text, std::int32_t& out)
{
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Blank text and a lone sign both end here, since no digit is left to read.
    if (at == text.size())
        return false;
    // The magnitude may reach 2^31 for the most negative value; one digit
    // past that already fails, so 64 bits never overflow.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit)
            return false;
    }
    // 2147483648 passes the loop, but only a minus sign makes it fit.
    if (!negative && magnitude == kLimit)
        return false;
    out = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool parseTrimmedInt32(std::string_view text, std::int32_t& out)
{
    const std::string_view trimmed = trimmedView(text);
    return !trimmed.empty() && parseStrictInt32(trimmed, out);
}

std::string normaliseResourcePath(std::string_view text)
{
    std::string path = trimmedLowerCase(text);
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

std::string_view pathBaseName(std::string_view path)
{
    // Only "/" separates here, so a path with backslashes has to go through normaliseResourcePath
    // first.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool resourcePathMatches(std::string_view candidate, std::string_view wantedPath, std::string_view wantedBaseName)
{
    const std::string normalised = normaliseResourcePath(candidate);
    if (normalised.empty())
        return false;
    if (normalised == wantedPath)
        return true;
    return pathBaseName(normalised) == wantedBaseName;
}

std::string stripVariableSigil(std::string_view text)
{
    std::string_view name = trimmedView(text);
    if (!name.empty() && name.front() == '$')
        name.remove_prefix(1);
    return std::string(name);
}

std::int32_t resolveIntOperand(const LiveWorld& game, std::string_view text)
{
    std::int32_t value = 0;
    // The number wins: "12" gives 12, while "$12" fails to parse and reads the variable "12".
    if (parseTrimmedInt32(text, value))
        return value;
    const VariableList* variables = game.variableList();
    return variables ? variables->getInt(stripVariableSigil(text)) : 0;
}

NormalisedKey::NormalisedKey(std::string_view key)
{
    const std::string_view trimmed = trimmedView(key);
    // Testing the size before the copy keeps the loop inside buffer_; exactly 64 bytes still fit,
    // as no terminator is stored.
    if (trimmed.size() > kCapacity) {
        fits_ = false;
        return;
    }
    for (const char c : trimmed)
        buffer_[size_++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace ScriptText
