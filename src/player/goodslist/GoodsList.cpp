/*
 * Turns the INI text of a goods list into a GoodsList and back. Parsing settles the header first,
 * because the clamped count decides how many entries exist and which numbered sections are read.
 * Serializing writes the same sections, leaving out percentages that equal the default parsing
 * would supply.
 */
#include "GoodsList.h"

#include "platform/ini/INIReader.h"
#include "platform/text/StringUtils.h"

#include <algorithm>

std::int32_t GoodsList::headerInt(const INIReader& document, std::string_view key, std::int32_t defaultValue)
{
    // "[Head]" is the older name of the header; a value in "[Header]" wins,
    // even an invalid one.
    for (const std::string_view section : {"Header", "Head"}) {
        const std::string value = document.getString(section, key, "");
        // An empty value counts as absent: "Count=" in "[Header]" still lets "[Head]" answer.
        if (value.empty())
            continue;
        std::int32_t result = defaultValue;
        return parseInteger(value, result) ? result : defaultValue;
    }
    return defaultValue;
}

bool GoodsList::parse(std::string_view text, GoodsList& list)
{
    list = GoodsList();
    if (text.empty())
        return false;
    // The INI reader skips a byte-order mark and "//" comments itself.
    const std::string terminated(text);
    // A string_view need not end in a NUL, hence the copy whose c_str() is passed here.
    const INIReader document = INIReader::fromText(terminated.c_str());
    if (document.parseError() != 0)
        return false;

    // A missing or invalid count becomes -1 and is clamped to 0, giving an empty list; 200 becomes
    // 81.
    list.count = std::clamp(headerInt(document, "Count", -1), 0, kMaxCount);
    list.numberValid = headerInt(document, "NumberValid", 0) != 0;
    list.buyPercent = headerInt(document, "BuyPercent", 100);
    list.recyclePercent = headerInt(document, "RecyclePercent", 100);
    list.entries.resize(static_cast<std::size_t>(list.count));
    // Sections are numbered from 1, entries from 0: "[1]" fills entries[0]. Sections beyond the
    // count are ignored.
    for (std::int32_t position = 1; position <= list.count; ++position) {
        GoodsListEntry& entry = list.entries[static_cast<std::size_t>(position - 1)];
        const std::string section = std::to_string(position);
        entry.iniFile = document.getString(section, "IniFile", "");
        std::int32_t number = 0;
        // A number without a file name is dropped, so an empty entry always has number 0.
        if (!entry.iniFile.empty() && parseInteger(document.getString(section, "Number", ""), number))
            entry.number = number;
    }
    return true;
}

std::string GoodsList::serialize(const GoodsList& list)
{
    const std::int32_t count = std::clamp(list.count, 0, kMaxCount);
    std::string text = "[Header]\r\nCount=" + std::to_string(count) + "\r\nNumberValid=" +
                       (list.numberValid ? "1" : "0") + "\r\n";
    if (list.buyPercent != 100)
        text += "BuyPercent=" + std::to_string(list.buyPercent) + "\r\n";
    if (list.recyclePercent != 100)
        text += "RecyclePercent=" + std::to_string(list.recyclePercent) + "\r\n";
    text += "\r\n";
    for (std::int32_t position = 1; position <= count; ++position) {
        const auto index = static_cast<std::size_t>(position - 1);
        text += "[" + std::to_string(position) + "]\r\n";
        // The count may exceed the stored entries; the gap is written as empty sections, so the
        // text always has as many sections as its Count says.
        if (index < list.entries.size())
            text += "IniFile=" + list.entries[index].iniFile + "\r\nNumber=" +
                    std::to_string(list.entries[index].number) + "\r\n";
        else
            text += "IniFile=\r\nNumber=0\r\n";
        text += "\r\n";
    }
    return text;
}
