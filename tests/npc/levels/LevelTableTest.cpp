// Level files read from a temporary pack into a character's table.
#include "LevelFileWriter.h"
#include "SaveFolderFixture.h"

#include "npc/core/NPC.h"
#include "npc/levels/LevelTableFile.h"
#include "npc/levels/LevelTableReadScope.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

using LevelFiles::Level;
using LevelFiles::levelFileText;

// The log's lines without their time stamps ("[1.5s]:").
std::string loggedLines(const std::string& log)
{
    // Walks the log one line at a time and cuts each stamp where it stands, so the order of the
    // lines and their newlines survive and a test can compare the whole answer with one string.
    std::string lines;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        // `end` is one past the newline, so each piece keeps its "\n"; a last line without a
        // newline runs to the end of the log, which also ends the loop.
        end = end == std::string::npos ? log.size() : end + 1;
        std::string line = log.substr(start, end - start);
        if (!line.empty() && line.front() == '[') {
            // For "[1.5s]:NPC: x" the mark is at 5 and erase(0, 7) leaves "NPC: x". A line that
            // starts with '[' but has no "]:" is kept whole.
            if (const std::size_t mark = line.find("]:"); mark != std::string::npos)
                line.erase(0, mark + 2);
        }
        lines += line;
        start = end;
    }
    return lines;
}

// Gives each test a character that already holds three entries. A load that yields an empty table
// can then be told from one that never touched the table.
class LevelTableTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        npc = std::make_shared<NPC>();
        npc->levelTable.resize(3);  // an earlier table, to be replaced
    }
    // `name` is relative to ini/level and may hold folders, as in "sub/deep.ini"; a test that
    // needs a file elsewhere calls writePack itself.
    void writeLevels(const std::string& name, const std::string& text) const
    {
        writePack("ini/level/" + name, text);
    }
    // Loads `name` and answers what was logged.
    std::string load(const std::string& name) const
    {
        // Only the load runs inside the capture, so an empty answer means that this load logged
        // nothing.
        return capturedLog([&] { npc->loadLevelTable(name); });
    }

    std::shared_ptr<NPC> npc;
};

// The values of level 1 all differ, so a value stored in the wrong field fails. "Other" is a key
// the table has no field for and must pass without a log line. Level 2 covers odd key case,
// numbers beyond 32 bits and keys left out, which read as 0.
TEST_F(LevelTableTest, ReadsEveryValueOfEachLevel)
{
    writeLevels("level-npc.ini",
                levelFileText({{"Levels", "2"}},
                              {{1,
                                {{"LevelUpExp", "100"}, {"Exp", "5"}, {"Life", "300"}, {"LifeMax", "200"},
                                 {"ThewMax", "60"}, {"ManaMax", "70"}, {"Attack", "11"}, {"Attack2", "12"},
                                 {"Attack3", "13"}, {"Defend", "14"}, {"Defend2", "15"}, {"Defend3", "16"},
                                 {"Evade", "17"}, {"Other", "99"}}},
                               {2, {{"attack", "-4"}, {"LIFEMAX", "99999999999"}, {"Evade", "-99999999999"}}}}));
    EXPECT_EQ(load("level-npc.ini"), "");
    ASSERT_EQ(npc->levelTable.size(), 2u);
    // Level n sits at index n - 1.
    const LevelEntry& first = npc->levelTable[0];
    EXPECT_EQ(first.levelUpExp, 100);
    EXPECT_EQ(first.exp, 5);
    EXPECT_EQ(first.life, 300);
    EXPECT_EQ(first.lifeMax, 200);
    EXPECT_EQ(first.thewMax, 60);
    EXPECT_EQ(first.manaMax, 70);
    EXPECT_EQ(first.attack, 11);
    EXPECT_EQ(first.attack2, 12);
    EXPECT_EQ(first.attack3, 13);
    EXPECT_EQ(first.defend, 14);
    EXPECT_EQ(first.defend2, 15);
    EXPECT_EQ(first.defend3, 16);
    EXPECT_EQ(first.evade, 17);
    const LevelEntry& second = npc->levelTable[1];
    EXPECT_EQ(second.attack, -4) << "keys in any case";
    EXPECT_EQ(second.lifeMax, INT_MAX) << "clamped, not wrapped";
    EXPECT_EQ(second.evade, INT_MIN);
    EXPECT_EQ(second.levelUpExp, 0);
}

