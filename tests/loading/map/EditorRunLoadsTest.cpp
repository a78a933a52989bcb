// The loads an editor run feeds with bytes from its roots: the map (its
// name without folders, no autosave, the trap table released), the lists
// and the empty lists that stand in for missing ones, and the byte counts
// refused before anything happens.
#include "GroundMapFiles.h"
#include "LoadStepsFixture.h"

#include "loading/WorldLoading.h"
#include "platform/config/Config.h"
#include "world/map/Map.h"
#include "world/state/Traps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LoadStepsTest {
namespace {

using Names = std::vector<std::string>;

// The iterators select the range constructor, so the bytes are copied one for one without a
// terminating zero. An empty text gives an empty vector, which the loads refuse.
std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

class EditorRunLoadsTest : public LoadStepsTest {
protected:
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        writeSave("town.obj", objectList({"chest"}));
        addNpc("townsman", NPCKind::Plain, {5, 5});
        addNpc("partner", NPCKind::Partner, {6, 6});
        // The object list goes through a real load, so there is an object to lose and a list name
        // to clear when a map replaces the scene.
        ASSERT_TRUE(loading().loadObject("town.obj"));
        state().mapName = "old.map";
        state().npcListFile = "old.npc";
        game().running = 1;
        // The setting outlives the fixture's world, so its value is kept here and put back in
        // TearDown. Otherwise later tests in the same process would run with autosave switched on.
        savedAutomaticSave_ = Config::settings().automaticSave;
        Config::settings().automaticSave = true;
        // Both the setting and the world's own flag are on, so a missing autosave request has to
        // come from the load itself and not from autosave being off.
        state().automaticSave = true;
    }
    void TearDown() override
    {
        Config::settings().automaticSave = savedAutomaticSave_;
        LoadStepsTest::TearDown();
    }

private:
    bool savedAutomaticSave_ = false;
};

TEST_F(EditorRunLoadsTest, MapFromBytesKeepsItsFileNameAndAsksForNoAutosave)
{
    ASSERT_NE(game().traps(), nullptr);
    game().traps()->reset();
    // The table has to exist beforehand, or the later check that it was released would pass
    // without the load doing anything.
    ASSERT_TRUE(game().traps()->hasTable());
    const std::string log = capturedLog([&] {
        EXPECT_TRUE(loading().loadMapFromEditorRunBytes("maps/sub/m01.map", bytesOf(TestSupport::openGroundMapFile()),
                                                        true));
    });
    EXPECT_NE(log.find("ScriptAPI: load exact-root map maps/sub/m01.map\n"), std::string::npos) << log;
    EXPECT_TRUE(game().map()->hasMap());
    // The log line carries the whole path, but the world keeps only what follows the last slash:
    // "maps/sub/m01.map" becomes "m01.map", and the tile folder uses the same short name.
    EXPECT_EQ(state().mapName, "m01.map");
    EXPECT_EQ(game().mapTileFolder(), "m01.map");
    EXPECT_EQ(npcNames(), Names{"partner"});
    EXPECT_EQ(objectNames(), Names{});
    EXPECT_EQ(state().npcListFile, "");
    EXPECT_EQ(state().objectListFile, "");
    EXPECT_FALSE(game().traps()->hasTable());
    EXPECT_FALSE(game().autosaveClock().pending);
}

TEST_F(EditorRunLoadsTest, MapBytesThatDoNotLoadKeepTheWorld)
{
    // Holding the pointer keeps the old data alive, so equality later means the very same map
    // object and not a new one at a reused address.
    const MapDataPtr before = game().map()->mapData();
    const std::string log = capturedLog([&] {
        // The text is not empty, so it gets past the refusal of empty input and fails only when it
        // is read as a map.
        EXPECT_FALSE(loading().loadMapFromEditorRunBytes("broken.map", bytesOf("MAP File Ver 2.00 only"), true));
    });
    EXPECT_NE(log.find("ScriptAPI: keeping current map after exact load failure broken.map"), std::string::npos)
        << log;
    EXPECT_EQ(game().map()->mapData(), before);
    EXPECT_EQ(state().mapName, "old.map");
    EXPECT_EQ(npcNames(), (Names{"townsman", "partner"}));
    // Still running means the failure was treated as one before any change, with no return to the
    // title.
    EXPECT_EQ(game().running, 1);
}

TEST_F(EditorRunLoadsTest, EmptyBytesOrAnEmptyNameAreRefusedBeforeAnything)
{
    const MapDataPtr before = game().map()->mapData();
    const std::string log = capturedLog([&] {
        EXPECT_FALSE(loading().loadMapFromEditorRunBytes("m01.map", {}, true));
        EXPECT_FALSE(loading().loadMapFromEditorRunBytes("", bytesOf(TestSupport::openGroundMapFile()), true));
        EXPECT_FALSE(loading().loadNPCFromEditorRunBytes("a.npc", {}));
        EXPECT_FALSE(loading().loadObjectFromEditorRunBytes("a.obj", {}));
    });
    // An accepted map load writes an "exact-root" line, as the first test shows. Finding none
    // places the refusal of both map calls ahead of that point.
    EXPECT_EQ(log.find("exact-root"), std::string::npos) << log;
    EXPECT_EQ(game().map()->mapData(), before);
    EXPECT_EQ(npcNames(), (Names{"townsman", "partner"}));
    EXPECT_EQ(objectNames(), Names{"chest"});
    // The limit is checked as a number, 2^31 - 1, which spares the test from allocating a buffer
    // that large.
    EXPECT_EQ(WorldLoading::kMaxEditorRunBytes, 2147483647u);
}

TEST_F(EditorRunLoadsTest, ListsFromBytesReplaceTheLiveListsAndTakeTheirNames)
{
    EXPECT_TRUE(loading().loadNPCFromEditorRunBytes("scene/people.npc", bytesOf(npcList({"guard"}))));
    EXPECT_EQ(npcNames(), (Names{"guard", "partner"}));
    // Unlike a map, a list keeps its folders in the recorded name.
    EXPECT_EQ(state().npcListFile, "scene/people.npc");
    EXPECT_TRUE(loading().loadObjectFromEditorRunBytes("scene/things.obj", bytesOf(objectList({"barrel"}))));
    EXPECT_EQ(objectNames(), Names{"barrel"});
    EXPECT_EQ(state().objectListFile, "scene/things.obj");
}

TEST_F(EditorRunLoadsTest, EmptyListsStandInForListsNoRootHolds)
{
    // An empty list is still a successful load: the townsman goes, the partner stays, and the name
    // becomes empty because no file stands behind it.
    EXPECT_TRUE(loading().loadEmptyEditorRunNpcList());
    EXPECT_EQ(npcNames(), Names{"partner"});
    EXPECT_EQ(state().npcListFile, "");
    EXPECT_TRUE(loading().loadEmptyEditorRunObjectList());
    EXPECT_EQ(objectNames(), Names{});
    EXPECT_EQ(state().objectListFile, "");
}

}  // namespace
}  // namespace LoadStepsTest
