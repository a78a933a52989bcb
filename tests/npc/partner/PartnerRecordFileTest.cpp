// The character-index table and the character records as files: the keys
// that name an index, the lookup of a name, the record's checks and
// defaults, where a record is read from, and the cached lookup of a
// character in a live world.
#include "PartnerFixture.h"

#include "npc/partner/PartnerRecordFile.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "save/folders/SaveRoot.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using PartnerTest::PartnerWorldTest;

// Covers the way from a character's name to its stored values: findIndex picks a usable key of the
// table, recordFileName and readRecord lead to the file, and readRecordValues checks it against
// the character. The plain tests feed these functions INI text in memory. The PartnerWorldTest
// ones write real files and ask the character, which caches its index under partnerRecordName;
// clearing that name makes the next question read the table again, and several tests depend on it.
TEST(PartnerRecordFile, IndexKeys)
{
    struct Case {
        const char* key;
        bool valid;
        std::int32_t index;
    };
    // A key is decimal digits up to INT_MAX, leading zeros allowed. A minus sign passes only
    // before zeros, so "-0" is 0 while "-2" is refused; a plus sign, a space or an exponent is
    // refused too.
    const Case cases[] = {
        {"12", true, 12}, {"007", true, 7},  {"-0", true, 0},   {"-00", true, 0},         {"0", true, 0},
        {"2147483647", true, INT_MAX},       {"2147483648", false, 0}, {"99999999999", false, 0},
        {"x5", false, 0}, {"5x", false, 0},  {"-2", false, 0},  {"1e2", false, 0},        {"+3", false, 0},
        {"", false, 0},   {"-", false, 0},   {" 3", false, 0},  {"--0", false, 0},
    };
    for (const Case& c : cases) {
        // No valid key yields -7, so finding it afterwards proves that a refused key leaves the
        // output untouched.
        std::int32_t index = -7;
        EXPECT_EQ(PartnerRecordFile::parseIndexKey(c.key, index), c.valid) << c.key;
        EXPECT_EQ(index, c.valid ? c.index : -7) << c.key;
    }
}

TEST(PartnerRecordFile, LookupTakesTheFirstKeyInByteOrderAndComparesValuesExactly)
{
    // Lark and Wren each appear under one unusable and one usable key, so the lookup has to skip
    // x5 and -2 and go on to 007 and -0. Finch and Heron have only unusable keys and are not
    // found.
    const INIReader table = INIReader::fromText("[Init]\n3=Scout\n12=Scout\nx5=Lark\n-2=Wren\n1e2=Finch\n"
                                                "99999999999=Heron\n007=Lark\n-0=Wren\n20=scout\n");
    EXPECT_EQ(PartnerRecordFile::findIndex(table, "Scout"), 12) << "\"12\" sorts before \"3\"";
    EXPECT_EQ(PartnerRecordFile::findIndex(table, "Lark"), 7);
    EXPECT_EQ(PartnerRecordFile::findIndex(table, "Wren"), 0);
    EXPECT_EQ(PartnerRecordFile::findIndex(table, "scout"), 20);
    for (const char* name : {"Finch", "Heron", "SCOUT", "Scout ", ""})
        EXPECT_EQ(PartnerRecordFile::findIndex(table, name), -1) << name;
    // The same pair under another section does not count; only "Init" is searched.
    EXPECT_EQ(PartnerRecordFile::findIndex(INIReader::fromText("[Other]\n1=Scout\n"), "Scout"), -1);
    EXPECT_EQ(PartnerRecordFile::recordFileName(3), "player3.ini");
    // A negative index, as an unsuccessful lookup returns, gives an empty name rather than
    // "player-1.ini".
    EXPECT_EQ(PartnerRecordFile::recordFileName(-1), "");
}

