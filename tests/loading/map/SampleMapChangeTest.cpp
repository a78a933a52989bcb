// Map changes and list commits on the sample collection's own data: the
// map-name table, the grotto reached from the garden's trap, and each map's
// lists from the base save.
#include "Headless.h"
#include "SampleMapLists.h"
#include "SampleMaps.h"
#include "SampleSaveWorldTest.h"
#include "SampleSteal.h"
#include "ScriptWorld.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "game/GameManager.h"
#include "loading/WorldLoading.h"
#include "loading/map/MapLoadPreparation.h"
#include "npc/core/NPC.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Checks, on the sample pack's own files, that loading a map and then its lists leaves the live
// world and the global state matching the generator's constants. The accessors reach the game and
// its loader through the inherited script world, and the name collectors turn the live managers
// into plain vectors so that a whole list compares in one assertion. A map load empties both
// lists, so the tests that need lists load the map first and its character and object lists after
// it.
class SampleMapChangeTest : public TestSupport::SampleSaveWorldTest {
protected:
    // A save namespace nobody writes: every list comes from the base save.
    SampleMapChangeTest() : SampleSaveWorldTest("sample-map-change-test", false) {}

    GameManager& game() { return world->game(); }
    WorldLoading& loading() { return game().worldLoading(); }
    // Names come out in the manager's own order, so a comparison with the result pins the order of
    // the list as well as its contents.
    Names npcNames()
    {
        Names names;
        for (const auto& npc : game().npcManager()->npcs())
            names.push_back(npc->Name);
        return names;
    }
    Names objectNames()
    {
        Names names;
        for (const auto& object : game().objectManager()->objects())
            names.push_back(object->ObjName);
        return names;
    }
    // Every record the map names has its tile set.
    void expectEveryTileSet()
    {
        const Map& map = *game().map();
        // A fatal assertion in a void helper leaves only the helper, so the calling test goes on
        // after a failure here. It stops the loop below from dereferencing absent map data.
        ASSERT_TRUE(map.mapData());
        std::size_t named = 0;
        for (std::size_t i = 0; i < map.mapData()->mpcRecords.size(); ++i) {
            // A record's position is also the position of its tile set, so unnamed records are
            // skipped in place and the index keeps counting.
            if (map.mapData()->mpcRecords[i].name.empty())
                continue;
            ++named;
            EXPECT_TRUE((*map.tileSets())[i]) << map.mapData()->mpcRecords[i].name;
        }
        // Without this a map that names no records would pass with nothing checked.
        EXPECT_GT(named, 0u);
    }
};

TEST_F(SampleMapChangeTest, TheMapNameTableGivesEachMapItsFolder)
{
    EXPECT_EQ(LoadingSteps::resolveMapTileFolder(SampleGen::kSampleMapName), "sample");
    EXPECT_EQ(LoadingSteps::resolveMapTileFolder(SampleGen::kSampleGrottoMapName), "grotto");
}

TEST_F(SampleMapChangeTest, TheGardensTrapLeadsToTheGrottoWhoseTrapLeadsBack)
{
    // The table a new game copies from the base save.
    const INIReader traps = INIReader::fromResource("ini\\save\\traps.ini");
    // The section is the map's name and the key is the trap index. A missing entry gives an empty
    // string, which fails the comparison below.
    const std::string down = traps.getString(SampleGen::kSampleMapName, "1", "");
    const std::string up = traps.getString(SampleGen::kSampleGrottoMapName, "1", "");
    EXPECT_EQ(down, SampleGen::kSampleToGrottoScript);
    EXPECT_EQ(up, SampleGen::kSampleToGardenScript);
    for (const auto& [map, script] : {std::pair{SampleGen::kSampleMapName, down},
                                      std::pair{SampleGen::kSampleGrottoMapName, up}}) {
        FileBuffer buffer;
        std::int32_t size = 0;
        // A table entry alone would not show that the trap can run, so the script must also be
        // readable from the folder named after its map. The check is not fatal, so both maps are
        // tried.
        EXPECT_TRUE(File::readFile("script\\map\\" + std::string(map) + "\\" + script, buffer, size)) << script;
    }
}

