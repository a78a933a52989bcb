/*
 * Walks catalog text line by line to collect the section names, then passes those with a given
 * prefix to a reader, up to a limit. The names are views into the scanned text, so that text must
 * outlive them. Duplicates are kept, in text order.
 */
#include "update/catalog/CatalogParsing.h"

#include "update/catalog/CatalogValueRules.h"
#include "update/text/CommaList.h"

namespace OnlineUpdate {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

std::vector<std::string_view> scanSectionNames(std::string_view text)
{
    std::vector<std::string_view> names;
    bool firstLine = true;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // When no newline is left, the line above took the whole rest, and emptying the text here
        // ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (firstLine && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            line.remove_prefix(kByteOrderMark.size());
        firstLine = false;
        line = trimAsciiWhitespaceView(line);
        const std::size_t close = line.find(']');
        if (line.empty() || line.front() != '[' || close == std::string_view::npos)
            continue;
        // Whatever follows the bracket is ignored: "[ a ]x" gives "a", and "[]" gives an empty
        // name.
        names.push_back(trimAsciiWhitespaceView(line.substr(1, close - 1)));
    }
    return names;
}

void forEachCountedSection(CatalogParseResult& result, const std::vector<std::string_view>& sections,
                           std::string_view prefix, std::size_t limit, std::string_view countKey,
                           const std::function<void(std::string_view)>& read)
{
    std::size_t count = 0;
    for (const std::string_view section : sections) {
        if (!startsWithIgnoreCase(section, prefix))
            continue;
        // With a limit of 2 and three matches, the first two are read; the third adds the issue
        // and ends the scan.
        if (++count > limit) {
            result.addIssue(CatalogIssueCode::TooManyEntries, kCatalogSection, countKey, "");
            return;
        }
        read(section);
    }
}

}  // namespace OnlineUpdate
