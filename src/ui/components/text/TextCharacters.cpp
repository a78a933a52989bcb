/*
 * Steps through UTF-8 text by character and offers the small comparisons and sums that text layout
 * needs. utf8SequenceLength decides what one character is, and countUtf8Characters advances by its
 * result, which is at least 1, so the loop ends on malformed text too.
 */
#include "ui/components/text/TextCharacters.h"

#include <algorithm>
#include <climits>

int utf8SequenceLength(std::string_view text, std::size_t position)
{
    if (position >= text.size())
        return 1;
    const auto lead = static_cast<unsigned char>(text[position]);
    std::size_t length = 1;
    if ((lead & 0xE0u) == 0xC0u)
        length = 2;
    else if ((lead & 0xF0u) == 0xE0u)
        length = 3;
    else if ((lead & 0xF8u) == 0xF0u)
        length = 4;
    // position is below the size here, so the subtraction cannot wrap.
    if (length == 1 || length > text.size() - position)
        return 1;
    // The bytes E4 B8 41 yield 1, not 3, so the "A" at the end remains a character of its own.
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[position + i]) & 0xC0u) != 0x80u)
            return 1;
    return static_cast<int>(length);
}

bool textEqualsIgnoreAsciiCase(std::string_view a, std::string_view b)
{
    // Written out so that the locale has no influence and bytes above 127 stay unchanged.
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

std::string_view trimSpacesAndTabs(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

int countUtf8Characters(std::string_view text)
{
    long long count = 0;
    for (std::size_t position = 0; position < text.size();
         position += static_cast<std::size_t>(utf8SequenceLength(text, position)))
        ++count;
    return static_cast<int>(std::min<long long>(count, INT_MAX));
}

int textColumns(int width, int characterWidth)
{
    // A width of 100 with characters of 16 gives 6 columns.
    return std::max(1, width / std::max(1, characterWidth));
}
