/*
 * Cuts comma-separated text into trimmed items. Trimming moves the ends of a view inward, and a
 * string is made only for the finished item. Counting and splitting share one rule, one item more
 * than there are commas, so the count sizes the result exactly.
 */
#include "update/text/CommaList.h"

#include <algorithm>

namespace OnlineUpdate {

namespace {
bool isAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

std::string trimAsciiWhitespace(std::string_view text)
{
    return std::string(trimAsciiWhitespaceView(text));
}

std::string_view trimAsciiWhitespaceView(std::string_view text)
{
    while (!text.empty() && isAsciiBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> splitCommaList(std::string_view text)
{
    std::vector<std::string> items;
    items.reserve(countCommaListItems(text));
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        items.push_back(trimAsciiWhitespace(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos)
            return items;
        // After a trailing comma start equals the text size, which find and substr accept, so "a,"
        // still ends with an empty item.
        start = comma + 1;
    }
}

std::size_t countCommaListItems(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
}

}  // namespace OnlineUpdate
