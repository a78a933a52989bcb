#include "INIReaderValues.h"

#include "IniValueParsing.h"
#include "platform/text/StringUtils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Float nearest to `value`, rounding to nearest as the hardware would, but
// without converting a double the float cannot hold (undefined in C++).
float narrowToFloat(double value)
{
    constexpr double floatMax = std::numeric_limits<float>::max();
    if (!std::isfinite(value) || std::fabs(value) <= floatMax)
        return static_cast<float>(value);
    // Halfway between the largest float and 2^128 rounds up to infinity.
    const double overflowAt = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    const float magnitude =
        std::fabs(value) >= overflowAt ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::max();
    return value < 0 ? -magnitude : magnitude;
}

constexpr std::uint32_t opaqueAlpha = 0xFF000000u;

// Plain decimal text ("-1.000000", "12.5"), at most fifteen digits with an
// optional "-" and one "." between digits, as the magnitude it stands for:
// its digits as one integer below 2^53 divided by an exact power of ten.
// Both are exact doubles and the division rounds its exact quotient to
// nearest, as the general reading rounds the decimal, so both give the
// same double. False for any other text, which the general reading takes.
bool readPlainDecimalMagnitude(std::string_view text, double& magnitude)
{
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::size_t kMostDigits = 15;
    std::size_t i = text.size() != 0 && text[0] == '-' ? 1 : 0;
    std::uint64_t digits = 0;
    std::size_t count = 0;
    std::size_t fractionDigits = 0;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !inFraction && count != 0) {
            inFraction = true;
            continue;
        }
        const auto digit = static_cast<unsigned>(c - '0');
        if (digit > 9 || ++count > kMostDigits)
            return false;
        digits = digits * 10 + digit;
        fractionDigits += inFraction ? 1 : 0;
    }
    // A "." must have digits on both sides.
    if (count == 0 || (inFraction && fractionDigits == 0))
        return false;
    magnitude = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
    return true;
}

}  // namespace

bool parseUnsignedPrefix(std::string_view text, std::uint64_t& value)
{
    // A "-" negates modulo 2^64, so both signs allow the full 64-bit range.
    constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!parseIntegerMagnitude(text, limit, limit, negative, magnitude))
        return false;
    value = negative ? 0 - magnitude : magnitude;
    return true;
}

bool parseFloatPrefix(std::string_view text, float& value)
{
    if (double plain = 0.0; readPlainDecimalMagnitude(text, plain)) {
        value = narrowToFloat(text[0] == '-' ? -plain : plain);
        return true;
    }
    bool negative = false;
    const std::size_t i = skipBlanksAndSign(text, negative);
    // from_chars takes a "-" of its own; a second sign is no number.
    if (i >= text.size() || text[i] == '+' || text[i] == '-')
        return false;

    const char* const end = text.data() + text.size();
    double magnitude = 0.0;
    if (isHexPrefix(text, i)) {
        const auto hex = std::from_chars(text.data() + i + 2, end, magnitude, std::chars_format::hex);
        if (hex.ec == std::errc::result_out_of_range)
            return false;
        // "0x" without hexadecimal digits reads as the number 0.
        if (hex.ec != std::errc())
            magnitude = 0.0;
    } else {
        const auto decimal = std::from_chars(text.data() + i, end, magnitude, std::chars_format::general);
        if (decimal.ec != std::errc())
            return false;
    }
    value = narrowToFloat(negative ? -magnitude : magnitude);
    return true;
}

std::uint32_t parseColorValue(std::string_view text, std::uint32_t defaultColor)
{
    if (text.empty())
        return defaultColor;

    const std::vector<std::string> pieces = splitString(text, ",");
    if (pieces.size() == 1) {
        std::uint64_t number = 0;
        if (!parseUnsignedPrefix(pieces.front(), number))
            return defaultColor;
        const auto low = static_cast<std::uint32_t>(number);
        // A plain 0xRRGGBB never comes out transparent.
        return low < 0x1000000u ? (low | opaqueAlpha) : low;
    }

    // Channels in list order: red, green, blue, alpha.
    std::uint32_t channels[4] = {(defaultColor >> 16) & 0xFFu, (defaultColor >> 8) & 0xFFu, defaultColor & 0xFFu,
                                 0xFFu};
    for (std::size_t piece = 0; piece < pieces.size() && piece < 4; ++piece) {
        std::uint64_t number = 0;
        if (!pieces[piece].empty() && parseUnsignedPrefix(pieces[piece], number) && number <= 255)
            channels[piece] = static_cast<std::uint32_t>(number);
    }
    return channels[3] << 24 | channels[0] << 16 | channels[1] << 8 | channels[2];
}

std::string formatColorValue(std::uint32_t color)
{
    // Appended piece by piece: "," + std::string trips g++ 12's -Wrestrict at -O2.
    std::string text = std::to_string((color >> 16) & 0xFFu);
    text += ',';
    text += std::to_string((color >> 8) & 0xFFu);
    text += ',';
    text += std::to_string(color & 0xFFu);
    const std::uint32_t alpha = color >> 24;
    if (alpha != 0xFFu) {
        text += ',';
        text += std::to_string(alpha);
    }
    return text;
}

std::string formatFloatFixed(float value)
{
    char digits[64];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, static_cast<double>(value), std::chars_format::fixed, 6);
    return std::string(digits, written.ptr);
}
