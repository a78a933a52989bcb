// The trap table and the triggered set in memory; TrapsFiles.cpp reads and
// writes them.
#include "Traps.h"

#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"

#include <string>

namespace {

std::string indexKey(std::int32_t index)
{
    return std::to_string(index);
}

}  // namespace

Traps::Traps() = default;

Traps::~Traps() = default;

// Being const, this does not load the table as set does; until something loads it, the answer is
// empty.
std::string Traps::get(std::string_view map, std::int32_t index) const
{
    if (!isValidIndex(index)) {
        logMessage("Traps::get ignored invalid trap index %d for map %s", index, std::string(map).c_str());
        return {};
    }
    if (!table_)
        return {};
    return table_->getString(map, indexKey(index), "");
}

void Traps::set(std::string_view map, std::int32_t index, std::string_view script)
{
    if (!isValidIndex(index)) {
        logMessage("Traps::set ignored invalid trap index %d for map %s", index, std::string(map).c_str());
        return;
    }
    if (!table_)
        loadTableFromSaveFolder();
    table_->deleteKey(map, "0");
    if (script.empty())
        table_->deleteKey(map, indexKey(index));
    else
        table_->setString(map, indexKey(index), script);
}

bool Traps::isIgnored(std::int32_t index) const
{
    return isValidIndex(index) && triggered_.count(index) != 0;
}

// An index outside 1 to 255 is dropped without a log line, so the set holds only values that
// parseTriggeredIndex accepts on reload.
void Traps::ignore(std::int32_t index)
{
    if (isValidIndex(index))
        triggered_.insert(index);
}

void Traps::unignore(std::int32_t index)
{
    if (isValidIndex(index))
        triggered_.erase(index);
}

// The table exists afterwards, so set and prepareForMap will not read the save folder. Forgetting
// the unreadable path means a later saveTable makes no kept copy.
void Traps::reset()
{
    table_ = std::make_shared<INIReader>();
    triggered_.clear();
    unreadableTablePath_.clear();
}

// With the table gone, the next set or prepareForMap reads it again from the save folder.
void Traps::releaseIni()
{
    table_.reset();
    triggered_.clear();
    unreadableTablePath_.clear();
}

// A table already in memory is not reloaded, so bindings that are not yet saved survive a map
// change.
void Traps::prepareForMap()
{
    if (!table_)
        loadTableFromSaveFolder();
    triggered_.clear();
}

void Traps::dropZeroKeys(INIReader& table)
{
    for (const std::string& section : table.getSections())
        table.deleteKey(section, "0");
}

bool Traps::removeTriggeredFromMap(std::string_view map)
{
    if (!table_ || map.empty())
        return false;
    // The keys leave the table in memory before the write, so they stay removed even when saving
    // fails.
    for (const std::int32_t index : triggered_)
        table_->deleteKey(map, indexKey(index));
    return saveTable();
}

bool Traps::parseTriggeredIndex(std::string_view text, std::int32_t& index)
{
    std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string_view::npos)
        return false;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-')
        negative = text[at++] == '-';
    const std::size_t digitsStart = at;
    std::int32_t value = 0;
    // Growth stops past 255, so the value is at most 2559 and cannot overflow. "+7" gives 7; "0",
    // "256", "-3" and "7 " are refused.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Saturate: anything past 255 is refused anyway.
        if (value <= 255)
            value = value * 10 + (text[at] - '0');
    }
    if (at == digitsStart || at != text.size() || negative || !isValidIndex(value))
        return false;
    index = value;
    return true;
}

// The set {3, 17} gives "[init]", "0=3" and "1=17". The keys only number the lines; reading back
// uses the values.
std::string Traps::formatIgnoreList(const IndexSet& set)
{
    std::string text = "[init]\r\n";
    std::int32_t number = 0;
    for (const std::int32_t index : set)
        text += std::to_string(number++) + "=" + std::to_string(index) + "\r\n";
    return text;
}
