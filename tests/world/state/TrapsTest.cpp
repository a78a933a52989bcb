/*
 * Checks a table that binds scripts to trap indices per map, together with the set of indices that
 * have gone off. The table is kept in traps.ini and the set in trapindexignore.ini, and the tests
 * compare the exact bytes of both. A table comes from the save folder, from the pack's template or
 * from reset, which starts an empty one; without a table nothing is saved. A failed explicit load
 * leaves table and set as they were, while an unreadable file met during play gives an empty table
 * and is kept under another name at the next save.
 */
#include "world/state/Traps.h"

#include "Headless.h"
#include "SaveFolderFixture.h"
#include "save/folders/SaveRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests compare these messages in full, so a change of wording in the loader has to be made
// here too. They are for the table, the triggered set and the template, in that order.
const std::string tableError = "陷阱定义文件 traps.ini 无法读取或格式错误";
const std::string triggeredError = "陷阱触发状态文件 trapindexignore.ini 无法读取或格式错误";
const std::string templateError = "初始机关模板 ini/save/traps.ini 不存在、为空或格式错误";

class TrapsTest : public TestSupport::SaveFolderFixture {
protected:
    // Answers "script of map/index" pairs for a quick look at a table.
    std::string bindings(std::string_view map, std::initializer_list<int> indices) const
    {
        // Gives index, colon, script and a blank for each index, so an unbound one shows as a bare
        // "7: ".
        std::string text;
        for (const int index : indices)
            text += std::to_string(index) + ":" + traps.get(map, index) + " ";
        return text;
    }

    // Starts without a table, so tests that need an empty one call reset first.
    Traps traps;
};

TEST_F(TrapsTest, InvalidIndicesAreLoggedAndChangeNothing)
{
    traps.reset();
    traps.set("town", 5, "five.lua");
    // Valid indices run from 1 to 255, so 0 and 256 lie just outside.
    for (const int index : {0, 256, -1}) {
        const std::string setLog = capturedLog([&] { traps.set("town", index, "x.lua"); });
        EXPECT_NE(setLog.find("Traps::set ignored invalid trap index " + std::to_string(index) + " for map town"),
                  std::string::npos)
            << setLog;
        std::string got = "unset";
        const std::string getLog = capturedLog([&] { got = traps.get("town", index); });
        EXPECT_EQ(got, "");
        EXPECT_NE(getLog.find("Traps::get ignored invalid trap index " + std::to_string(index) + " for map town"),
                  std::string::npos)
            << getLog;
        traps.ignore(index);
        EXPECT_FALSE(traps.isIgnored(index));
    }
    // The file shows that the valid binding alone is left. A section is written as its name, its
    // pairs and an empty line.
    ASSERT_TRUE(traps.save());
    EXPECT_EQ(readSave("game/traps.ini"), "[town]\r\n5=five.lua\r\n\r\n");
}

TEST_F(TrapsTest, SetBindsAndAnEmptyScriptUnbinds)
{
    traps.reset();
    traps.set("Town", 7, "gate.lua");
    traps.set("town", 8, "well.lua");
    EXPECT_EQ(traps.get("TOWN", 7), "gate.lua") << "map names ignore case";
    traps.set("town", 7, "");
    EXPECT_EQ(bindings("town", {7, 8}), "7: 8:well.lua ");
    EXPECT_EQ(traps.get("cave", 8), "");
}

TEST_F(TrapsTest, WithoutATableGetAnswersNothingAndSetReadsTheSaveFolder)
{
    // get answers with an empty string and starts no table. If it did, the set below would find
    // one, leave the file unread, and three.lua would be lost at the next save.
    EXPECT_EQ(traps.get("town", 3), "");
    writeSave("game/traps.ini", "[town]\r\n3=three.lua\r\n0=zero.lua\r\n");
    traps.set("town", 4, "four.lua");
    EXPECT_EQ(bindings("town", {3, 4}), "3:three.lua 4:four.lua ");
    ASSERT_TRUE(traps.save());
    // Key 0 was in the file but is no valid index, so the saved table lacks it.
    EXPECT_EQ(readSave("game/traps.ini"), "[town]\r\n3=three.lua\r\n4=four.lua\r\n\r\n");
}