// The count in Head is only an upper limit. The first file promises 5 levels but has no Level3, so
// reading stops after two and Level4 is not moved up into its place.
TEST_F(LevelTableTest, AGapEndsTheTable)
{
    writeLevels("gaps.ini", levelFileText({{"Levels", "5"}}, {{1, {{"Attack", "1"}}}, {2, {{"Attack", "2"}}}, {4, {{"Attack", "4"}}}}));
    EXPECT_EQ(load("gaps.ini"), "");
    ASSERT_EQ(npc->levelTable.size(), 2u);
    EXPECT_EQ(npc->levelTable[1].attack, 2);

    writeLevels("more.ini", LevelFiles::plainLevels(4));
    writeLevels("fewer.ini", levelFileText({{"Levels", "2"}}, {{1, {{"Exp", "1"}}}, {2, {{"Exp", "2"}}}, {3, {{"Exp", "3"}}}}));
    // The table goes from 2 entries to 2 and then to 4, so each load replaces the earlier one;
    // appending would give 4 and then 8.
    load("fewer.ini");
    EXPECT_EQ(npc->levelTable.size(), 2u) << "levels beyond the count are not read";
    load("more.ini");
    EXPECT_EQ(npc->levelTable.size(), 4u);
}

// "Defence" is asked only when "Defend" is absent or is no number. A written 0 is a number and
// stops the fallback, so level 3 keeps 0 and not 32.
TEST_F(LevelTableTest, DefendFallsBackToDefence)
{
    writeLevels("defence.ini", levelFileText({{"Levels", "4"}}, {{1, {{"Defence", "30"}}},
                                                                   {2, {{"Defend", "x"}, {"Defence", "31"}}},
                                                                   {3, {{"Defend", "0"}, {"Defence", "32"}}},
                                                                   {4, {{"Defend", "abc"}}}}));
    load("defence.ini");
    ASSERT_EQ(npc->levelTable.size(), 4u);
    EXPECT_EQ(npc->levelTable[0].defend, 30) << "absent";
    EXPECT_EQ(npc->levelTable[1].defend, 31) << "unparsable";
    EXPECT_EQ(npc->levelTable[2].defend, 0) << "a written 0 counts";
    EXPECT_EQ(npc->levelTable[3].defend, 0) << "neither readable";
}

TEST_F(LevelTableTest, BadCountsAreLoggedOnceAndLeaveNoTable)
{
    // The Level1 section is valid each time, so the count alone causes the empty table. Accepted
    // counts run from 1 to 1024, which is why "1025" and "0" fail although they are plain numbers.
    for (const std::string count : {"12a", "+12", "1e2", "", "1025", "0", "-3"}) {
        writeLevels("bad.ini", levelFileText({{"Levels", count}}, {{1, {{"Attack", "1"}}}}));
        // Puts entries back before each load, so the check below sees the load clear them and not
        // what the last pass left.
        npc->levelTable.resize(3);
        EXPECT_EQ(loggedLines(load("bad.ini")), "NPC: invalid level count in bad.ini\n") << "\"" << count << "\"";
        EXPECT_TRUE(npc->levelTable.empty()) << "\"" << count << "\"";
    }
    writeLevels("nohead.ini", levelFileText({}, {{1, {{"Attack", "1"}}}}));
    EXPECT_EQ(loggedLines(load("nohead.ini")), "NPC: invalid level count in nohead.ini\n");

    // Blanks around the number are accepted. The count is 12, but only Level1 exists, so the gap
    // rule leaves one entry.
    writeLevels("blanks.ini", levelFileText({{"Levels", " 12 "}}, {{1, {{"Attack", "1"}}}}));
    EXPECT_EQ(load("blanks.ini"), "");
    EXPECT_EQ(npc->levelTable.size(), 1u);
}

