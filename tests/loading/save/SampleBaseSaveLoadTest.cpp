// The sample collection's base save is a whole save: slot 0 loads the
// garden with its lists.
#include "Headless.h"
#include "SampleMapLists.h"
#include "SampleMaps.h"
#include "SampleSaveWorldTest.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "game/GameManager.h"
#include "loading/WorldLoading.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Loads slot 0 of the sample pack and checks that the garden, its list names and its live
// characters and objects arrive together. The fixture only names the save folder, and the test
// repeats that name in its last path, so the two must change together.
class SampleBaseSaveLoadTest : public TestSupport::SampleSaveWorldTest {
protected:
    SampleBaseSaveLoadTest() : SampleSaveWorldTest("sample-base-save-test", true) {}
};

TEST_F(SampleBaseSaveLoadTest, SlotZeroLoadsTheGardenWithItsLists)
{
    GameManager& game = world->game();
    ASSERT_TRUE(game.worldLoading().loadGame(0)) << game.lastLoadError();
    EXPECT_EQ(game.global()->mapName, SampleGen::kSampleMapName);
    EXPECT_TRUE(game.map()->hasMap());
    EXPECT_EQ(game.global()->npcListFile, SampleGen::kSampleGardenNpcList);
    EXPECT_EQ(game.global()->objectListFile, SampleGen::kSampleGardenObjectList);
    // The recorded list names alone would not show that the lists were read, so the live managers
    // must hold something too.
    EXPECT_FALSE(game.npcManager()->npcs().empty());
    EXPECT_FALSE(game.objectManager()->objects().empty());
    // The load also leaves a current save in the user's own folder.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "save/sample-base-save-test/game/game.ini"));
}

}  // namespace
