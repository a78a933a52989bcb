// The choice of death drops without a world: the `DropIni` percentage, the
// table's count, groups, odds and counts with their log lines, and the
// generic pickups' scripts by level.
#include "actors/npcmanager/DeathDropTable.h"

#include "SaveFolderFixture.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Files = std::vector<std::string>;

// Tables and object files held in memory; every object file ending in
// ".ini" exists unless listed as missing.
struct MemoryPack {
    // Looked up by the exact name asked for, so a key may include brackets, as "table[abc]" does.
    std::map<std::string, std::string> tables;
    std::set<std::string> missing;
    std::vector<std::string> tablesRead;

    // The callbacks capture this pack, so it must outlive the returned access. With rolls false
    // the draws are not consulted.
    DeathDrops::TableAccess access(bool rolls = true)
    {
        DeathDrops::TableAccess result;
        result.rolls = rolls;
        // False for an unknown name is what makes the planner take that name as a single object
        // file.
        result.readTable = [this](const std::string& name, std::string& text) {
            tablesRead.push_back(name);
            const auto found = tables.find(name);
            if (found == tables.end())
                return false;
            text = found->second;
            return true;
        };
        result.objectExists = [this](const std::string& file) { return missing.count(file) == 0; };
        return result;
    }
};

// The keys must bring their own line ends, because entries are joined directly into one table
// text.
std::string entry(int index, const std::string& keys)
{
    return "[" + std::to_string(index) + "]\r\n" + keys;
}

// Runs one plan with a fixed list of random draws.
Files plan(MemoryPack& pack, const std::string& dropIni, std::vector<int> draws = {}, bool rolls = true)
{
    // Not handed to the planner: it supplies the draws just by being alive during the call, so it
    // must stay a named local.
    EngineTest::ScriptedRandom random(std::move(draws));
    return DeathDrops::planTableDrop(dropIni, pack.access(rolls));
}

// A draw passes when it is not above the number in brackets: 30 passes "[30]" and 31 does not, and
// "[0]" still passes on a draw of 0.
TEST(DeathDropTableTest, ThePercentageInBracketsGatesTheWholeDrop)
{
    MemoryPack pack;
    pack.tables["table"] = "[INIT]\r\nCount=1\r\n" + entry(1, "ObjFile=a.ini\r\n");
    // A second table under the full text tells the two readings apart: "[abc]" holds no number, so
    // nothing is cut off and whole.ini drops instead of a.ini.
    pack.tables["table[abc]"] = "[INIT]\r\nCount=1\r\n" + entry(1, "ObjFile=whole.ini\r\n");
    struct Case {
        const char* dropIni;
        int draw;
        Files expected;
    };
    // Blanks, a plus sign and trailing letters are tolerated, so "[ +30x]" counts as 30. In "[50]"
    // the draw of 0 would pass, but no name is left to drop.
    const Case cases[] = {
        {"table[0]", 0, {"a.ini"}},
        {"table[0]", 1, {}},
        {"table[99]", 99, {"a.ini"}},
        {"table[30]", 30, {"a.ini"}},
        {"table[30]", 31, {}},
        {" table[ +30x] ", 30, {"a.ini"}},
        {"table[-1]", 0, {}},
        {"table[abc]", 99, {"whole.ini"}},
        {"table[99999999999]", 99, {"table[99999999999]"}},  // outside 32 bits: the whole text is the name
        {"[50]", 0, {}},                 // no name left
        {"   ", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropIni);
        EXPECT_EQ(plan(pack, c.dropIni, {c.draw}), c.expected);
    }
    EXPECT_EQ(plan(pack, "table[0]", {99}, false), Files{"a.ini"}) << "without an engine every roll succeeds";
}

