/*
 * Turns the raw texts of a goods file into numbers and choices. Plain integers go straight into
 * the result, while ranges, lists and weighted choices also leave their raw text in the item's
 * random attribute maps, which is what marks it as a template. The parsing helpers report failure
 * by their return value and leave the output alone, so the reader can fall back to a key's
 * default.
 */
#include "GoodsIniKeyReader.h"

#include "Goods.h"

#include "platform/ini/INIReader.h"
#include "platform/text/StringUtils.h"

#include <algorithm>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Digits of one base making up all of `digits`, at most `limit`.
bool parseMagnitude(std::string_view digits, int base, std::uint64_t limit, std::uint64_t& magnitude)
{
    // This refuses a lone sign or a bare "0x", whose digits are gone once the prefix is removed.
    if (digits.empty())
        return false;
    std::uint64_t result = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return false;
        result = result * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checking after each digit keeps the result at most 2 to the 31st before the next
        // multiplication, so the 64-bit sum cannot wrap however long the text is.
        if (result > limit)
            return false;
    }
    magnitude = result;
    return true;
}

// The part of a range or list value before the first ">".
bool parseRange(std::string_view text, std::int32_t& larger)
{
    const std::size_t at = text.find('>');
    std::int32_t low = 0;
    std::int32_t high = 0;
    // Only the first ">" splits, so "10>20>30" fails on its second half. The bounds may come in
    // either order: "20>10" gives 20 as well.
    if (!parseIntValue(text.substr(0, at), low) || !parseIntValue(text.substr(at + 1), high))
        return false;
    larger = std::max(low, high);
    return true;
}

// Gives the last number: "3,5,7" yields 7. Blank pieces are skipped, one malformed piece fails the
// whole list, and a list of nothing but blanks fails too.
bool parseList(std::string_view text, std::int32_t& last)
{
    bool any = false;
    std::int32_t number = 0;
    for (const std::string& piece : splitString(text, ",")) {
        if (trimGoodsValue(piece).empty())
            continue;
        if (!parseIntValue(piece, number))
            return false;
        any = true;
    }
    if (any)
        last = number;
    return any;
}

// "text[n]" with a whole n above 0; false for any other piece.
bool parseWeightedPiece(std::string_view piece, WeightedChoice& choice)
{
    if (piece.size() <= 2 || piece.back() != ']')
        return false;
    const std::size_t open = piece.rfind('[');
    // Needs at least one character between the brackets: "a[]" has its bracket at 1 and size 3,
    // and 3 > 2 refuses it.
    if (open == std::string_view::npos || open + 2 > piece.size() - 1)
        return false;
    std::int32_t weight = 0;
    if (!parseIntValue(piece.substr(open + 1, piece.size() - open - 2), weight) || weight <= 0)
        return false;
    choice.text = std::string(trimGoodsValue(piece.substr(0, open)));
    choice.weight = weight;
    return true;
}

}  // namespace

std::string_view trimGoodsValue(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Accepts a sign, then decimal, "0x" hexadecimal or leading-zero octal, and must use up the whole
// text: "0x1F" is 31, "010" is 8, and "09" or "12a" fails.
bool parseIntValue(std::string_view text, std::int32_t& value)
{
    text = trimGoodsValue(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() >= 2 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    // The negative side reaches one further, so -2147483648 is accepted; the negation below is
    // done in 64 bits for that value's sake.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : std::numeric_limits<std::int32_t>::max();
    std::uint64_t magnitude = 0;
    if (!parseMagnitude(text, base, limit, magnitude))
        return false;
    const auto signedValue = static_cast<std::int64_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? -signedValue : signedValue);
    return true;
}

std::vector<WeightedChoice> parseWeightedChoices(std::string_view text)
{
    std::vector<WeightedChoice> choices;
    // Without a comma there is nothing to choose from, so even "a.ini[3]" yields no choices and
    // stays ordinary text.
    if (text.find(',') == std::string_view::npos)
        return choices;
    for (const std::string& raw : splitString(text, ",")) {
        const std::string_view piece = trimGoodsValue(raw);
        if (piece.empty())
            continue;
        WeightedChoice choice;
        // A piece without a usable weight is kept whole at weight 1, so "a.ini[0]" keeps its
        // brackets as part of the text.
        if (!parseWeightedPiece(piece, choice))
            choice = {std::string(piece), 1};
        choices.push_back(std::move(choice));
    }
    return choices;
}

GoodsIniKeyReader::GoodsIniKeyReader(const INIReader& document, std::string_view section, Goods& goods)
    : document_(document), section_(section), goods_(goods)
{
}

std::string GoodsIniKeyReader::valueText(std::string_view key) const
{
    return document_.getString(section_, key, "");
}

std::int32_t GoodsIniKeyReader::readNumber(std::string_view key, std::int32_t defaultValue)
{
    const std::string raw = valueText(key);
    const std::string_view text = trimGoodsValue(raw);
    if (text.empty())
        return defaultValue;
    std::int32_t result = defaultValue;
    const bool isRange = text.find('>') != std::string_view::npos;
    if (isRange || text.find(',') != std::string_view::npos) {
        // A ">" takes precedence over a comma, so "1>2,3" is tried as a range and fails, giving
        // the default.
        if (!(isRange ? parseRange(text, result) : parseList(text, result)))
            return defaultValue;
        // Recorded only after a successful parse, so a malformed value does not make the item a
        // template.
        goods_.randomNumberAttributes[std::string(key)] = raw;
        return result;
    }
    return parseIntValue(text, result) ? result : defaultValue;
}

std::string GoodsIniKeyReader::readText(std::string_view key)
{
    std::string text = valueText(key);
    if (!parseWeightedChoices(text).empty())
        goods_.randomTextAttributes[std::string(key)] = text;
    // The full text is returned even for a choice list, so the field holds the whole list until a
    // roll replaces it.
    return text;
}
