/*
 * Turns the text of an INI value into a 64-bit integer or a boolean. The integer reader moves one
 * index past whitespace, sign and base prefix, then gathers digits into an unsigned magnitude and
 * applies the sign last. Both functions assign their output only on success, so callers can
 * preload it with a default.
 */
#include "platform/IniValueParsing.h"

#include "platform/StringUtils.h"

namespace {

bool isCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Higher than any base used here, so a byte that is no digit ends the number.
    return 99;
}

}  // namespace

bool parseIntegerPrefix(std::string_view text, std::int64_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    int base = 10;
    // For octal the "0" is not skipped: it counts as a digit, so a lone "0" is a valid number.
    if (i < text.size() && text[i] == '0') {
        base = 8;
        // "0x" counts as a prefix only when a hexadecimal digit follows;
        // otherwise the "0" alone is the number.
        if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && digitValue(text[i + 2]) < 16) {
            base = 16;
            i += 2;
        }
    }

    // The negative range reaches one further: 2^63 against 2^63 - 1.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    std::size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        const int digit = digitValue(text[i]);
        if (digit >= base)
            break;
        // Tested before multiplying, so the magnitude can never pass the limit or wrap.
        if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base))
            return false;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (digits == 0)
        return false;
    // Negating while unsigned also handles a magnitude of 2^63, which has no positive signed
    // counterpart.
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

bool parseBooleanWord(std::string_view text, bool& value)
{
    const std::string word = toLowerCopy(text);
    if (word == "true" || word == "yes" || word == "on" || word == "1") {
        value = true;
        return true;
    }
    if (word == "false" || word == "no" || word == "off" || word == "0") {
        value = false;
        return true;
    }
    return false;
}
