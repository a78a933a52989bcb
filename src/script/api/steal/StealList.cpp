// The steal list of a character's BagGoods. Hand-written, as every reader
// of pack text is: a pattern engine can exhaust the stack on a long line.
#include "script/api/steal/StealList.h"

#include "script/queries/ScriptText.h"

namespace StealList {

namespace {

constexpr std::int32_t kSureChance = 100;

bool isSeparator(char c)
{
    return c == '|' || c == ';';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One trimmed, non-empty entry; false when it names no goods.
bool readEntry(std::string_view text, Entry& entry)
{
    const std::size_t colon = text.rfind(':');
    const std::string_view name = colon == std::string_view::npos ? text : text.substr(0, colon);
    entry.goodsFile = ScriptText::trimWhitespace(name);
    if (entry.goodsFile.empty())
        return false;
    entry.text = std::string(text);
    entry.chance = colon == std::string_view::npos ? kSureChance : parseChance(text.substr(colon + 1));
    return true;
}

}  // namespace

std::int32_t parseChance(std::string_view text)
{
    const std::string_view trimmed = ScriptText::trimmedView(text);
    std::size_t at = 0;
    const bool negative = at < trimmed.size() && trimmed[at] == '-';
    if (at < trimmed.size() && (trimmed[at] == '-' || trimmed[at] == '+'))
        ++at;
    if (at >= trimmed.size() || !isDigit(trimmed[at]))
        return kSureChance;
    // Digits past 100 cannot bring the value back down: it stops growing
    // there, so no length of number overflows.
    std::int32_t value = 0;
    for (; at < trimmed.size() && isDigit(trimmed[at]); ++at)
        if (value <= kSureChance)
            value = value * 10 + (trimmed[at] - '0');
    for (; at < trimmed.size(); ++at)
        if (!ScriptText::isBlank(trimmed[at]))
            return kSureChance;
    if (negative)
        return 0;
    return value > kSureChance ? kSureChance : value;
}

std::vector<Entry> parse(std::string_view bagGoods)
{
    std::vector<Entry> entries;
    std::size_t start = 0;
    while (start <= bagGoods.size()) {
        std::size_t end = start;
        while (end < bagGoods.size() && !isSeparator(bagGoods[end]))
            ++end;
        const std::string_view piece = ScriptText::trimmedView(bagGoods.substr(start, end - start));
        Entry entry;
        if (!piece.empty() && readEntry(piece, entry))
            entries.push_back(std::move(entry));
        start = end + 1;
    }
    return entries;
}

std::string joinWithout(const std::vector<Entry>& entries, std::size_t skipped)
{
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i == skipped)
            continue;
        if (!joined.empty())
            joined += ';';
        joined += entries[i].text;
    }
    return joined;
}

}  // namespace StealList
