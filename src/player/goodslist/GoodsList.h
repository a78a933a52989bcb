#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class INIReader;

// A shop or goods list: a header with the shop's settings and up to 81
// entries, each an item file name with a number (a stock when NumberValid).
// Shops keep theirs inside a character's section as the Base64 text of the
// serialized list (Base64.h), so that it fits on one INI line.

struct GoodsListEntry {
    std::string iniFile;  // IniFile: the goods file name, as Goods::loadFromIni takes it
    std::int32_t number = 0;  // Number

    bool operator==(const GoodsListEntry&) const = default;
};

struct GoodsList {
    static constexpr std::int32_t kMaxCount = 81;

    std::int32_t count = 0;        // Count: entries, 0 to 81
    bool numberValid = false;      // NumberValid: the numbers are limited stocks
    std::int32_t buyPercent = 100;     // BuyPercent: applied to buy prices
    std::int32_t recyclePercent = 100;  // RecyclePercent: applied to sell prices
    std::vector<GoodsListEntry> entries;

    bool operator==(const GoodsList&) const = default;

    // Reads `text` into `list`, which is reset first in every case. False for
    // an empty text or one the INI reader refuses; bad header values and
    // entries take their defaults.
    static bool parse(std::string_view text, GoodsList& list);
    // The text form, CR LF line ends; the count is clamped to 0..81 and
    // missing entries are written empty.
    static std::string serialize(const GoodsList& list);
    // A strict decimal header value from "[Header]", or from "[Head]" when
    // "[Header]" has none; `defaultValue` when there is no valid one.
    static std::int32_t headerInt(const INIReader& document, std::string_view key, std::int32_t defaultValue);
};