TEST_F(TrapsTest, TriggeredListIsWrittenAsNumberedLines)
{
    traps.reset();
    ASSERT_TRUE(traps.save());
    EXPECT_EQ(readSave("game/trapindexignore.ini"), "[init]\r\n");
    traps.ignore(17);
    traps.ignore(3);
    traps.ignore(17);
    ASSERT_TRUE(traps.save());
    // The keys merely count up from 0; the values are the indices, ascending and without doubles,
    // so 17, 3, 17 is written as 3 and 17.
    EXPECT_EQ(readSave("game/trapindexignore.ini"), "[init]\r\n0=3\r\n1=17\r\n");
    traps.unignore(3);
    EXPECT_FALSE(traps.isIgnored(3));
    EXPECT_TRUE(traps.isIgnored(17));
}

// The list of an empty set is the bare section line, which holds no pair:
// it must still count as the section, or every game saved with no trap
// gone off would fail to load its traps and fall back to the template.
TEST_F(TrapsTest, EmptyTriggeredListLoadsBack)
{
    traps.reset();
    traps.set("town", 1, "a.lua");
    ASSERT_TRUE(traps.save());
    Traps loaded;
    std::string error;
    ASSERT_TRUE(loaded.loadFromSaveFolder(&error)) << error;
    EXPECT_EQ(loaded.get("town", 1), "a.lua");

    // Accepted: the name in another case, blanks or a comment ahead of it, no line break at the
    // end, another section before it.
    for (const char* text : {"[INIT]\r\n", "; kept\r\n  [init]\r\n\r\n", "[init]", "[other]\r\n[init]\r\n"}) {
        writeSave("game/trapindexignore.ini", text);
        // Holds an index beforehand, so an empty set afterwards means that the load replaced it.
        Traps::IndexSet set{4};
        EXPECT_TRUE(Traps::loadIgnoreList(set)) << text;
        EXPECT_TRUE(set.empty()) << text;
    }
    // Refused: a longer name, a blank inside the bracket, a header in a comment and one in a
    // value.
    for (const char* text : {"[initial]\r\n", "[ init]\r\n", "; [init]\r\n", "x=[init]\r\n"}) {
        writeSave("game/trapindexignore.ini", text);
        Traps::IndexSet set;
        EXPECT_FALSE(Traps::loadIgnoreList(set)) << text;
    }
}

TEST_F(TrapsTest, SaveWithoutATableFailsAndWritesNothing)
{
    traps.ignore(4);
    // The set has something to write, but without a table neither file is touched, so the folder
    // gets no set that lacks its table.
    EXPECT_FALSE(traps.save());
    EXPECT_FALSE(saveExists("game/trapindexignore.ini"));
}

TEST_F(TrapsTest, TriggeredValuesMustBeWholeIndices)
{
    writeSave("game/trapindexignore.ini",
              "[init]\r\na=5\r\nb=+7\r\nc=0\r\nd=256\r\ne=7x\r\nf=0x5\r\ng=99999999999\r\nh=-3\r\ni=\r\n");
    Traps::IndexSet set;
    std::string error = "stale";
    const std::string log = capturedLog([&] { EXPECT_TRUE(Traps::loadIgnoreList(set, &error)); });
    // The keys play no part here. Of the nine values 5 and +7 pass; the others are dropped one by
    // one without failing the load.
    EXPECT_EQ(set, (Traps::IndexSet{5, 7}));
    EXPECT_EQ(error, "stale") << "loadIgnoreList sets the text only when it fails";
    // The line break ends the pattern, so the search for 0 is not met by the message for 0x5.
    for (const char* value : {"0\n", "256\n", "7x\n", "0x5\n", "99999999999\n", "-3\n"})
        EXPECT_NE(log.find(std::string("Traps: ignored invalid persisted triggered index ") + value), std::string::npos)
            << value;
}

TEST_F(TrapsTest, ParsesTriggeredIndicesStrictly)
{
    // 0 can mark a refusal because it is no valid index itself. Blanks, a plus sign or zeros may
    // stand before the digits, but nothing may follow them: 1e2 is not read as 1 or 100, and "5 "
    // fails.
    const struct {
        const char* text;
        int index;  // 0: refused
    } cases[] = {
        {"5", 5},  {"+7", 7},  {" 9", 9}, {"007", 7}, {"255", 255}, {"1", 1},    {"0", 0},  {"256", 0},
        {"7x", 0}, {"0x5", 0}, {"", 0},   {"+", 0},   {"-1", 0},    {"5 ", 0},   {"1e2", 0}, {"99999999999", 0},
    };
    for (const auto& c : cases) {
        std::int32_t index = -1;
        EXPECT_EQ(Traps::parseTriggeredIndex(c.text, index), c.index != 0) << c.text;
        if (c.index != 0) {
            EXPECT_EQ(index, c.index) << c.text;
        }
    }
}