TEST_F(SampleMapChangeTest, TheMapsAndTheirListsCommitFromThePack)
{
    // The grotto goes first, so both lists hold something when the garden is loaded and the
    // emptying can be seen.
    ASSERT_TRUE(loading().loadMap(SampleGen::kSampleGrottoMapName, true));
    EXPECT_EQ(game().mapTileFolder(), SampleGen::kSampleGrottoFolderName);
    EXPECT_EQ(game().map()->mapData()->tiles.columns(), 16);
    EXPECT_EQ(game().map()->mapData()->mpcFolder, "") << "the folder comes from the table";
    expectEveryTileSet();
    ASSERT_TRUE(loading().loadNPC(SampleGen::kSampleGrottoNpcList));
    ASSERT_TRUE(loading().loadObject(SampleGen::kSampleGrottoObjectList));
    EXPECT_EQ(npcNames(), Names{SampleGen::kSampleThiefTarget});
    EXPECT_EQ(objectNames(), Names{SampleGen::kSampleLanternName});

    ASSERT_TRUE(loading().loadMap(SampleGen::kSampleMapName, true));
    EXPECT_EQ(game().mapTileFolder(), SampleGen::kSampleMapFolderName);
    expectEveryTileSet();
    EXPECT_EQ(npcNames(), Names{}) << "the map change emptied the lists";
    EXPECT_EQ(objectNames(), Names{});
    ASSERT_TRUE(loading().loadNPC(SampleGen::kSampleGardenNpcList));
    ASSERT_TRUE(loading().loadObject(SampleGen::kSampleGardenObjectList));
    // The extra parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(npcNames(), (Names{SampleGen::kSampleShopkeeperName, SampleGen::kSampleSavePointName, SampleGen::kSampleEnemyName}));
    EXPECT_EQ(objectNames(), (Names{SampleGen::kSampleWellName, SampleGen::kSampleChestName}));
    // The loads also record the map and list names in the global state, apart from the live lists
    // checked above.
    EXPECT_EQ(game().global()->mapName, SampleGen::kSampleMapName);
    EXPECT_EQ(game().global()->npcListFile, SampleGen::kSampleGardenNpcList);
}

TEST_F(SampleMapChangeTest, TheGardensChestOpensThroughItsScript)
{
    ASSERT_TRUE(loading().loadMap(SampleGen::kSampleMapName, true));
    ASSERT_TRUE(loading().loadObject(SampleGen::kSampleGardenObjectList));
    const std::shared_ptr<Object> chest = game().objectManager()->findObjectByName(SampleGen::kSampleChestName);
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->Kind, ObjectKind::Box);
    EXPECT_EQ(chest->tile(), (TileCoord{SampleGen::kSampleChestColumn, SampleGen::kSampleChestRow}));
    // The chest has to start idle, or the opening state below would not prove that the script did
    // anything.
    EXPECT_EQ(chest->State, ObjectState::Idle);
    // Nothing updates the world between this call and the check, so the script must have changed
    // the state by the time the call returns.
    game().runObjectScript(chest, "", false);
    EXPECT_EQ(chest->State, ObjectState::Opening) << "its script in the map's folder opened it";

    // The object file gives scripts the same chest.
    const std::shared_ptr<Object> added =
        game().objectManager()->addObjectFromFile(SampleGen::kSampleChestObjectFile, 3, 4, 0, {});
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ObjName, SampleGen::kSampleChestName);
    EXPECT_EQ(added->ScriptFile, SampleGen::kSampleChestScript);

    // A new game loads the garden's objects.
    FileBuffer buffer;
    std::int32_t size = 0;
    ASSERT_TRUE(File::readFile("script\\common\\newgame.lua", buffer, size));
    // The text is built from the reported size, so nothing here relies on a terminating zero in
    // the buffer.
    const std::string newGame(buffer.get(), static_cast<std::size_t>(size));
    // This is an exact text search, so other spacing or single quotes in the script's call would
    // fail it too.
    EXPECT_NE(newGame.find(std::string("loadobj(\"") + SampleGen::kSampleGardenObjectList + "\")"), std::string::npos);
}

}  // namespace
