#include "menus/control/hints/ControllerHintText.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

// Widths are summed in hundredths of the font size, exactly: an ASCII byte
// is 58 of them, any other character 100. Summing 0.58 in floating point
// would sometimes land just above a whole number and add a pixel.
constexpr std::uint64_t kAsciiHundredths = 58;
constexpr std::uint64_t kWideHundredths = 100;

struct HintCharacter {
    std::size_t length = 0;        // bytes, never past the end of the text
    std::uint64_t hundredths = 0;  // width in hundredths of the font size
};

// The character starting at `at` (at < text.size()): its length from the
// lead byte, cut at the end of the text.
HintCharacter hintCharacterAt(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {1, kAsciiHundredths};
    std::size_t length = 1;  // continuation bytes and 0xF8 to 0xFF
    if ((lead & 0xE0u) == 0xC0u)
        length = 2;
    else if ((lead & 0xF0u) == 0xE0u)
        length = 3;
    else if ((lead & 0xF8u) == 0xF0u)
        length = 4;
    return {std::min(length, text.size() - at), kWideHundredths};
}

std::uint64_t hintTextHundredths(std::string_view text)
{
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < text.size();) {
        const HintCharacter character = hintCharacterAt(text, at);
        sum += character.hundredths;
        at += character.length;
    }
    return sum;
}

// The rounded-up width of `hundredths` at the font size, at least 1 and at
// most the largest 32-bit width.
std::int32_t hintWidthOf(std::uint64_t hundredths, std::int32_t fontSize)
{
    if (fontSize <= 0 || hundredths == 0)
        return 1;
    const auto size = static_cast<std::uint64_t>(fontSize);
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (hundredths > (kLargest * 100) / size)
        return std::numeric_limits<std::int32_t>::max();
    const std::uint64_t width = (hundredths * size + 99) / 100;
    return static_cast<std::int32_t>(std::max<std::uint64_t>(width, 1));
}

}  // namespace

std::int32_t estimateControllerHintTextWidth(std::string_view text, std::int32_t fontSize)
{
    return hintWidthOf(hintTextHundredths(text), fontSize);
}

std::string elideControllerHintText(std::string_view text, std::int32_t fontSize, std::int32_t maxWidth)
{
    if (estimateControllerHintTextWidth(text, fontSize) <= maxWidth)
        return std::string(text);
    if (estimateControllerHintTextWidth(kControllerHintEllipsis, fontSize) > maxWidth)
        return {};
    // The kept prefix ends where a character of the text's own walk ended, so
    // the walk over prefix + next + "…" measures the prefix as before and
    // only the short tail needs measuring again.
    std::uint64_t kept = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        const HintCharacter next = hintCharacterAt(text, end);
        std::string tail(text.substr(end, next.length));
        tail += kControllerHintEllipsis;
        if (hintWidthOf(kept + hintTextHundredths(tail), fontSize) > maxWidth)
            break;
        kept += next.hundredths;
        end += next.length;
    }
    std::string result(text.substr(0, end));
    result += kControllerHintEllipsis;
    return result;
}