TEST_F(TrapsTest, LoadsTheSaveFolderAndDropsKeyZero)
{
    writeSave("game/traps.ini", "[town]\r\n0=none.lua\r\n3=three.lua\r\n[cave]\r\n0=x\r\n");
    writeSave("game/trapindexignore.ini", "[init]\r\n0=3\r\n");
    std::string error = "stale";
    ASSERT_TRUE(traps.loadFromSaveFolder(&error));
    // loadFromSaveFolder clears the text on success, unlike loadIgnoreList, which leaves it alone.
    EXPECT_EQ(error, "");
    EXPECT_EQ(traps.get("town", 3), "three.lua");
    EXPECT_TRUE(traps.isIgnored(3));
    ASSERT_TRUE(traps.save());
    // cave held nothing but key 0 and stays as an empty section. It is written ahead of town
    // although the file had them the other way round.
    EXPECT_EQ(readSave("game/traps.ini"), "[cave]\r\n\r\n[town]\r\n3=three.lua\r\n\r\n");
}

TEST_F(TrapsTest, MissingOrEmptySaveFilesLoadEmpty)
{
    ASSERT_TRUE(traps.loadFromSaveFolder());
    EXPECT_TRUE(traps.hasTable());
    writeSave("game/traps.ini", "");
    writeSave("game/trapindexignore.ini", "");
    // A list of no bytes works like a missing one, so this index is gone after the load. A list
    // with text but no [init] is refused instead.
    traps.ignore(5);
    ASSERT_TRUE(traps.loadFromSaveFolder());
    EXPECT_TRUE(traps.hasTable());
    EXPECT_TRUE(traps.triggered().empty());
}

