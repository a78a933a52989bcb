// fuzz-links: veskara_game
// The partner records from bytes: the input is the character-index table
// and a character record, separated by "\n@@@\n". The lookup must answer an
// index that one of the table's keys names for the character, and the first
// such key in the table's order; a record must pass only with its Name and
// strict Level and LifeMax in range, and what passes must keep the bounds
// the sync relies on.
#include "FuzzSupport.h"

#include "npc/core/NPC.h"
#include "npc/levels/StrictIniInt.h"
#include "npc/partner/PartnerRecordFile.h"
#include "platform/ini/INIReader.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the file layer hands the parser: a file holding a NUL byte is
// refused before parsing, so only the text before it can be a document.
INIReader documentOf(std::string_view bytes)
{
    const std::string text(bytes.substr(0, bytes.find('\0')));
    return INIReader::fromText(text.c_str());
}

// A key that names an index spells it in decimal, with leading zeros and
// one leading "-" only before zero.
void checkKey(const std::string& key)
{
    std::int32_t index = -1;
    if (!PartnerRecordFile::parseIndexKey(key, index))
        return;
    FUZZ_REQUIRE(index >= 0);
    std::string_view digits(key);
    if (!digits.empty() && digits.front() == '-') {
        FUZZ_REQUIRE(index == 0);
        digits.remove_prefix(1);
    }
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    FUZZ_REQUIRE(digits == std::to_string(index));
}

void checkLookup(const INIReader& table, const std::string& name)
{
    const std::int32_t found = PartnerRecordFile::findIndex(table, name);
    FUZZ_REQUIRE(found >= -1);
    std::int32_t first = -1;
    for (const std::string& key : table.getKeys("Init")) {
        checkKey(key);
        std::int32_t index = -1;
        if (first < 0 && PartnerRecordFile::parseIndexKey(key, index) && table.getString("Init", key, "") == name)
            first = index;
    }
    FUZZ_REQUIRE(found == first);
}

void checkRecord(const INIReader& record)
{
    auto npc = std::make_shared<NPC>();
    npc->Name = record.getString("Init", "Name", "");
    npc->ThewMax = -3;
    PartnerRecordFile::Record values;
    const bool valid = PartnerRecordFile::readRecordValues(record, *npc, values);
    std::int32_t level = 0;
    std::int32_t lifeMax = 0;
    const bool expected = record.hasValue("Init", "Name") &&
                          readStrictIniInt(record, "Init", "Level", 1, 1024, level) &&
                          readStrictIniInt(record, "Init", "LifeMax", 1, INT_MAX, lifeMax);
    FUZZ_REQUIRE(valid == expected);
    if (!valid)
        return;
    FUZZ_REQUIRE(values.Level == level && values.LifeMax == lifeMax);
    FUZZ_REQUIRE(values.ThewMax >= 0 && values.ManaMax >= 0);

    // Another name never passes.
    npc->Name += "x";
    FUZZ_REQUIRE(!PartnerRecordFile::readRecordValues(record, *npc, values));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Both files are read with this limit; larger inputs never reach the readers.
    if (size > static_cast<std::size_t>(PartnerRecordFile::kReadLimit))
        return -1;
    const std::vector<std::string_view> pieces = Fuzz::splitPieces(Fuzz::asText(data, size), "\n@@@\n", 2);
    const INIReader table = documentOf(pieces[0]);
    const INIReader record = documentOf(pieces.size() > 1 ? pieces[1] : std::string_view());

    checkLookup(table, record.getString("Init", "Name", ""));
    for (const std::string& key : table.getKeys("Init"))
        checkLookup(table, table.getString("Init", key, ""));
    checkRecord(record);
    return 0;
}
