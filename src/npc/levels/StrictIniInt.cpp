/*
 * Turns an INI text into a bounded integer or refuses it whole. The text is fetched with an empty
 * default, which the parser refuses, then trimmed, stripped of one minus and read digit by digit.
 * The output is written only after the last check.
 */
#include "StrictIniInt.h"

#include "platform/ini/INIReader.h"

#include <string>

namespace {

// The C locale's white space: space, \t, \n, \v, \f, \r.
bool isCBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimmedCBlanks(std::string_view text)
{
    while (!text.empty() && isCBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isCBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool parseStrictInt(std::string_view text, std::int32_t min, std::int32_t max, std::int32_t& out)
{
    text = trimmedCBlanks(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty())
        return false;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is.
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    // The sign matters at the edge: -2147483648 fits, while 2147483648 is refused.
    if (value < INT32_MIN || value > INT32_MAX || value < min || value > max)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool readStrictIniInt(const INIReader& reader, std::string_view section, std::string_view key, std::int32_t min,
                      std::int32_t max, std::int32_t& out)
{
    return parseStrictInt(reader.getString(section, key, ""), min, max, out);
}