TEST_F(TrapsTest, FailedLoadsChangeNothing)
{
    // The oversized list is 8 bytes of header, a semicolon and 4096 blanks, 4105 bytes in all, and
    // is valid apart from its length.
    const struct {
        const char* what;
        const char* file;
        std::string bytes;
        const std::string& error;
    } cases[] = {
        {"table with NUL", "game/traps.ini", std::string("[a]\r\n1=x\0", 9), tableError},
        {"table with a bad line", "game/traps.ini", "[a]\r\nbroken\r\n", tableError},
        {"table over the cap", "game/traps.ini", "[a]\r\n1=" + std::string(16 * 1024 * 1024, 'x'), tableError},
        {"list without [init]", "game/trapindexignore.ini", "[other]\r\n0=3\r\n", triggeredError},
        {"list with NUL", "game/trapindexignore.ini", std::string("[init]\r\n0=3\0", 12), triggeredError},
        {"list over 4096 bytes", "game/trapindexignore.ini", "[init]\r\n;" + std::string(4096, ' '), triggeredError},
        {"list with a bad line", "game/trapindexignore.ini", "[init]\r\nbroken\r\n", triggeredError},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(savePath("game"));
        // A good table beside a broken list: the table read in the failed
        // call is discarded too.
        writeSave("game/traps.ini", "[a]\r\n1=new.lua\r\n");
        // Replaces the good table when the case is about the table; otherwise it puts the broken
        // list beside it.
        writeSave(c.file, c.bytes);
        traps.reset();
        traps.set("a", 1, "old.lua");
        traps.ignore(9);
        std::string error;
        EXPECT_FALSE(traps.loadFromSaveFolder(&error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        // old.lua rather than new.lua shows that a table is not put in place until the list has
        // been read as well.
        EXPECT_EQ(traps.get("a", 1), "old.lua") << c.what;
        EXPECT_EQ(traps.triggered(), Traps::IndexSet{9}) << c.what;
    }
}

TEST_F(TrapsTest, TemplateReplacesTheTableAndRearms)
{
    writePack("ini/save/traps.ini", "[town]\r\n0=zero.lua\r\n2=two.lua\r\n");
    // Loading the template has to empty the set, or the trap at 2 would still count as gone off.
    traps.ignore(2);
    std::string error = "stale";
    ASSERT_TRUE(traps.loadInitialTemplate(&error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(traps.get("town", 2), "two.lua");
    EXPECT_FALSE(traps.isIgnored(2));
    ASSERT_TRUE(traps.saveTable());
    EXPECT_EQ(readSave("game/traps.ini"), "[town]\r\n2=two.lua\r\n\r\n");
}

TEST_F(TrapsTest, BadTemplatesFailAndChangeNothing)
{
    traps.reset();
    traps.set("town", 1, "kept.lua");
    traps.ignore(1);
    // The size is stored because a C string would end at the NUL: 8 bytes of header, 2 of key and
    // the NUL make 11. An empty template fails, although an empty traps.ini in the save folder
    // loads.
    const struct {
        const char* what;
        const char* bytes;  // null: no template
        std::size_t size;
    } cases[] = {
        {"missing", nullptr, 0},
        {"empty", "", 0},
        {"NUL", "[town]\r\n1=\0", 11},
        {"bad line", "[town]\r\nbroken\r\n", 16},
    };
    for (const auto& c : cases) {
        // Takes away the template of the round before, so that a null entry really means none.
        std::filesystem::remove_all(dir / "assets/pack/ini");
        if (c.bytes)
            writePack("ini/save/traps.ini", std::string(c.bytes, c.size));
        std::string error;
        EXPECT_FALSE(traps.loadInitialTemplate(&error)) << c.what;
        EXPECT_EQ(error, templateError) << c.what;
        EXPECT_EQ(traps.get("town", 1), "kept.lua") << c.what;
        EXPECT_TRUE(traps.isIgnored(1)) << c.what;
    }
}

TEST_F(TrapsTest, SamplePackTemplateLoads)
{
    File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
    File::setActivePackRoot((TestSupport::sampleAssetsRoot() / "sample").string() + "/");
    std::string error;
    ASSERT_TRUE(traps.loadInitialTemplate(&error)) << error;
    EXPECT_FALSE(traps.get("map001", 1).empty());
}

TEST_F(TrapsTest, RemoveTriggeredFromMapEditsThatMapOnly)
{
    traps.reset();
    for (const int index : {3, 4, 9})
        traps.set("town", index, "t" + std::to_string(index) + ".lua");
    traps.set("cave", 4, "c4.lua");
    traps.ignore(4);
    traps.ignore(9);
    // The set holds plain indices without a map, and 4 is bound in both maps. Only the named map
    // may be edited: town loses 4 and 9, and cave keeps its 4.
    ASSERT_TRUE(traps.removeTriggeredFromMap("town"));
    EXPECT_EQ(bindings("town", {3, 4, 9}), "3:t3.lua 4: 9: ");
    EXPECT_EQ(traps.get("cave", 4), "c4.lua");
    EXPECT_EQ(traps.triggered(), (Traps::IndexSet{4, 9}));
    // The call has written the table by itself; the test made no save.
    EXPECT_EQ(readSave("game/traps.ini"), "[cave]\r\n4=c4.lua\r\n\r\n[town]\r\n3=t3.lua\r\n\r\n");
    EXPECT_FALSE(saveExists("game/trapindexignore.ini")) << "only the table is saved";

    // Without a map name, or without a table as below, there is nothing to edit and the answer is
    // false.
    EXPECT_FALSE(traps.removeTriggeredFromMap(""));
    traps.releaseIni();
    EXPECT_FALSE(traps.removeTriggeredFromMap("town"));
}

TEST_F(TrapsTest, PrepareForMapReadsOnceAndRearms)
{
    writeSave("game/traps.ini", "[town]\r\n6=six.lua\r\n");
    traps.ignore(6);
    // With no table in memory this reads traps.ini, and it empties the set so that trap 6 can go
    // off again.
    traps.prepareForMap();
    EXPECT_EQ(traps.get("town", 6), "six.lua");
    EXPECT_FALSE(traps.isIgnored(6));
    // A loaded table is not read again.
    writeSave("game/traps.ini", "[town]\r\n6=other.lua\r\n");
    traps.ignore(6);
    traps.prepareForMap();
    // Reading the file again would throw away bindings changed by set since the first read.
    EXPECT_EQ(traps.get("town", 6), "six.lua");
    EXPECT_TRUE(traps.triggered().empty());
}

TEST_F(TrapsTest, ReleaseAndResetEmptyTheTriggeredSet)
{
    traps.reset();
    traps.set("town", 1, "a.lua");
    traps.ignore(1);
    // releaseIni drops the table, so the next set or prepareForMap reads the file again. reset
    // puts an empty table in place, which stops that read.
    traps.releaseIni();
    EXPECT_FALSE(traps.hasTable());
    EXPECT_FALSE(traps.isIgnored(1));
    traps.ignore(1);
    traps.reset();
    EXPECT_TRUE(traps.hasTable());
    EXPECT_EQ(traps.get("town", 1), "");
    EXPECT_FALSE(traps.isIgnored(1));
}

TEST_F(TrapsTest, FilesFollowTheSaveRoot)
{
    writeSave("rpg2/traps.ini", "[town]\r\n1=slot.lua\r\n");
    // Lasts to the end of the test, so the load and the save below both work in rpg2 instead of
    // game.
    SaveFileManager::ScopedSaveRoot scope("save/rpg2");
    ASSERT_TRUE(scope.isActive());
    ASSERT_TRUE(traps.loadFromSaveFolder());
    EXPECT_EQ(traps.get("town", 1), "slot.lua");
    traps.ignore(1);
    ASSERT_TRUE(traps.save());
    EXPECT_EQ(readSave("rpg2/trapindexignore.ini"), "[init]\r\n0=1\r\n");
}

// An unreadable traps.ini holds the bindings of every map. The table starts
// empty as the game must, but the first save keeps the old file beside the
// new one instead of erasing those bindings.
TEST_F(TrapsTest, UnreadableTableIsKeptBeforeTheFirstSave)
{
    // 17 bytes of good text, a NUL and four more bytes make 22. The NUL spoils the whole file, the
    // good part included.
    const std::string broken = std::string("[town]\r\n1=a.lua\r\n\0junk", 22);
    // set and prepareForMap both read the file when there is no table, so both are tried.
    for (const bool throughSet : {true, false}) {
        std::filesystem::remove_all(savePath("game"));
        writeSave("game/traps.ini", broken);
        // This name is taken, so the copy has to become unreadable-2 and leave this file as it is.
        writeSave("game/traps.ini.unreadable-1", "older keep");
        // Without this the second round would find the table of the first in memory and not read
        // the file.
        traps.releaseIni();
        const std::string readLog = capturedLog([&] {
            if (throughSet)
                traps.set("town", 2, "b.lua");
            else
                traps.prepareForMap();
        });
        EXPECT_NE(readLog.find("Traps: unreadable trap table save\\game\\traps.ini"), std::string::npos) << readLog;
        EXPECT_EQ(traps.get("town", 1), "") << "the table is empty";

        const std::string saveLog = capturedLog([&] { EXPECT_TRUE(traps.save()); });
        EXPECT_NE(saveLog.find("kept the unreadable trap table as save\\game\\traps.ini.unreadable-2"),
                  std::string::npos)
            << saveLog;
        EXPECT_EQ(readSave("game/traps.ini.unreadable-2"), broken);
        EXPECT_EQ(readSave("game/traps.ini.unreadable-1"), "older keep");
        // A table without sections is written as a file of no bytes, which loads again as an empty
        // table.
        EXPECT_EQ(readSave("game/traps.ini"), throughSet ? "[town]\r\n2=b.lua\r\n\r\n" : "");

        // Only the first save keeps it: later saves write normally.
        ASSERT_TRUE(traps.save());
        EXPECT_FALSE(saveExists("game/traps.ini.unreadable-3"));
    }
}

TEST_F(TrapsTest, MissingOrEmptyTableSavesWithoutKeeping)
{
    // A missing file and one of no bytes hold no bindings that a save could erase, so no copy is
    // made.
    for (const bool present : {false, true}) {
        std::filesystem::remove_all(savePath("game"));
        if (present)
            writeSave("game/traps.ini", "");
        traps.releaseIni();
        const std::string log = capturedLog([&] {
            traps.set("town", 1, "a.lua");
            EXPECT_TRUE(traps.save());
        });
        EXPECT_EQ(log.find("unreadable"), std::string::npos) << log;
        EXPECT_FALSE(saveExists("game/traps.ini.unreadable-1"));
    }
}

TEST_F(TrapsTest, AReplacedTableForgetsTheUnreadableFile)
{
    writeSave("game/traps.ini", "[town]\r\nbroken\r\n");
    capturedLog([&] { traps.prepareForMap(); });
    // reset replaces the table that stood in for the broken file, so the next save writes over
    // that file without keeping a copy.
    traps.reset();
    ASSERT_TRUE(traps.save());
    EXPECT_FALSE(saveExists("game/traps.ini.unreadable-1"));
}

}  // namespace
