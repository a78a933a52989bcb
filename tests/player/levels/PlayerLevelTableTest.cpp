// The player's level table: the strict level count, zeros for a missing
// level section, the size cap and the name check of a save-given file.
#include "LevelsFixture.h"

#include <string>

namespace PlayerLevelsTest {
namespace {

// Writes level files, loads them through loadLevelTable and checks the records and the log. A load
// replaces whatever the player held: tests put stale records in first, so an empty table
// afterwards proves they were dropped. Failures come in two kinds: a file that is read but has a
// bad level count logs a message, while one that counts as missing or empty stays silent. Both
// leave the table empty.
class PlayerLevelTableTest : public LevelsFixture {
protected:
    void SetUp() override
    {
        LevelsFixture::SetUp();
        startWorld();
    }
};

TEST_F(PlayerLevelTableTest, AnInvalidLevelCountLogsAndLeavesTheTableEmpty)
{
    // The count is read strictly: "12a" does not pass as 12, a plus sign is refused, and so are
    // zero, an empty value and 1025.
    for (const std::string count : {"0", "1025", "12a", "+5", ""}) {
        writeLevelFile("t.ini", levelTableText(count, {{10, 100, 5}}));
        // Without these three stale records the empty check below would also hold if the load did
        // nothing.
        player->levelRecords.resize(3);
        const std::string log = capturedLog([&] { player->loadLevelTable("t.ini"); });
        EXPECT_NE(log.find("Player: invalid level count in ini\\level\\t.ini\n"), std::string::npos)
            << "count \"" << count << "\": " << log;
        EXPECT_TRUE(player->levelRecords.empty()) << count;
    }
}

TEST_F(PlayerLevelTableTest, ACountWithBlanksReadsEveryLevelAndAGapReadsAsZeros)
{
    // The table announces three levels, but only [Level1] is written here and [Level3] is added by
    // hand, so [Level2] is the gap. The blanks around the 3 are accepted, unlike other stray
    // characters.
    std::string text = levelTableText(" 3 ", {{10, 100, 5, "m.ini", "g.ini"}});
    text += "[Level3]\r\nLevelUpExp=30\r\nLifeMax=300\r\nEvade=7\r\nDefend3=-2\r\n";
    writeLevelFile("t.ini", text);
    // Kind and the opening record start from values the load must change: it sets Kind to 2 and
    // drops the opening record.
    player->Kind = 0;
    player->openingLevelRecord = PlayerLevelRecord{};
    player->loadLevelTable("t.ini");

    ASSERT_EQ(player->levelRecords.size(), 3u);
    const PlayerLevelRecord& first = player->levelRecords[0];
    EXPECT_EQ(first.LevelUpExp, 10);
    EXPECT_EQ(first.LifeMax, 100);
    EXPECT_EQ(first.Attack, 5);
    EXPECT_EQ(first.NewMagic, "m.ini");
    EXPECT_EQ(first.NewGood, "g.ini");
    const PlayerLevelRecord& gap = player->levelRecords[1];
    EXPECT_EQ(gap.LevelUpExp, 0);
    EXPECT_EQ(gap.LifeMax, 0);
    EXPECT_TRUE(gap.NewMagic.empty());
    EXPECT_EQ(player->levelRecords[2].Evade, 7);
    EXPECT_EQ(player->levelRecords[2].Defend3, -2);
    EXPECT_EQ(player->Kind, 2);
    EXPECT_FALSE(player->openingLevelRecord);
}

TEST_F(PlayerLevelTableTest, AFileOverOneMebibyteCountsAsMissing)
{
    const std::string table = levelTableText("1", {{10, 100, 5}});
    // A comment pads the file to the cap exactly, then one byte past it.
    std::string padded = table + ";" + std::string(1048576 - table.size() - 3, 'x') + "\r\n";
    ASSERT_EQ(padded.size(), 1048576u);
    writeLevelFile("t.ini", padded);
    player->loadLevelTable("t.ini");
    EXPECT_EQ(player->levelRecords.size(), 1u);

    // One byte more and the file is not read at all, so the log must not blame the level count.
    writeLevelFile("t.ini", padded + "x");
    player->levelRecords.resize(2);
    const std::string log = capturedLog([&] { player->loadLevelTable("t.ini"); });
    EXPECT_TRUE(player->levelRecords.empty());
    EXPECT_EQ(log.find("invalid level count"), std::string::npos) << log;
}

TEST_F(PlayerLevelTableTest, AMissingEmptyOrOutsideFileLeavesTheTableEmptyWithoutAMessage)
{
    writeLevelFile("empty.ini", "");
    // Holds a valid one-level table at the root of the pack, two folders above ini/level. If the
    // name with "..\\..\\" were followed, one record would be loaded; the empty table shows it was
    // not.
    writePack("secret.ini", levelTableText("1", {{10, 100, 5}}));
    for (const std::string name : {"none.ini", "empty.ini", "..\\..\\secret.ini", ""}) {
        player->levelRecords.resize(2);
        const std::string log = capturedLog([&] { player->loadLevelTable(name); });
        EXPECT_TRUE(player->levelRecords.empty()) << name;
        EXPECT_EQ(log.find("Player:"), std::string::npos) << name << ": " << log;
    }
}

}  // namespace
}  // namespace PlayerLevelsTest
