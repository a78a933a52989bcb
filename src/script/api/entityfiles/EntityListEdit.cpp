/*
 * Turns attribute text into key and value pairs, tests whether a pair can be stored as one list
 * line, and sets pairs in the matching sections of a parsed list. The functions share no state,
 * and editSections does not check pairs itself, so callers run fitsOnListLine first.
 */
#include "script/api/entityfiles/EntityListEdit.h"

#include "actors/lists/ListFileCommon.h"
#include "platform/ini/INIReader.h"
#include "script/queries/ScriptText.h"

namespace EntityListEdit {

Pairs parseAttributePairs(std::string_view text)
{
    Pairs pairs;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = ScriptText::trimmedView(text.substr(start, end - start));
        // Only the first colon splits, so "ScriptFile:a:b" gives the value "a:b"; a piece without
        // a colon is skipped.
        const std::size_t colon = piece.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view key = ScriptText::trimmedView(piece.substr(0, colon));
            // An empty key is dropped, but an empty value is kept.
            if (!key.empty())
                pairs.emplace_back(std::string(key), std::string(ScriptText::trimmedView(piece.substr(colon + 1))));
        }
        // After the last piece end is text.size(), so start passes it and the loop ends.
        start = end + 1;
    }
    return pairs;
}

bool fitsOnListLine(std::string_view key, std::string_view value)
{
    // A NUL would end the text where the list is read back.
    const auto breaksLine = [](std::string_view text) {
        // The explicit length 3 keeps the NUL in the set.
        return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    if (key.empty() || breaksLine(key) || breaksLine(value) || key.find('=') != std::string_view::npos)
        return false;
    return key.front() != '[' && key.front() != ';' && key.front() != '#';
}

Result editSections(INIReader& document, std::string_view prefix, std::string_view matchKey,
                    std::string_view matchValue, const Pairs& pairs)
{
    std::int32_t count = 0;
    // An unreadable count stops the edit before any section changes.
    if (!ListFiles::readCount(document, count))
        return Result::InvalidCount;
    bool matched = false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string section = ListFiles::sectionName(prefix, i);
        if (!document.hasValue(section, matchKey) || document.getString(section, matchKey, "") != matchValue)
            continue;
        for (const auto& [key, value] : pairs)
            document.setString(section, key, value);
        matched = true;
    }
    return matched ? Result::Edited : Result::NoMatch;
}

}  // namespace EntityListEdit
