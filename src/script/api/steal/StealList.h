#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The goods a character carries for thieves: its BagGoods text, entries
// separated by "|" or ";" (mixed freely), each a goods file with an
// optional ":chance" in percent ("herb.ini:30"). The last ":" separates,
// so a file name may hold one ("x:y.ini:40" is "x:y.ini" at 40).
namespace StealList {

struct Entry {
    std::string text;       // the entry as written, trimmed; a rewrite keeps it
    std::string goodsFile;  // below "ini\goods\"
    std::int32_t chance = 100;  // 0..100
};

// The entries in their order. Blank entries and entries without a goods
// name are dropped.
std::vector<Entry> parse(std::string_view bagGoods);

// The chance written after the ":" (trimmed): a decimal number, clamped to
// 0..100 however long; 100 for an empty text, one that starts with no
// number, or one with anything after its number.
std::int32_t parseChance(std::string_view text);

// The entries' texts joined with ";", leaving out the one at `skipped`.
std::string joinWithout(const std::vector<Entry>& entries, std::size_t skipped);

}  // namespace StealList