// A text without a usable count is not treated as a table, so its name is tried as an object file.
// That file must exist as well: "gone.ini" is neither and gives nothing.
TEST(DeathDropTableTest, ANameThatIsNoTableIsOneObjectFile)
{
    MemoryPack pack;
    pack.tables["noCount.ini"] = "[INIT]\r\nCount=\r\n";
    pack.tables["broken.ini"] = "[INIT\r\nCount=1\r\n";
    pack.missing.insert("gone.ini");
    EXPECT_EQ(plan(pack, "single.ini"), Files{"single.ini"}) << "cannot be read";
    EXPECT_EQ(plan(pack, "noCount.ini"), Files{"noCount.ini"});
    EXPECT_EQ(plan(pack, "broken.ini"), Files{"broken.ini"});
    EXPECT_EQ(plan(pack, "gone.ini"), Files{});
}

// Unlike an empty Count, a count that is present but invalid does not fall back to the single
// file. Entry 1 is good, so the empty result comes from the count alone; 4097 is one above 4096.
TEST(DeathDropTableTest, AnInvalidCountDropsNothingWithItsLine)
{
    for (const char* count : {"0", "4097", "12a", "-1"}) {
        SCOPED_TRACE(count);
        MemoryPack pack;
        pack.tables["t"] = std::string("[INIT]\r\nCount=") + count + "\r\n" + entry(1, "ObjFile=a.ini\r\n");
        Files files;
        // The name is passed with blanks around it, while the log line must show it trimmed.
        const std::string log = TestSupport::SaveFolderFixture::capturedLog([&] { files = plan(pack, " t "); });
        EXPECT_TRUE(files.empty());
        EXPECT_NE(log.find("NPCManager: invalid drop table count in t"), std::string::npos) << log;
    }
}

TEST(DeathDropTableTest, EntriesByGroupOddsAndCount)
{
    MemoryPack pack;
    pack.missing.insert("missing.ini");
    // Entry 1 drops and takes group 2, which shuts out entry 2. Entry 6 has no object file and is
    // skipped. Num=0 still gives one object, Num=3 gives three in a row, and odds above 1 are
    // certain.
    pack.tables["t"] = "[INIT]\r\nCount=9\r\n" +
                       entry(1, "ObjFile=  first.ini \r\nGroup=2\r\n") +
                       entry(2, "ObjFile=second.ini\r\nGroup=2\r\n") +   // group 2 already dropped
                       entry(3, "ObjFile=\r\n") +                        // empty: skipped
                       entry(4, "ObjFile=never.ini\r\nOdds=0\r\n") +
                       entry(5, "ObjFile=half.ini\r\nOdds=0.5\r\n") +   // chance 5000
                       entry(6, "ObjFile=missing.ini\r\n") +
                       entry(7, "ObjFile=zero.ini\r\nNum=0\r\n") +
                       entry(8, "ObjFile=three.ini\r\nNum=3\r\nGroup=4\r\n") +
                       entry(9, "ObjFile=sure.ini\r\nOdds=1.5\r\n");
    // Odds of 0.5 become a chance of 5000, and the draw must be below it: 4999 hits. This differs
    // from the percentage in brackets, where an equal draw passes.
    EXPECT_EQ(plan(pack, "t", {4999}),
              (Files{"first.ini", "half.ini", "zero.ini", "three.ini", "three.ini", "three.ini", "sure.ini"}));
    EXPECT_EQ(plan(pack, "t", {5000}), (Files{"first.ini", "zero.ini", "three.ini", "three.ini", "three.ini", "sure.ini"}))
        << "a draw of 5000 misses a chance of 5000";
}

// Odds of 0.00001 come to 0.1 on the scale of 10000, less than one whole step, and 0.1 comes to
// 1000, which a draw of 9999 misses. Neither miss uses up group 1, so the third entry, which has
// no odds, still drops.
TEST(DeathDropTableTest, ATinyChanceNeverDropsAndAGroupWaitsForADrop)
{
    MemoryPack pack;
    pack.tables["t"] = "[INIT]\r\nCount=3\r\n" + entry(1, "ObjFile=tiny.ini\r\nOdds=0.00001\r\nGroup=1\r\n") +
                       entry(2, "ObjFile=missed.ini\r\nOdds=0.1\r\nGroup=1\r\n") +
                       entry(3, "ObjFile=taken.ini\r\nGroup=1\r\n");
    EXPECT_EQ(plan(pack, "t", {9999}), Files{"taken.ini"}) << "a group is used only by a drop";
}

