// The sample collection's base save holds a player file that a script's
// LoadPlayer(0) reads once slot 0 is the current save.
#include "SavedRouting.h"
#include "Headless.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "game/GameManager.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "platform/transactions/DirectoryCopy.h"
#include "player/core/Player.h"
#include "save/folders/SlotCopies.h"
#include "script/api/ScriptAPI.h"
#include "script/api/loading/save/SaveSlotLoad.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SampleLoadPlayerTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        saved_ = SavedRouting();
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / "sample").string() + "/");
        File::setSaveNamespace("sample-load-player-test");
        forgetUserDataRootForTesting();
        // The copy of slot 0 lands in a folder of this test.
        ASSERT_TRUE(File::initUserDataRoot(dir.path().string(), ""));
        TestSupport::ScriptWorldTest::SetUp();
    }
    void TearDown() override
    {
        TestSupport::ScriptWorldTest::TearDown();
        saved_.restore();
        forgetUserDataRootForTesting();
    }

    TestSupport::TempDir dir;

private:
    SavedRouting saved_;
};

TEST_F(SampleLoadPlayerTest, LoadPlayerZeroReadsTheBaseSavesHero)
{
    std::string destination;
    std::string message;
    const SaveSlotPreparation copy =
        ScriptAPI::prepareSaveSlotForLoad(0, SaveFileManager::loadCopyLimits(), destination, message);
    ASSERT_TRUE(copy.succeeded()) << message << " " << copy.failedPath;

    Player& player = *world->game().player();
    player.Name = "nobody";
    player.Money = 0;
    player.CanRun = true;
    const auto run = world->run("loadplayer(0)");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(player.Name, "Hero");
    EXPECT_EQ(player.Money, 500);
    EXPECT_FALSE(player.CanRun) << "the older running switch is read";
    EXPECT_EQ(player.tile(), (TileCoord{12, 20}));
    EXPECT_EQ(player.levelRecords.size(), 5u) << "with the sample level table";
}

}  // namespace
