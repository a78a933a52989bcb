#include "IniValueParsing.h"

#include "platform/text/StringUtils.h"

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
    return 99;
}

}  // namespace

std::size_t skipBlanksAndSign(std::string_view text, bool& negative)
{
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

bool isHexPrefix(std::string_view text, std::size_t at)
{
    return at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
}

bool parseIntegerMagnitude(std::string_view text, std::uint64_t positiveLimit, std::uint64_t negativeLimit,
                           bool& negative, std::uint64_t& magnitude)
{
    bool isNegative = false;
    std::size_t i = skipBlanksAndSign(text, isNegative);

    int base = 10;
    if (i < text.size() && text[i] == '0') {
        base = 8;
        // "0x" counts as a prefix only when a hexadecimal digit follows;
        // otherwise the "0" alone is the number.
        if (isHexPrefix(text, i) && i + 2 < text.size() && digitValue(text[i + 2]) < 16) {
            base = 16;
            i += 2;
        }
    }

    const std::uint64_t limit = isNegative ? negativeLimit : positiveLimit;
    std::uint64_t total = 0;
    std::size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        const int digit = digitValue(text[i]);
        if (digit >= base)
            break;
        if (total > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base))
            return false;
        total = total * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (digits == 0)
        return false;
    negative = isNegative;
    magnitude = total;
    return true;
}

bool parseIntegerPrefix(std::string_view text, std::int64_t& value)
{
    constexpr std::uint64_t negativeLimit = std::uint64_t{1} << 63;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!parseIntegerMagnitude(text, negativeLimit - 1, negativeLimit, negative, magnitude))
        return false;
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
