#include "StrictIntegers.h"

#include "StringUtils.h"

#include <cstddef>
#include <limits>

namespace {

bool isNumberBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::size_t skipNumberBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && isNumberBlank(text[at]))
        ++at;
    return at;
}

// The digits from `at` on, with their base prefix, as a magnitude of at
// most `limit`; false without digits, beyond the limit, or with anything
// but white space after the digits.
bool parseMagnitude(std::string_view text, std::size_t at, std::uint64_t limit, std::uint64_t& magnitude)
{
    std::uint64_t base = 10;
    if (at < text.size() && text[at] == '0') {
        base = 8;  // the "0" itself is a digit, so "0" alone reads as 0
        if (at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
            base = 16;
            at += 2;  // "0x" needs at least one hexadecimal digit after it
        }
    }
    std::uint64_t total = 0;
    std::size_t digits = 0;
    for (; at < text.size(); ++at, ++digits) {
        // A non-digit's -1 wraps past every base.
        const auto digit = static_cast<std::uint64_t>(hexDigitValue(text[at]));
        if (digit >= base)
            break;
        if (total > (limit - digit) / base)
            return false;
        total = total * base + digit;
    }
    if (digits == 0 || skipNumberBlanks(text, at) != text.size())
        return false;
    magnitude = total;
    return true;
}

}  // namespace

bool parseUnsignedStrict(std::string_view text, std::uint64_t& value)
{
    std::size_t at = skipNumberBlanks(text, 0);
    if (at < text.size() && text[at] == '-')
        return false;
    if (at < text.size() && text[at] == '+')
        ++at;
    return parseMagnitude(text, at, std::numeric_limits<std::uint64_t>::max(), value);
}

bool parseSignedStrict(std::string_view text, std::int64_t& value)
{
    std::size_t at = skipNumberBlanks(text, 0);
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    constexpr std::uint64_t positiveLimit = std::numeric_limits<std::int64_t>::max();
    constexpr std::uint64_t negativeLimit = positiveLimit + 1;
    std::uint64_t magnitude = 0;
    if (!parseMagnitude(text, at, negative ? negativeLimit : positiveLimit, magnitude))
        return false;
    // -2^63 has no positive counterpart: negate in unsigned arithmetic.
    value = negative ? static_cast<std::int64_t>(~magnitude + 1) : static_cast<std::int64_t>(magnitude);
    return true;
}
