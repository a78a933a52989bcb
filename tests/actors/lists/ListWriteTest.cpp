// Writing character and object lists into the save folder and reading them
// back: section numbering, lower-case names, what the character list leaves
// out, failed writes, and a preparation on a worker while a save runs.
#include "ListFileFixture.h"
#include "TestActionState.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"
#include "platform/files/writing/AtomicReplace.h"
#include "save/folders/SaveRoot.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace ListFileTest {
namespace {

// The tests fill the fixture's live managers, save through npcs and objects, and then judge the
// raw file text, or an INIReader over it, instead of asking the managers what they wrote. SetUp
// names the map before any save, since the head section carries that name. The hook for the atomic
// replace is set through a free function and outlives the fixture, so a test that sets it clears
// it before reading on and TearDown clears it again.
class ListWriteTest : public ListFileFixture {
protected:
    void SetUp() override
    {
        ListFileFixture::SetUp();
        world->manager->global()->mapName = "map_007.map";
    }
    void TearDown() override
    {
        // Runs even when a test body stops early; a hook left in place would make writes in later
        // tests fail.
        setAtomicReplaceHookForTesting({});
        ListFileFixture::TearDown();
    }
};

// 1500 entries take the section numbers past three digits, where a fixed width would cut or repeat
// them.
TEST_F(ListWriteTest, FifteenHundredCharactersAndObjectsSurviveSaveAndLoad)
{
    PreparedNpcList npcList;
    // "x.ini" is only a name here: the content comes from the text passed beside it.
    ASSERT_TRUE(NPCManager::prepareNpcListFromBytes("x.ini", listText("NPC", "1500", indicesUpTo(1500)), npcList));
    ASSERT_TRUE(npcs->commitPreparedNpcList(npcList, true, {}, {}, false));
    PreparedObjectList objectList;
    ASSERT_TRUE(ObjectManager::parseExactObjectList("x.ini", listText("OBJ", "1500", indicesUpTo(1500)), objectList));
    ASSERT_TRUE(objects->commitPreparedObjectList(objectList, {}, {}));
    const std::vector<std::string> npcsBefore = npcNames();
    const std::vector<std::string> objectsBefore = objectNames();

    ASSERT_TRUE(npcs->saveNpcList("npcs.ini"));
    ASSERT_TRUE(objects->saveObjectList("objs.ini"));
    for (const auto& [file, prefix] : {std::pair{"game/npcs.ini", "npc"}, std::pair{"game/objs.ini", "obj"}}) {
        const std::string text = readSave(file);
        SCOPED_TRACE(file);
        // rfind with start 0 can match only at the very beginning, so a result of 0 means the file
        // starts with exactly this head.
        EXPECT_EQ(text.rfind("[head]\r\ncount=1500\r\nmap=map_007.map\r\n", 0), 0u) << text.substr(0, 60);
        EXPECT_NE(text.find(std::string("[") + prefix + "999]\r\n"), std::string::npos);
        // Numbers are padded to three digits (npc000), then simply grow to four from 1000 on.
        EXPECT_NE(text.find(std::string("[") + prefix + "1000]\r\n"), std::string::npos);
        EXPECT_NE(text.find(std::string("[") + prefix + "1499]\r\n"), std::string::npos);
        // Numbering starts at 0, so with a count of 1500 the last section is 1499.
        EXPECT_EQ(text.find(std::string("[") + prefix + "1500]"), std::string::npos);
        EXPECT_NE(text.find("\r\nmapx="), std::string::npos);
        EXPECT_EQ(text.find("MapX"), std::string::npos);
    }

    ASSERT_TRUE(npcs->loadNpcList("npcs.ini", true, {}, {}, false));
    ASSERT_TRUE(objects->loadObjectList("objs.ini", {}, {}, false));
    EXPECT_EQ(npcNames(), npcsBefore);
    EXPECT_EQ(objectNames(), objectsBefore);
    // Entry 1234 must be back on tile (34, 30): 1234 = 30 * 40 + 34. Equal names alone would not
    // show that the tiles survived.
    EXPECT_EQ(objects->objects()[1234]->tile(), (TileCoord{1234 % 40, 1234 / 40}));
}

// Five characters are listed and two are kept. The summoned one, the one of kind Player and the
// partner are left out and use up no number, so the jumper, fifth in the list, becomes NPC001.
TEST_F(ListWriteTest, TheCharacterListKeepsOnlyPersistentCharactersNumberedWithoutGaps)
{
    listNpc("plain", NPCKind::Plain, {1, 1});
    listNpc("summoned", NPCKind::Fighter)->isSummoned = true;
    listNpc("kind two", NPCKind::Player);
    listNpc("partner", NPCKind::Partner);
    const auto jumper = listNpc("jumper", NPCKind::Fighter, {2, 2});
    auto jump = std::make_shared<TestSupport::TestActionState>(jumper.get(), NPCActionKind::Jump);
    // The jumper stands on (2, 2) while its jump aims at (7, 9); the file must hold the tile it
    // will land on.
    jump->target = TileCoord{7, 9};
    jumper->actionController->installAction(jump, false);

    ASSERT_TRUE(npcs->saveNpcList("kept.ini"));
    // The file's names are lower case, so these mixed-case lookups also rely on the reader
    // ignoring case.
    const INIReader saved = INIReader::fromText(readSave("game/kept.ini").c_str());
    EXPECT_EQ(saved.getString("Head", "Count", ""), "2");
    EXPECT_EQ(saved.getString("NPC000", "Name", ""), "plain");
    EXPECT_EQ(saved.getString("NPC001", "Name", ""), "jumper");
    EXPECT_FALSE(saved.hasSection("NPC002"));
    EXPECT_EQ(saved.getString("NPC001", "MapX", ""), "7");
    EXPECT_EQ(saved.getString("NPC001", "MapY", ""), "9");
    EXPECT_EQ(saved.getString("NPC000", "MapX", ""), "1");
}

TEST_F(ListWriteTest, AnEmptyNameWritesNothingAndAFailedWriteKeepsTheOldFile)
{
    listNpc("plain", NPCKind::Plain);
    // An empty name counts as success, yet not even the "game" folder may appear. This has to come
    // before the first real save, which creates it.
    EXPECT_TRUE(npcs->saveNpcList(""));
    EXPECT_TRUE(objects->saveObjectList(""));
    EXPECT_FALSE(std::filesystem::exists(savePath("game")));
    // A name from a script cannot leave the save folder.
    capturedLog([&] {
        EXPECT_FALSE(npcs->saveNpcList("..\\..\\escaped.ini"));
        EXPECT_FALSE(objects->saveObjectList("..\\..\\escaped.ini"));
    });
    EXPECT_FALSE(std::filesystem::exists(savePath("../escaped.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "save/escaped.ini"));

    ASSERT_TRUE(npcs->saveNpcList("npcs.ini"));
    ASSERT_TRUE(objects->saveObjectList("objs.ini"));
    const std::string oldNpcs = readSave("game/npcs.ini");
    const std::string oldObjects = readSave("game/objs.ini");
    // Both lists now differ from what was saved, so a write that got through would show in the
    // comparison below.
    listNpc("another", NPCKind::Plain);
    PreparedObjectList objectList;
    ASSERT_TRUE(ObjectManager::parseExactObjectList("x.ini", listText("OBJ", "1", {0}), objectList));
    ASSERT_TRUE(objects->commitPreparedObjectList(objectList, {}, {}));

    // A hook that returns false makes the replace step fail, and both saves must report it.
    setAtomicReplaceHookForTesting([] { return false; });
    capturedLog([&] {
        EXPECT_FALSE(npcs->saveNpcList("npcs.ini"));
        EXPECT_FALSE(objects->saveObjectList("objs.ini"));
    });
    setAtomicReplaceHookForTesting({});
    EXPECT_EQ(readSave("game/npcs.ini"), oldNpcs);
    EXPECT_EQ(readSave("game/objs.ini"), oldObjects);
}

TEST_F(ListWriteTest, PreparingOnAWorkerWhileTheMainThreadSavesUnderAnotherRoot)
{
    // Both folders get the same two lists, so the worker finds two sections whichever root it
    // reads under.
    const std::string npcText = listText("NPC", "2", {0, 1});
    const std::string objectText = listText("OBJ", "2", {0, 1});
    writeSave("game/npcs.ini", npcText);
    writeSave("game/objs.ini", objectText);
    writeSave("other/npcs.ini", npcText);
    writeSave("other/objs.ini", objectText);
    listNpc("plain", NPCKind::Plain);

    constexpr int kRounds = 20;
    // A plain int is enough: only the worker changes it, and the main thread reads it after join.
    int prepared = 0;
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            PreparedNpcList npcList;
            PreparedObjectList objectList;
            if (NPCManager::prepareNpcListFromFile("npcs.ini", npcList, false) && npcList.sectionCount == 2 &&
                ObjectManager::parseCompatibleObjectList("objs.ini", objectList, false) &&
                objectList.sectionCount() == 2)
                ++prepared;
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        // Opened anew in each round, so the root is switched and put back twenty times while the
        // worker reads.
        const SaveFileManager::ScopedSaveRoot scope("save/other");
        EXPECT_TRUE(scope.isActive());
        // A name the worker does not read, so its input files stay unchanged throughout.
        EXPECT_TRUE(npcs->saveNpcList("written.ini"));
        EXPECT_TRUE(objects->saveObjectList("written.ini"));
    }
    worker.join();
    EXPECT_EQ(prepared, kRounds);
    EXPECT_TRUE(saveExists("other/written.ini"));
    EXPECT_FALSE(saveExists("game/written.ini"));
}

}  // namespace
}  // namespace ListFileTest
