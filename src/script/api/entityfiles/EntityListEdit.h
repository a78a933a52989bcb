#pragma once

// The text side of editing a saved character or object list: the
// "key:value;..." pairs of SetMapNpcAttr and the edit of the numbered
// sections of a parsed list. Nothing here touches files or the world.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class INIReader;

namespace EntityListEdit {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Pieces split at every ";", each trimmed; a piece without ":" or with an
// empty key is skipped. Key and value are the trimmed text before and after
// the first ":" (the value may be empty). Text order is kept.
Pairs parseAttributePairs(std::string_view text);

// The pair can be written as one "key=value" line that reads back as that
// key: no line break or NUL in either, and a key without "=" that does not open a
// section or a comment. Any other pair would break the rewritten list.
bool fitsOnListLine(std::string_view key, std::string_view value);

enum class Result : std::uint8_t {
    Edited,        // at least one section took the pairs
    NoMatch,       // a valid count, but no section matched
    InvalidCount,  // [Head] Count missing or not 0..4096
};

// Every section prefix + "%03d" below the head's count whose `matchKey`
// equals `matchValue` byte for byte gets every pair set, in order. Missing
// sections are skipped and sections past the count are never looked at.
Result editSections(INIReader& document, std::string_view prefix, std::string_view matchKey,
                    std::string_view matchValue, const Pairs& pairs);

}  // namespace EntityListEdit
