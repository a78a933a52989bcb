// The sample collection's base save holds a player file that a script's
// LoadPlayer(0) reads once slot 0 is the current save.
#include "Headless.h"
#include "SamplePlayerSave.h"
#include "SampleSaveWorldTest.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "game/GameManager.h"
#include "loading/WorldLoading.h"
#include "loading/save/SaveSlotLoad.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "platform/transactions/DirectoryCopy.h"
#include "player/core/Player.h"
#include "save/folders/SlotCopies.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Prepares slot 0 of the sample save world for loading, then runs loadplayer(0) in Lua and
// compares the live player with the sample's values. The preparation has to succeed first, because
// the script reads the player file from the current save and not from the slot itself.
class SampleLoadPlayerTest : public TestSupport::SampleSaveWorldTest {
protected:
    SampleLoadPlayerTest() : SampleSaveWorldTest("sample-load-player-test", true) {}
};

TEST_F(SampleLoadPlayerTest, LoadPlayerZeroReadsTheBaseSavesHero)
{
    std::string destination;
    std::string message;
    const SaveSlotPreparation copy =
        WorldLoading::prepareSaveSlotForLoad(0, SaveFileManager::loadCopyLimits(), destination, message);
    // Stops here on a failed copy, with its message and path, so that the later checks do not
    // report a missing player instead.
    ASSERT_TRUE(copy.succeeded()) << message << " " << copy.failedPath;

    Player& player = *world->game().player();
    // These values differ from the expected ones, so the checks cannot pass on leftovers: Money
    // has to go from 0 to 500 and CanRun from true to false.
    player.Name = "nobody";
    player.Money = 0;
    player.CanRun = true;
    const auto run = world->run("loadplayer(0)");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(player.Name, SampleGen::kSamplePlayerName);
    EXPECT_EQ(player.Money, 500);
    EXPECT_FALSE(player.CanRun) << "the older running switch is read";
    EXPECT_EQ(player.tile(), (TileCoord{12, 20}));
    EXPECT_EQ(player.levelRecords.size(), 5u) << "with the sample level table";
}

}  // namespace
