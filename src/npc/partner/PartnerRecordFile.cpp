/*
 * Turns a character name into the checked values of its numbered record. A caller loads the table
 * with readIndexTable, looks the name up with findIndex, hands the index to readRecord and passes
 * the loaded document to readRecordValues. The caller owns the documents, and nothing is kept here
 * between calls. Failure comes back as -1, a status or false, and the caller has to stop on it.
 */
#include "PartnerRecordFile.h"

#include "npc/core/NPC.h"
#include "npc/inifile/NPCIniValues.h"
#include "npc/levels/StrictIniInt.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "save/folders/SaveRoot.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace PartnerRecordFile {

namespace {

constexpr std::string_view kSection = "Init";

std::int32_t readDocument(std::string_view path, INIReader& out)
{
    return readIniResourceFile(path, out, kReadLimit, INIReader::lowerCaseKeys);
}

}  // namespace

// Writes index only on success, so the caller's value survives a refused key.
bool parseIndexKey(std::string_view key, std::int32_t& index)
{
    const bool negative = !key.empty() && key.front() == '-';
    if (negative)
        key.remove_prefix(1);
    // from_chars accepts a minus sign itself, so without the digit check "--0" would lose one sign
    // above, parse as 0 and pass as an index.
    if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    // Digits alone can still overflow: "2147483648" does not fit 32 bits and is refused.
    if (error != std::errc{} || end != key.data() + key.size())
        return false;
    // "-0" names index 0; any other negative number is no index.
    if (negative && value != 0)
        return false;
    index = value;
    return true;
}

std::int32_t findIndex(const INIReader& table, std::string_view name)
{
    for (const std::string& key : table.getKeys(kSection)) {
        std::int32_t index = -1;
        if (parseIndexKey(key, index) && table.getString(kSection, key, "") == name)
            return index;
    }
    return -1;
}

std::string recordFileName(std::int32_t index)
{
    if (index < 0)
        return {};
    return "player" + std::to_string(index) + ".ini";
}

std::int32_t readIndexTable(INIReader& out)
{
    return readDocument(kIndexTable, out);
}

std::int32_t readRecord(std::int32_t index, INIReader& out)
{
    const std::string name = recordFileName(index);
    if (name.empty())
        return IniResourceStatus::Missing;
    // The root is copied under its mutex; the file is read outside it.
    const std::string saveFolder = SaveFileManager::currentSaveRoot();
    const std::int32_t status = readDocument(saveFolder + name, out);
    // Any other status ends the search, so a save record that is present but fails to load is not
    // covered up by the base one.
    if (status != IniResourceStatus::Missing)
        return status;
    return readDocument(std::string(kBaseSaveFolder) + name, out);
}

bool readRecordValues(const INIReader& record, const NPC& current, Record& out)
{
    // An absent Name would otherwise read as an empty string and match a character without a name.
    if (!record.hasValue(kSection, "Name") || record.getString(kSection, "Name", "") != current.Name)
        return false;
    // Filled locally and moved out at the end, so a refused record leaves out untouched.
    Record values;
    if (!readStrictIniInt(record, kSection, "Level", 1, 1024, values.Level))
        return false;
    if (!readStrictIniInt(record, kSection, "LifeMax", 1, std::numeric_limits<std::int32_t>::max(), values.LifeMax))
        return false;
    const auto number = [&](std::string_view key, std::int32_t fallback) {
        return NPCIni::readInt32(record, kSection, key, fallback);
    };
    values.Attack = number("Attack", current.Attack);
    values.Attack2 = number("Attack2", current.Attack2);
    values.Attack3 = number("Attack3", current.Attack3);
    // Defend wins over Defence, and the character's own value comes last: a record with only
    // Defence=12 gives 12.
    values.Defend = number("Defend", number("Defence", current.Defend));
    values.Defend2 = number("Defend2", current.Defend2);
    values.Defend3 = number("Defend3", current.Defend3);
    values.Evade = number("Evade", current.Evade);
    values.ThewMax = std::max(0, number("ThewMax", current.ThewMax));
    values.ManaMax = std::max(0, number("ManaMax", current.ManaMax));
    values.Exp = number("Exp", current.Exp);
    values.LevelUpExp = number("LevelUpExp", current.LevelUpExp);
    values.LevelIni = record.getString(kSection, "LevelIni", current.LevelIni);
    out = std::move(values);
    return true;
}

}  // namespace PartnerRecordFile
