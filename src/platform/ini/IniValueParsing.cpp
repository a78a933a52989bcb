#include "IniValueParsing.h"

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

// The plain decimal integers most values are ("0", "-1", "4096"): at most
// eighteen digits, so no limit is near, an optional "-" and nothing else.
// False for any other text, which the general reading takes; where true,
// the value is the one the general reading gives.
bool readPlainDecimal(std::string_view text, std::int64_t& value)
{
    const std::size_t size = text.size();
    const std::size_t first = size != 0 && text[0] == '-' ? 1 : 0;
    const std::size_t digits = size - first;
    // A leading "0" starts an octal number unless it is the whole number.
    if (digits == 0 || digits > 18 || (text[first] == '0' && digits != 1))
        return false;
    std::int64_t total = 0;
    for (std::size_t i = first; i < size; ++i) {
        const auto digit = static_cast<unsigned>(text[i] - '0');
        if (digit > 9)
            return false;
        total = total * 10 + static_cast<std::int64_t>(digit);
    }
    value = first != 0 ? -total : total;
    return true;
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
    if (readPlainDecimal(text, value))
        return true;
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
    // The words are at most five bytes long; lower-cased on the stack.
    constexpr std::size_t kLongestWord = 5;
    if (text.size() > kLongestWord)
        return false;
    char lowered[kLongestWord];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    const std::string_view word(lowered, text.size());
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
