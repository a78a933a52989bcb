#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Goods;
class INIReader;

// The value forms of goods files. Number keys hold a whole integer, a range
// "lo>hi" or a list "a,b,c"; the magic file keys may hold a weighted choice
// list "a.ini[3],b.ini". Ranges, lists and choices make the item a template
// whose values are rolled per unit (GoodsRandom.cpp).

// Spaces, tabs, CR and LF cut from both ends.
std::string_view trimGoodsValue(std::string_view text);

// A whole integer with C conventions on the trimmed text: an optional sign,
// "0x" for hexadecimal, a leading "0" for octal; the whole text must be the
// number and it must fit in 32 bits ("08" and "2147483648" fail, "-0x10" is
// -16). `value` is written only on success.
bool parseIntValue(std::string_view text, std::int32_t& value);

struct WeightedChoice {
    std::string text;
    std::int32_t weight = 1;
};

// The choices of a comma list, empty pieces skipped. A piece "text[n]" with
// a whole n above 0 is `text` (trimmed) with weight n; every other piece is
// itself with weight 1, brackets and all. A text without a comma has none.
std::vector<WeightedChoice> parseWeightedChoices(std::string_view text);

// Reads the keys of one section of a goods document into an item, recording
// the ranges, lists and choices it meets as the item's random attributes.
class GoodsIniKeyReader {
public:
    GoodsIniKeyReader(const INIReader& document, std::string_view section, Goods& goods);

    // A whole integer gives itself; a valid range its larger end; a valid
    // list its last number. Those two are recorded under `key`. Anything
    // else, an absent or empty value included, gives `defaultValue`.
    std::int32_t readNumber(std::string_view key, std::int32_t defaultValue);

    // The text as written; recorded under `key` when it holds choices.
    std::string readText(std::string_view key);

private:
    std::string valueText(std::string_view key) const;

    const INIReader& document_;
    std::string section_;
    Goods& goods_;
};
