// A new game of the sample pack, started by the game manager through the
// real Lua host: its new-game script loads the garden with its characters
// and objects and places the player.
#include "SavedRouting.h"
#include "StartFixture.h"

#include "SampleCollection.h"
#include "SampleMapLists.h"
#include "SampleMaps.h"
#include "SampleScripts.h"

namespace StartTest {
namespace {

class SampleNewGameStartTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        // Routing, settings and profile are process-wide, so they are saved before anything below
        // changes them and put back in TearDown.
        savedRouting_ = SavedRouting();
        savedSettings_ = Config::settings();
        ResourceManager& resources = ResourceManager::instance();
        savedProfile_ = ResourceManagerTestAccess::activeProfile(resources);
        savedActive_ = ResourceManagerTestAccess::hasActive(resources);
        // The roots are passed with a trailing slash, which the path's own string does not have.
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / SampleGen::kSamplePackFolder).string() + "/");
        File::setSaveNamespace("sample-new-game-start-test");
        // The user data root found earlier is forgotten first, so that the next line sets it up
        // afresh inside this test's temporary folder.
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot(dir.path().string(), ""));
        // The sample profile's new-game script.
        ASSERT_NE(SampleGen::sampleGameProfileText().find("[NewGame]\r\nScript=newgame.lua\r\n"), std::string::npos);
        GameProfile profile = resources.activeGameProfile();
        profile.newGameScript = "newgame.lua";
        ResourceManagerTestAccess::activeProfile(resources) = profile;
        ResourceManagerTestAccess::hasActive(resources) = true;
        // The base fixture is set up last, so its world is created with the routing and the
        // profile already in place.
        TestSupport::ScriptWorldTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the base fixture is taken down while the test's routing and
        // profile still hold, and only then are the old values put back.
        TestSupport::ScriptWorldTest::TearDown();
        ResourceManager& resources = ResourceManager::instance();
        ResourceManagerTestAccess::activeProfile(resources) = savedProfile_;
        ResourceManagerTestAccess::hasActive(resources) = savedActive_;
        Config::settings() = savedSettings_;
        savedRouting_.restore();
        forgetUserDataRootForTesting();
    }
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        // The world is built around a StartProbe instead of a plain manager. The test's cast
        // relies on this, and the probe supplies the entered, mapLoaded and count values it reads.
        options.make = [](GameManager::ChildFactories factories) {
            return std::make_shared<StartProbe>(ScriptLibraryProfile::Standard, nullptr, std::move(factories));
        };
        return options;
    }

    TestSupport::TempDir dir;

private:
    SavedRouting savedRouting_;
    ConfigSettings savedSettings_;
    GameProfile savedProfile_;
    bool savedActive_ = false;
};

TEST_F(SampleNewGameStartTest, TheSampleNewGameStartsOnTheGardenWithItsListsAndThePlayerPlaced)
{
    // The cast is unchecked and holds only because worldOptions makes the game a StartProbe.
    auto& game = static_cast<StartProbe&>(world->game());
    // The map is released first, so that the one found after the run must come from the new game.
    game.map()->freeResource();
    game.setStartSlot(0);
    testing::internal::CaptureStderr();
    const std::uint32_t result = game.run();
    const std::string log = TestSupport::withoutLogStamps(testing::internal::GetCapturedStderr());

    EXPECT_EQ(result, 0u) << game.lastLoadError() << "\n" << log;
    EXPECT_TRUE(game.entered);
    EXPECT_EQ(game.lastLoadError(), "");
    EXPECT_TRUE(game.mapLoaded);
    EXPECT_EQ(game.mapName, SampleGen::kSampleMapName);
    EXPECT_EQ(game.global()->npcListFile, SampleGen::kSampleGardenNpcList);
    EXPECT_EQ(game.global()->objectListFile, SampleGen::kSampleGardenObjectList);
    // Matching list names alone would not prove that anything was created from them, so the counts
    // must be above zero too. Exact numbers are left open, so the sample lists can grow.
    EXPECT_GT(game.npcCount, 0u);
    EXPECT_GT(game.objectCount, 0u);
    EXPECT_EQ(game.playerTile, (TileCoord{SampleGen::kSampleStartColumn, SampleGen::kSampleStartRow}));
    EXPECT_NE(log.find("run script: script\\common\\newgame.lua\n"), std::string::npos) << log;
    // Together with the script line above, this shows that the garden came from the script itself
    // and not from the base save.
    EXPECT_EQ(log.find("fallback to save index 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("Lua runtime error"), std::string::npos) << log;
}

}  // namespace
}  // namespace StartTest