TEST(PartnerRecordFile, RecordChecksAndDefaults)
{
    // This character is in no world; it supplies the name to match and the values that absent keys
    // fall back to.
    auto npc = std::make_shared<NPC>();
    npc->Name = "Scout";
    npc->Attack = 11;
    npc->Defend = 12;
    npc->Evade = 13;
    npc->ThewMax = 14;
    npc->Exp = 15;
    npc->LevelIni = "own.ini";
    struct Case {
        const char* text;
        bool valid;
    };
    // Level must be 1 to 1024 and LifeMax 1 to INT_MAX, both present and wholly numeric, though
    // spaces around the number are accepted. The name must be there and match in case.
    // Out-of-range values here refuse the record instead of being clamped.
    const Case cases[] = {
        {"[Init]\nName=Scout\nLevel= 7 \nLifeMax=1\n", true},
        {"[Init]\nName=Scout\nLevel=1024\nLifeMax=2147483647\n", true},
        {"[Init]\nName=Scout\nLevel=1025\nLifeMax=5\n", false},
        {"[Init]\nName=Scout\nLevel=0\nLifeMax=5\n", false},
        {"[Init]\nName=Scout\nLevel=7a\nLifeMax=5\n", false},
        {"[Init]\nName=Scout\nLevel=7\nLifeMax=0\n", false},
        {"[Init]\nName=Scout\nLevel=7\nLifeMax=2147483648\n", false},
        {"[Init]\nName=Scout\nLevel=7\n", false},
        {"[Init]\nName=scout\nLevel=7\nLifeMax=5\n", false},
        {"[Init]\nLevel=7\nLifeMax=5\n", false},
    };
    for (const Case& c : cases) {
        PartnerRecordFile::Record record;
        EXPECT_EQ(PartnerRecordFile::readRecordValues(INIReader::fromText(c.text), *npc, record), c.valid) << c.text;
    }

    PartnerRecordFile::Record record;
    // The other numbers are clamped, not refused: ThewMax -5 becomes 0 and Evade 99999999999
    // becomes INT_MAX. The character's ThewMax is 14, so the 0 is not a fallback.
    ASSERT_TRUE(PartnerRecordFile::readRecordValues(
        INIReader::fromText("[Init]\nName=Scout\nLevel=7\nLifeMax=900\nDefence=40\nThewMax=-5\nManaMax=-1\n"
                            "Attack2=0x10\nEvade=99999999999\n"),
        *npc, record));
    EXPECT_EQ(record.Level, 7);
    EXPECT_EQ(record.LifeMax, 900);
    EXPECT_EQ(record.Attack, 11) << "absent keys keep the character's value";
    EXPECT_EQ(record.Attack2, 16);
    EXPECT_EQ(record.Defend, 40) << "Defence stands in for Defend";
    EXPECT_EQ(record.Evade, INT_MAX);
    EXPECT_EQ(record.ThewMax, 0);
    EXPECT_EQ(record.ManaMax, 0);
    EXPECT_EQ(record.Exp, 15);
    EXPECT_EQ(record.LevelIni, "own.ini");
    // With both spellings present Defend wins, giving 3 and not 40. The character's LevelIni is
    // "own.ini", so the empty result comes from the record.
    ASSERT_TRUE(PartnerRecordFile::readRecordValues(
        INIReader::fromText("[Init]\nName=Scout\nLevel=7\nLifeMax=900\nDefend=3\nDefence=40\nLevelIni=\n"), *npc,
        record));
    EXPECT_EQ(record.Defend, 3);
    EXPECT_EQ(record.LevelIni, "") << "an empty LevelIni is a value";
}

TEST_F(PartnerWorldTest, IndexTableIsReadOncePerName)
{
    writeIndexTable("3=Scout\r\n12=Scout\r\n5=Lark\r\n");
    auto scout = addCharacter("Scout");
    EXPECT_EQ(scout->partnerCharacterIndex(), 12);
    // Having an index does not imply having a record: the table gives 12, but no player12.ini was
    // written.
    EXPECT_FALSE(scout->partnerRecordExists);

    // The cache holds while the name stays, whatever the file says now.
    writeIndexTable("4=Scout\r\n5=Lark\r\n");
    EXPECT_EQ(scout->partnerCharacterIndex(), 12);
    scout->partnerRecordName.clear();
    EXPECT_EQ(scout->partnerCharacterIndex(), 4);
    writeIndexTable("6=Scout\r\n5=Lark\r\n");
    // A new name makes the cached entry stale by itself, without clearing partnerRecordName, so
    // the rewritten table is read and Lark gives 5.
    scout->Name = "Lark";
    EXPECT_EQ(scout->partnerCharacterIndex(), 5);
    EXPECT_EQ(scout->partnerRecordName, "Lark");

    // The character being played has no partner index.
    game().setCurrentPlayerIndex(5);
    EXPECT_EQ(scout->partnerCharacterIndex(), -1);
    // The cached index is still 5; the played character is excluded when the question is asked.
    // Code that reads partnerIndex directly bypasses that check.
    EXPECT_EQ(scout->partnerIndex, 5);
}

TEST_F(PartnerWorldTest, NoIndexOutsideThePartnerFeatureOrForThePlayer)
{
    writeIndexTable("3=Scout\r\n");
    writeSavedRecord(3, recordText("Scout", 2));
    auto scout = addCharacter("Scout");
    EXPECT_TRUE(scout->hasPartnerRecord());
    // The index is already cached as 3 by now, so the feature switch has to be checked ahead of
    // the cache.
    game().global()->restorePartnerAttributes = false;
    EXPECT_EQ(scout->partnerCharacterIndex(), -1);
    EXPECT_FALSE(scout->hasPartnerRecord());
    game().global()->restorePartnerAttributes = true;
    scout->Kind = NPCKind::Player;
    EXPECT_EQ(scout->partnerCharacterIndex(), -1);
    scout->Kind = NPCKind::Partner;
    // The lower-case name is a field apart from Name, which the table lookup uses. Changing it to
    // "player" excludes the character although Name is still Scout.
    scout->name = "player";
    EXPECT_EQ(scout->partnerCharacterIndex(), -1);
    scout->name = "npc-Scout";
    EXPECT_EQ(scout->partnerCharacterIndex(), 3);
}

