#include "JsonNumbers.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal exponent written after 'e' or 'E', saturated far beyond any
// float's range so that a huge exponent cannot overflow.
long long writtenExponent(std::string_view text)
{
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string_view::npos)
        return 0;
    std::size_t at = e + 1;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    long long exponent = 0;
    for (; at < text.size() && isDigit(text[at]); ++at)
        exponent = exponent < 1000000000 ? exponent * 10 + (text[at] - '0') : exponent;
    return negative ? -exponent : exponent;
}

// Whether a number the float range cannot hold is below 1 in magnitude,
// from the place of its first non-zero digit: the C library reads such a
// number as zero, while one of 1 or more can only be an overflow.
bool magnitudeBelowOne(std::string_view text)
{
    const std::size_t first = text.starts_with('-') ? 1 : 0;
    long long integerDigits = 0;
    for (std::size_t at = first; at < text.size() && isDigit(text[at]); ++at)
        ++integerDigits;
    long long leadingZeros = 0;
    for (std::size_t at = first; at < text.size() && (text[at] == '.' || text[at] == '0'); ++at)
        leadingZeros += text[at] == '0' ? 1 : 0;
    const long long place = integerDigits - 1 - leadingZeros;
    return place + writtenExponent(text) < 0;
}

}  // namespace

bool jsonTextToInt32(std::string_view text, std::int32_t& value)
{
    std::int32_t parsed = 0;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc() || next != end)
        return false;
    value = parsed;
    return true;
}

bool jsonTextToFloat(std::string_view text, float& value)
{
    float parsed = 0.0f;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    if (next != end)
        return false;
    if (error == std::errc::result_out_of_range) {
        if (!magnitudeBelowOne(text))
            return false;
        parsed = text.starts_with('-') ? -0.0f : 0.0f;
    } else if (error != std::errc()) {
        return false;
    }
    value = parsed;
    return true;
}
