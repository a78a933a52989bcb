#pragma once

// Writers of goods files and goods lists from key tables, for the goods,
// goods list and sample pack tests.

#include "player/goods/Goods.h"
#include "player/goods/GoodsFile.h"

#include "platform/ini/INIReader.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GoodsFixtures {

// Keys in the order they are written; values as they stand.
using Keys = std::vector<std::pair<std::string, std::string>>;

inline std::string sectionText(std::string_view section, const Keys& keys)
{
    std::string text = "[" + std::string(section) + "]\r\n";
    for (const auto& [key, value] : keys)
        text += key + "=" + value + "\r\n";
    return text + "\r\n";
}

// A goods file: the keys in "[Init]".
inline std::string goodsFileText(const Keys& keys)
{
    return sectionText("Init", keys);
}

// A goods list: the header keys in `headerSection`, then one numbered
// section per entry.
inline std::string goodsListText(const Keys& header, const std::vector<Keys>& entries,
                                 std::string_view headerSection = "Header")
{
    std::string text = sectionText(headerSection, header);
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += sectionText(std::to_string(i + 1), entries[i]);
    return text;
}

// An item read from a goods file text, as loadFromIni reads it once the
// bytes are in, without files.
inline Goods goodsFromKeys(const Keys& keys, std::string_view fileName = "test.ini")
{
    Goods goods;
    goods.fileName = fileName;
    const std::string text = goodsFileText(keys);
    readGoodsFields(INIReader::fromText(text.c_str()), goods);
    goods.valid = true;
    return goods;
}

}  // namespace GoodsFixtures
