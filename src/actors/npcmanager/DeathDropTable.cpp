/*
 * Works out what a dying character leaves behind without placing anything in the world. A drop
 * name first loses its percentage suffix, and that roll may cancel the whole drop. The rest is
 * read as a table whose numbered sections are walked in order, or, when it is no table, taken as
 * one object file. Files are reached through the callbacks of a TableAccess, so the planning
 * itself opens none. The generic pickups are a separate path that depends on the pick and level
 * alone.
 */
#include "actors/npcmanager/DeathDropTable.h"

#include "actors/ObjectManager.h"
#include "engine/Engine.h"
#include "npc/inifile/NPCIniValues.h"
#include "npc/levels/StrictIniInt.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace DeathDrops {

namespace {

// Tables and object files share this folder, which is why one drop name can stand for either.
constexpr const char* kObjectFolder = "ini\\obj\\";

// Unlike isspace, this does not depend on the locale and accepts negative char values, which the
// bytes of non-ASCII names can be.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the number at the start of `text` as the C library's conversion
// does: blanks, a sign, digits, and whatever follows ignored. None without
// a digit or outside 32 bits.
std::optional<std::int32_t> leadingInt(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    std::int64_t value = 0;
    bool digits = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        digits = true;
        value = value * 10 + (text[at] - '0');
        // Checked on each digit, so the 64-bit value cannot overflow however long the number is.
        // The one extra lets 2147483648 through, because with a minus sign it is still a valid
        // 32-bit value.
        if (value > std::int64_t{INT32_MAX} + 1)
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The table name of a `DropIni`, or none when the whole drop is off (an
// empty name, or the percentage roll of "table[30]" failed).
std::optional<std::string> tableName(const std::string& trimmed, bool rolls)
{
    if (trimmed.empty())
        return std::nullopt;
    // The last bracket counts: "a[1][30]" gives the name "a[1]" and the percentage 30.
    const std::size_t open = trimmed.rfind('[');
    if (trimmed.back() != ']' || open == std::string::npos)
        return trimmed;
    const std::optional<std::int32_t> percent =
        leadingInt(std::string_view(trimmed).substr(open + 1, trimmed.size() - open - 2));
    // Brackets without a usable number belong to the file name, so the text is kept whole and
    // nothing is rolled.
    if (!percent)
        return trimmed;
    // With "table[30]" a roll of 31 or more leaves nothing. With rolls off the suffix is still cut
    // from the name below.
    if (rolls && Engine::getRandomInt(0, 99) > *percent)
        return std::nullopt;
    std::string name = trimmed.substr(0, open);
    if (name.empty())
        return std::nullopt;
    return name;
}

// The entry's odds allow it: 0 or less never, 1 or more always, between by
// a roll out of 10000.
bool oddsAllow(float odds, bool rolls)
{
    if (odds <= 0.0f)
        return false;
    // Written as a negation so that NaN, which fails every comparison, counts as certain.
    if (!(odds < 1.0f) || !rolls)
        return true;
    // Odds of 0.25 become 2500, met by rolls 0 to 2499. Rounding can reach either end: 0.00004
    // becomes 0 and never drops, 0.99996 becomes 10000 and drops without a roll.
    const auto chance = static_cast<std::int32_t>(std::roundf(odds * 10000.0f));
    if (chance < 1)
        return false;
    return chance > 9999 || Engine::getRandomInt(0, 9999) < chance;
}

// Walks the entries of a parsed table into `out`.
void collectEntries(const INIReader& table, std::int32_t count, const std::string& text,
                    const TableAccess& access, std::vector<std::string>& out)
{
    // Groups that have already left an object. A group above 0 leaves the objects of one entry at
    // most; entries with group 0 or below are independent of each other.
    std::set<std::int64_t> usedGroups;
    for (std::int32_t entry = 1; entry <= count; ++entry) {
        const std::string section = std::to_string(entry);
        const std::string objectFile = NPCIni::trimWhitespace(table.getString(section, "ObjFile", ""));
        if (objectFile.empty())
            continue;
        const std::int64_t group = table.getInteger(section, "Group", 0);
        if (group > 0 && usedGroups.count(group) != 0)
            continue;
        // Rolled after the group test and before the file test, so an entry shut out by its group
        // uses up no random number, while one with a missing file does. Moving these tests changes
        // the sequence of rolls.
        if (!oddsAllow(table.getFloat(section, "Odds", 1.0f), access.rolls))
            continue;
        if (!access.objectExists || !access.objectExists(objectFile))
            continue;
        // Stays 1 when the section has no "Num"; a value that is present but invalid drops the
        // entry instead.
        std::int32_t number = 1;
        if (table.hasValue(section, "Num") &&
            !readStrictIniInt(table, section, "Num", 0, kMaxEntryCount, number)) {
            logMessage("NPCManager: invalid drop count in %s section %s\n", text.c_str(), section.c_str());
            continue;
        }
        const auto copies = static_cast<std::size_t>(number < 1 ? 1 : number);
        // An entry is added whole or not at all: with 4000 objects held, 100 more would make 4100,
        // so the walk ends there and keeps the 4000.
        if (out.size() + copies > kMaxDropObjects) {
            logMessage("NPCManager: drop object limit reached in %s\n", text.c_str());
            return;
        }
        out.insert(out.end(), copies, objectFile);
        // Marked only once the objects are in, so an entry that failed its odds, file or count
        // leaves the group open to later sections.
        if (group > 0)
            usedGroups.insert(group);
    }
}

}  // namespace

const char* pickupTemplate(std::int32_t pick)
{
    static constexpr const char* kTemplates[] = {"可捡武器.ini", "可捡防具.ini", "可捡钱.ini", "可捡药品.ini"};
    return pick >= 0 && pick < 4 ? kTemplates[pick] : "";
}

std::string pickupScript(std::int32_t pick, std::int32_t dropLevel)
{
    if (pick == 3) {
        if (dropLevel < 11)
            return "低级药品.txt";
        if (dropLevel < 31)
            return "中级药品.txt";
        return dropLevel <= 60 ? "高级药品.txt" : "特级药品.txt";
    }
    static constexpr const char* kSuffixes[] = {"级武器.txt", "级防具.txt", "级钱.txt"};
    if (pick < 0 || pick > 2)
        return {};
    // Twelve levels to a step, capped at 7: level 11 gives 1, level 30 gives 3, and level 72 and
    // above give 7.
    std::int32_t index = dropLevel / 12 + 1;
    if (index > 7)
        index = 7;
    return std::to_string(index) + kSuffixes[pick];
}

std::vector<std::string> planTableDrop(const std::string& dropIni, const TableAccess& access)
{
    const std::string trimmed = NPCIni::trimWhitespace(dropIni);
    const std::optional<std::string> name = tableName(trimmed, access.rolls);
    if (!name)
        return {};
    std::string text;
    const bool read = access.readTable && access.readTable(*name, text);
    const INIReader table = read ? INIReader::fromText(text.c_str()) : INIReader();
    // A table needs a non-blank "Count" under "INIT". A count that is there but invalid does not
    // fall back to a single object; it is logged below and leaves nothing.
    if (!read || table.parseError() != 0 || NPCIni::trimWhitespace(table.getString("INIT", "Count", "")).empty()) {
        // Not a table: the name may be a single object file.
        if (access.objectExists && access.objectExists(*name))
            return {*name};
        return {};
    }
    std::int32_t count = 0;
    if (!readStrictIniInt(table, "INIT", "Count", 1, kMaxTableEntries, count)) {
        logMessage("NPCManager: invalid drop table count in %s\n", trimmed.c_str());
        return {};
    }
    std::vector<std::string> files;
    collectEntries(table, count, trimmed, access, files);
    return files;
}

bool objectIniExists(const std::string& objectFile)
{
    if (objectFile.empty())
        return false;
    FileBuffer buffer;
    std::int32_t size = 0;
    // The file is really read, under the same size limit as object files, so one that exists but
    // is empty counts as missing.
    return File::readFileWithLimit(kObjectFolder + objectFile, buffer, size, ObjectManager::kObjectFileReadLimit) &&
           size >= 1;
}

TableAccess packTableAccess(bool rolls)
{
    TableAccess access;
    access.rolls = rolls;
    access.readTable = [](const std::string& tableName, std::string& text) {
        FileBuffer buffer;
        std::int32_t size = 0;
        // An empty file is reported as unreadable, which sends planTableDrop to its single-object
        // check.
        if (!File::readFileWithLimit(kObjectFolder + tableName, buffer, size, kTableReadLimit) || size < 1)
            return false;
        // Copied out because the buffer ends with this call.
        text.assign(buffer.get(), static_cast<std::size_t>(size));
        return true;
    };
    access.objectExists = objectIniExists;
    return access;
}

}  // namespace DeathDrops
