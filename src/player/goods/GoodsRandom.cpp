// Rolling a template's random attributes into a concrete item.
#include "GoodsRandom.h"

#include "Goods.h"
#include "GoodsFields.h"
#include "GoodsIniKeyReader.h"

#include "platform/text/StringUtils.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using RolledPair = std::pair<std::string, std::string>;

// A scripted source could answer outside the bounds it was asked for; an
// index or a value must still stay within them.
std::int64_t draw(const GoodsRandomSource& random, std::int64_t lo, std::int64_t hi)
{
    // The clamp needs lo <= hi, so callers pass ordered bounds.
    return std::clamp(random(lo, hi), lo, hi);
}

// Tries a range, then a list, then a plain number. A '>' wins over commas, so "1,2>5" fails on
// "1,2" and gives 0, as does any malformed text.
std::int32_t rollNumber(std::string_view raw, const GoodsRandomSource& random)
{
    const std::string_view text = trimGoodsValue(raw);
    std::int32_t result = 0;
    if (const std::size_t at = text.find('>'); at != std::string_view::npos) {
        std::int32_t a = 0;
        std::int32_t b = 0;
        if (!parseIntValue(text.substr(0, at), a) || !parseIntValue(text.substr(at + 1), b))
            return 0;
        // The bounds may stand in either order: "9>3" draws from 3 to 9. The cast loses nothing,
        // as both bounds fit in 32 bits.
        return static_cast<std::int32_t>(draw(random, std::min(a, b), std::max(a, b)));
    }
    if (text.find(',') != std::string_view::npos) {
        std::vector<std::int32_t> numbers;
        for (const std::string& piece : splitString(text, ",")) {
            // Empty pieces are dropped, so "1,,3" picks between two numbers, but one bad piece
            // voids the whole list: "1,x,3" gives 0.
            if (trimGoodsValue(piece).empty())
                continue;
            if (!parseIntValue(piece, result))
                return 0;
            numbers.push_back(result);
        }
        if (!numbers.empty()) {
            const auto last = static_cast<std::int64_t>(numbers.size()) - 1;
            return numbers[static_cast<std::size_t>(draw(random, 0, last))];
        }
    }
    // Plain numbers end here, and so does a list of nothing but commas, which does not parse and
    // gives 0.
    return parseIntValue(text, result) ? result : 0;
}

// Each choice owns a stretch of 1..sum as long as its weight, and the first whose running total
// reaches the draw wins. For "a.ini[3],b.ini" the sum is 4: draws 1 to 3 give "a.ini", 4 gives
// "b.ini". Without choices the raw text comes back and nothing is drawn.
std::string rollText(const std::string& raw, const GoodsRandomSource& random)
{
    const std::vector<WeightedChoice> choices = parseWeightedChoices(raw);
    if (choices.empty())
        return raw;
    // Up to INT_MAX per choice: the sum needs 64 bits.
    std::int64_t sum = 0;
    for (const WeightedChoice& choice : choices)
        sum += std::max<std::int64_t>(choice.weight, 1);
    const std::int64_t r = draw(random, 1, sum);
    std::int64_t running = 0;
    for (const WeightedChoice& choice : choices) {
        // The same floor of 1 as in the sum, so that the running total ends exactly at the sum and
        // some choice always matches.
        running += std::max<std::int64_t>(choice.weight, 1);
        if (running >= r)
            return choice.text;
    }
    return choices.back().text;
}

// File names may not hold these; a rolled text can (a magic file path).
std::string nameSafeValue(std::string value)
{
    static constexpr std::string_view kReplaced = "\\/:*?\"<>|";
    std::replace_if(value.begin(), value.end(), [](char c) { return kReplaced.find(c) != std::string_view::npos; },
                    '_');
    return value;
}

// "folder\sword.ini" with Attack 15 gives "folder\swordAttack15.ini".
std::string rolledFileName(const std::string& templateName, const std::vector<RolledPair>& pairs)
{
    const std::size_t slash = templateName.find_last_of("\\/");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = templateName.rfind('.');
    // A dot in a folder name is no extension: "a.b\sword" has its last dot before the name starts,
    // so the rolled part goes at the very end.
    if (dot == std::string::npos || dot < nameStart)
        dot = templateName.size();
    std::string result = templateName.substr(0, dot);
    for (const auto& [key, value] : pairs)
        result += key + nameSafeValue(value);
    return result + templateName.substr(dot);
}

}  // namespace

std::int64_t goodsRandomInt(std::int64_t a, std::int64_t b)
{
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::int64_t> distribution(std::min(a, b), std::max(a, b));
    return distribution(generator);
}

// Rolls from the copy, because this object's own attribute lists are emptied: the result is a
// concrete item, no longer a template. Numbers are drawn before texts, which fixes the order in
// which a scripted source is asked.
void Goods::makeRandomInstance(const Goods& source, const GoodsRandomSource& random)
{
    // Copied first: `source` may be this very object.
    const Goods templ = source;
    *this = templ;
    randomNumberAttributes.clear();
    randomTextAttributes.clear();

    std::vector<RolledPair> pairs;
    for (const auto& [key, raw] : templ.randomNumberAttributes) {
        const std::int32_t rolled = rollNumber(raw, random);
        setGoodsNumberField(*this, key, rolled);
        pairs.emplace_back(key, std::to_string(rolled));
    }
    for (const auto& [key, raw] : templ.randomTextAttributes) {
        std::string rolled = rollText(raw, random);
        setGoodsTextField(*this, key, rolled);
        pairs.emplace_back(key, std::move(rolled));
    }
    // Sorting by key makes the file name independent of the rolling order; equal keys keep the
    // order they were rolled in.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const RolledPair& a, const RolledPair& b) { return a.first < b.first; });
    fileName = rolledFileName(templ.fileName, pairs);
}