// 1025 is one above the 1024 that the object limit test uses as a valid Num. A bad Num costs its
// own entry and a log line naming its section, and the walk goes on to the next.
TEST(DeathDropTableTest, AnInvalidNumSkipsOnlyItsEntry)
{
    for (const char* num : {"1025", "-1", "2b"}) {
        SCOPED_TRACE(num);
        MemoryPack pack;
        pack.tables["t"] = "[INIT]\r\nCount=2\r\n" + entry(1, std::string("ObjFile=bad.ini\r\nNum=") + num + "\r\n") +
                           entry(2, "ObjFile=good.ini\r\n");
        Files files;
        const std::string log = TestSupport::SaveFolderFixture::capturedLog([&] { files = plan(pack, "t"); });
        EXPECT_EQ(files, Files{"good.ini"});
        EXPECT_NE(log.find("NPCManager: invalid drop count in t section 1"), std::string::npos) << log;
    }
}

// Four entries of 1024 fill the limit of 4096 exactly, so the single object of entry 5 would be
// number 4097. Entry 6 must not drop either.
TEST(DeathDropTableTest, TheObjectLimitKeepsTheEarlierEntries)
{
    MemoryPack pack;
    std::string text = "[INIT]\r\nCount=6\r\n";
    for (int i = 1; i <= 4; ++i)
        text += entry(i, "ObjFile=e" + std::to_string(i) + ".ini\r\nNum=1024\r\n");
    text += entry(5, "ObjFile=over.ini\r\n") + entry(6, "ObjFile=after.ini\r\n");
    pack.tables["t"] = text;
    Files files;
    const std::string log = TestSupport::SaveFolderFixture::capturedLog([&] { files = plan(pack, "t"); });
    // Must stop the test on a wrong size, since front and back are undefined on an empty vector.
    ASSERT_EQ(files.size(), 4096u);
    EXPECT_EQ(files.front(), "e1.ini");
    EXPECT_EQ(files.back(), "e4.ini");
    EXPECT_NE(log.find("NPCManager: drop object limit reached in t"), std::string::npos) << log;
}

TEST(DeathDropTableTest, PickupScriptsByLevel)
{
    struct Case {
        std::int32_t pick;
        std::int32_t level;
        const char* script;
    };
    // For picks 0 to 2 the expected number fits level / 12 + 1, held at 7: level 11 gives 1, 12
    // gives 2, and 84 would give 8 but stays 7. Division towards zero takes -13 to -1 and so to 0.
    // Pick 3 goes by bands instead, ending at 10, 30 and 60.
    const Case cases[] = {
        {0, 1, "1级武器.txt"},  {1, 11, "1级防具.txt"}, {2, 12, "2级钱.txt"},   {0, 30, "3级武器.txt"},
        {0, 42, "4级武器.txt"}, {0, 54, "5级武器.txt"}, {1, 84, "7级防具.txt"}, {1, 500, "7级防具.txt"},
        {0, -13, "0级武器.txt"},
        {3, 10, "低级药品.txt"}, {3, 11, "中级药品.txt"}, {3, 30, "中级药品.txt"}, {3, 31, "高级药品.txt"},
        {3, 60, "高级药品.txt"}, {3, 61, "特级药品.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pick) + " level " + std::to_string(c.level));
        EXPECT_EQ(DeathDrops::pickupScript(c.pick, c.level), c.script);
    }
    EXPECT_STREQ(DeathDrops::pickupTemplate(2), "可捡钱.ini");
    // A pick past the last one, 3, gives an empty string and not null, which EXPECT_STREQ would
    // tell apart.
    EXPECT_STREQ(DeathDrops::pickupTemplate(4), "");
}

}  // namespace
