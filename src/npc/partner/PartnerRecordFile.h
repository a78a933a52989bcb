#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class INIReader;
class NPC;

// The files of the partner records: the character-index table that says
// which story character a name belongs to, and the numbered character
// record ("player" + index + ".ini") in which that character's growth is
// kept. The readers here only read; the partner manager writes the records.
namespace PartnerRecordFile {

// Both files are read whole, never more than this.
inline constexpr std::int32_t kReadLimit = 16 * 1024 * 1024;
// The table, a resource path of the pack.
inline constexpr std::string_view kIndexTable = "partneridx.ini";
// Where a record lives when the current save has none.
inline constexpr std::string_view kBaseSaveFolder = "ini\\save\\";

// A key of the table: decimal digits only, the whole key, within 32 bits;
// a leading "-" only in front of a value of 0 ("-0", "-00"). "007" is 7.
bool parseIndexKey(std::string_view key, std::int32_t& index);

// The first index, in the document's sorted key order of section "Init",
// whose value equals `name` byte for byte; -1 for none. Keys that are no
// index are skipped.
std::int32_t findIndex(const INIReader& table, std::string_view name);

// "player" + index in decimal + ".ini"; an index below 0 has no record name.
std::string recordFileName(std::int32_t index);

// Reads the table into `out`; the status of readIniResourceFile.
std::int32_t readIndexTable(INIReader& out);

// Reads the record of `index` into `out`: from the current save folder,
// and from the base save folder only when the save folder has no such file
// (an empty one there counts as present). The status of the read that
// decided; Missing when neither has it.
std::int32_t readRecord(std::int32_t index, INIReader& out);

// The values of a record the character takes over.
struct Record {
    std::int32_t Level = 0;
    std::int32_t LifeMax = 0;
    std::int32_t Attack = 0;
    std::int32_t Attack2 = 0;
    std::int32_t Attack3 = 0;
    std::int32_t Defend = 0;
    std::int32_t Defend2 = 0;
    std::int32_t Defend3 = 0;
    std::int32_t Evade = 0;
    std::int32_t ThewMax = 0;
    std::int32_t ManaMax = 0;
    std::int32_t Exp = 0;
    std::int32_t LevelUpExp = 0;
    std::string LevelIni;
};

// Checks a loaded record against the character `name` and reads its
// values: false when its Name is not `name` byte for byte, Level is not a
// strict integer in 1..1024 or LifeMax not one in 1..2147483647. Absent
// values keep those of `current`; negative ThewMax and ManaMax become 0.
bool readRecordValues(const INIReader& record, const NPC& current, Record& out);

}  // namespace PartnerRecordFile
