/*
 * Turns a colour tag's value into a 0xAARRGGBB number. parseRichTextColor trims the value and
 * tries "default", then the named colours, then hands it to parseNumbers, which splits at commas
 * and reads the parts with parseTagInteger. The result is written once a form has matched
 * completely, so a failure halfway leaves the caller's colour as it was.
 */
#include "ui/components/text/RichTextColor.h"

#include "ui/components/text/TextCharacters.h"

#include <array>
#include <cstddef>
#include <optional>

namespace {

struct NamedColour {
    std::string_view name;
    std::uint32_t rgb;
};

constexpr std::array<NamedColour, 6> kNamedColours{{
    {"red", 0xFF0000u},
    {"green", 0x00FF00u},
    {"blue", 0x0000FFu},
    {"yellow", 0xFFFF00u},
    {"white", 0xFFFFFFu},
    {"black", 0x000000u},
}};

// An optional "-" and at least one digit, nothing else, within the signed
// 32-bit range (the magnitude checked against 32 unsigned bits as it grows).
std::optional<std::int32_t> parseTagInteger(std::string_view text)
{
    // Trimming comes before the sign is read, so " -5 " is accepted and "- 5" is not.
    text = trimSpacesAndTabs(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the next multiplication by ten starts from at most 32 bits
        // and cannot overflow 64.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (negative) {
        // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
        if (magnitude > 0x80000000ull)
            return std::nullopt;
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    }
    if (magnitude > 0x7FFFFFFFull)
        return std::nullopt;
    return static_cast<std::int32_t>(magnitude);
}

bool parseNumbers(std::string_view value, std::uint32_t base, std::uint32_t& out)
{
    std::array<std::int32_t, 4> parts{};
    std::size_t count = 0;
    while (true) {
        const std::size_t comma = value.find(',');
        // Tested before parts is written, as a fifth value would land outside the array.
        if (count == parts.size())
            return false;  // a fifth part
        // Without a comma the count is npos and the rest of the text is taken. A trailing comma,
        // as in "1,2,3,", leaves an empty last part, which fails.
        const auto part = parseTagInteger(value.substr(0, comma));
        if (!part)
            return false;
        parts[count++] = *part;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    if (count < 3)
        return false;
    // Values wrap instead of being clamped: 256 becomes 0.
    const auto low = [](std::int32_t part) { return static_cast<std::uint32_t>(part) & 0xFFu; };
    const std::uint32_t alpha = count == 4 ? low(parts[3]) << 24 : (base & 0xFF000000u);
    // "255,128,0" over a base of 0x80FFFFFF gives 0x80FF8000; "1,2,3,4" gives 0x04010203.
    out = alpha | low(parts[0]) << 16 | low(parts[1]) << 8 | low(parts[2]);
    return true;
}

}  // namespace

bool parseRichTextColor(std::string_view value, std::uint32_t base, std::uint32_t& out)
{
    value = trimSpacesAndTabs(value);
    if (textEqualsIgnoreAsciiCase(value, "default")) {
        out = base;
        return true;
    }
    for (const NamedColour& named : kNamedColours) {
        if (textEqualsIgnoreAsciiCase(value, named.name)) {
            out = (base & 0xFF000000u) | named.rgb;
            return true;
        }
    }
    return parseNumbers(value, base, out);
}