TEST_F(PartnerWorldTest, UnusableTablesGiveNoIndexSilently)
{
    struct Case {
        const char* label;
        std::string bytes;
    };
    // The NUL case needs the explicit length 18, 17 bytes of text plus the NUL, or the string
    // would end before it. The same 17 bytes are subtracted from the padding, so the last file is
    // exactly one byte over 16 MiB.
    const Case cases[] = {
        {"empty", ""},
        {"NUL byte", std::string("[Init]\r\n3=Scout\r\n\0", 18)},
        {"unparsable", "[Init]\r\n3=Scout\r\nno pair here\r\n"},
        {"16 MiB + 1", "[Init]\r\n3=Scout\r\n" + std::string(16 * 1024 * 1024 + 1 - 17, ';')},
    };
    auto scout = addCharacter("Scout");
    // No table has been written yet, and this case must log nothing at all. The loop below only
    // rules out lines with "NPC:".
    const std::string missing = capturedLog([&] { EXPECT_EQ(scout->partnerCharacterIndex(), -1); });
    EXPECT_EQ(missing, "");
    for (const Case& c : cases) {
        writePack("partneridx.ini", c.bytes);
        // Without this the -1 could be the cached answer for Scout from the round before, and the
        // new file would go untested.
        scout->partnerRecordName.clear();
        const std::string log = capturedLog([&] { EXPECT_EQ(scout->partnerCharacterIndex(), -1) << c.label; });
        EXPECT_EQ(log.find("NPC:"), std::string::npos) << c.label << ": " << log;
    }
    // Exactly at the limit it is read.
    writePack("partneridx.ini", "[Init]\r\n3=Scout\r\n" + std::string(16 * 1024 * 1024 - 17, ';'));
    // The text is 17 + 16777216 - 17 = 16777216 bytes, so the limit itself is still allowed.
    scout->partnerRecordName.clear();
    EXPECT_EQ(scout->partnerCharacterIndex(), 3);
}

TEST_F(PartnerWorldTest, RecordsComeFromTheSaveFolderBeforeTheBaseFolder)
{
    writeIndexTable("3=Scout\r\n");
    INIReader record;
    EXPECT_EQ(PartnerRecordFile::readRecord(3, record), IniResourceStatus::Missing);
    writeBaseRecord(3, recordText("Scout", 4));
    EXPECT_EQ(PartnerRecordFile::readRecord(3, record), IniResourceStatus::Loaded);
    EXPECT_EQ(record.getInteger("Init", "Level", 0), 4);
    writeSavedRecord(3, recordText("Scout", 6));
    EXPECT_EQ(PartnerRecordFile::readRecord(3, record), IniResourceStatus::Loaded);
    EXPECT_EQ(record.getInteger("Init", "Level", 0), 6);
    // An empty file in the save folder still decides.
    writeSavedRecord(3, "");
    // The base folder still holds a good Level 4 record, but it is used only when the save folder
    // has no file at all.
    EXPECT_EQ(PartnerRecordFile::readRecord(3, record), IniResourceStatus::Empty);

    // A redirected save root is the one read.
    writeSave("rpg3/player3.ini", recordText("Scout", 9));
    {
        const SaveFileManager::ScopedSaveRoot root("save\\rpg3");
        // If the redirection did not take hold, the reads below would test the ordinary folder
        // instead. The block ends it before the characters are asked about their records.
        ASSERT_TRUE(root.isActive());
        INIReader redirected;
        // The record under "game" is empty at this point, so Level 9 can only come from the
        // redirected folder.
        EXPECT_EQ(PartnerRecordFile::readRecord(3, redirected), IniResourceStatus::Loaded);
        EXPECT_EQ(redirected.getInteger("Init", "Level", 0), 9);
    }

    auto scout = addCharacter("Scout");
    EXPECT_TRUE(scout->hasPartnerRecord()) << "the empty record still exists";
    auto lark = addCharacter("Lark");
    // Written before Lark's first lookup, so no cached answer stands in the way. Lark then has
    // index 8 but no player8.ini in either folder.
    writeIndexTable("3=Scout\r\n8=Lark\r\n");
    EXPECT_EQ(lark->partnerCharacterIndex(), 8);
    EXPECT_FALSE(lark->hasPartnerRecord());
}

}  // namespace