TEST_F(LevelTableTest, UnreadableFilesGiveAnEmptyTableSilently)
{
    // The header of Level1 lacks its closing bracket, which spoils the file as a whole although
    // Head comes before it.
    writeLevels("broken.ini", "[Head]\r\nLevels=1\r\n[Level1\r\nAttack=3\r\n");
    writeLevels("empty.ini", "");
    // The padding alone is as long as the limit, so the level text in front takes the file over
    // it. That text is well formed: reading a shortened file would give one entry.
    writeLevels("big.ini", LevelFiles::plainLevels(1) + std::string(kLevelFileLimit, ' '));
    for (const std::string name : {"missing.ini", "broken.ini", "empty.ini", ""}) {
        EXPECT_EQ(load(name), "") << name;
        EXPECT_TRUE(npc->levelTable.empty()) << name;
        // Refills the table for the next name; the last pass leaves three entries for big.ini to
        // clear.
        npc->levelTable.resize(3);
    }
    load("big.ini");
    EXPECT_TRUE(npc->levelTable.empty()) << "oversized files are refused, not cut";
}

TEST_F(LevelTableTest, NamesLeavingTheLevelFolderReadNothing)
{
    // Files stand where the climbing names would lead: "..\\..\\x.ini" to the first, the other two
    // names to ini/x.ini. An empty table therefore comes from the refusal and not from a file that
    // is absent.
    writePack("x.ini", LevelFiles::plainLevels(2));
    writePack("ini/x.ini", LevelFiles::plainLevels(2));
    for (const std::string name : {"..\\..\\x.ini", "../x.ini", "a/../../x.ini"}) {
        const std::string log = load(name);
        EXPECT_TRUE(npc->levelTable.empty()) << name;
        EXPECT_NE(log.find("NPC: refused the level file name"), std::string::npos) << name;
        npc->levelTable.resize(3);
    }
    writeLevels("sub/deep.ini", LevelFiles::plainLevels(2));
    // A backslash separates folders just as a slash does, so this finds sub/deep.ini.
    load("sub\\deep.ini");
    EXPECT_EQ(npc->levelTable.size(), 2u) << "folders below the level folder are fine";
}

TEST_F(LevelTableTest, AReadScopeReadsEachFileOnceForItsLoad)
{
    writeLevels("shared.ini", LevelFiles::plainLevels(2));
    {
        // While the scope lives, a second load of the same name is served from the first read,
        // even for another character and after the file has changed to four levels.
        const LevelTableReadScope scope;
        load("shared.ini");
        ASSERT_EQ(npc->levelTable.size(), 2u);
        // If the characters shared one table, `other` would show this 999.
        npc->levelTable[0].attack = 999;  // a character's own copy
        writeLevels("shared.ini", LevelFiles::plainLevels(4));
        auto other = std::make_shared<NPC>();
        other->loadLevelTable("shared.ini");
        ASSERT_EQ(other->levelTable.size(), 2u) << "read once within the load";
        EXPECT_NE(other->levelTable[0].attack, 999);
        // Refused names are still logged each time.
        EXPECT_NE(load("../x.ini").find("NPC: refused the level file name"), std::string::npos);
        EXPECT_NE(load("../x.ini").find("NPC: refused the level file name"), std::string::npos);
    }
    // Leaving the block ends the scope, and what it had read goes with it.
    EXPECT_EQ(LevelTableReadScope::current(), nullptr);
    load("shared.ini");
    EXPECT_EQ(npc->levelTable.size(), 4u) << "the next load reads the file again";
}

}  // namespace
