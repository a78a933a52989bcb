#include "LevelTableFile.h"

#include "npc/levels/LevelTableReadScope.h"
#include "npc/levels/StrictIniInt.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/routing/ResourcePath.h"
#include "ui/components/core/ComponentIni.h"

#include <algorithm>
#include <utility>
#include <string>

namespace {

constexpr std::string_view kLevelFolder = "ini\\level\\";

// Each entry member beside its key, in the entry's order. "Defend" has a
// fallback and is read on its own.
constexpr std::pair<std::int32_t LevelEntry::*, std::string_view> kEntryKeys[] = {
    {&LevelEntry::levelUpExp, "LevelUpExp"}, {&LevelEntry::exp, "Exp"},
    {&LevelEntry::life, "Life"},             {&LevelEntry::lifeMax, "LifeMax"},
    {&LevelEntry::thewMax, "ThewMax"},       {&LevelEntry::manaMax, "ManaMax"},
    {&LevelEntry::attack, "Attack"},         {&LevelEntry::attack2, "Attack2"},
    {&LevelEntry::attack3, "Attack3"},       {&LevelEntry::defend2, "Defend2"},
    {&LevelEntry::defend3, "Defend3"},       {&LevelEntry::evade, "Evade"},
};

// Whether the key holds a number the integer reader accepts: two different
// defaults come back only when it does not.
bool hasReadableInteger(const INIReader& document, std::string_view section, std::string_view key)
{
    return document.getInteger(section, key, 0) != 0 || document.getInteger(section, key, 1) != 1;
}

LevelEntry readLevelEntry(const INIReader& document, const std::string& section)
{
    LevelEntry entry;
    for (const auto& [member, key] : kEntryKeys)
        entry.*member = ComponentIni::getInt32(document, section, key, 0);
    const std::string_view defendKey = hasReadableInteger(document, section, "Defend") ? "Defend" : "Defence";
    entry.defend = ComponentIni::getInt32(document, section, defendKey, 0);
    return entry;
}

}  // namespace

LevelTable readLevelTable(const INIReader& document, std::string_view fileName)
{
    std::int32_t count = 0;
    if (!readStrictIniInt(document, "Head", "Levels", 1, kMaxLevelCount, count)) {
        logMessage("NPC: invalid level count in %.*s\n", static_cast<int>(std::min<std::size_t>(fileName.size(), 256)),
                   fileName.data());
        return {};
    }
    LevelTable table;
    table.reserve(static_cast<std::size_t>(count));
    for (std::int32_t level = 1; level <= count; ++level) {
        const std::string section = "Level" + std::to_string(level);
        // A gap ends the table; the levels before it stay.
        if (!document.hasSection(section))
            break;
        table.push_back(readLevelEntry(document, section));
    }
    return table;
}

namespace {

// The table of one level file; empty when it is missing or unreadable.
LevelTable readLevelTableFromPack(std::string_view fileName)
{
    const std::string path = std::string(kLevelFolder) + std::string(fileName);
    // A character without a level file is normal, so a missing one is silent.
    if (!File::exists(path))
        return {};
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, kLevelFileLimit) || !buffer || size <= 0)
        return {};
    const INIReader document = INIReader::fromText(buffer.get());
    buffer.reset();
    if (document.parseError() != 0)
        return {};
    return readLevelTable(document, fileName);
}

}  // namespace

LevelTable loadLevelTableFile(std::string_view fileName)
{
    if (fileName.empty())
        return {};
    // The name comes from character files and scripts: joined to the folder
    // it must stay a plain path inside the pack.
    if (!File::isValidResourcePath(fileName)) {
        logMessage("NPC: refused the level file name \"%.*s\"\n",
                   static_cast<int>(std::min<std::size_t>(fileName.size(), 256)), fileName.data());
        return {};
    }
    // Within a load of many characters each file is read once.
    LevelTableReadScope* scope = LevelTableReadScope::current();
    if (scope) {
        if (const LevelTable* held = scope->find(fileName))
            return *held;
    }
    LevelTable table = readLevelTableFromPack(fileName);
    if (scope)
        scope->store(fileName, table);
    return table;
}
