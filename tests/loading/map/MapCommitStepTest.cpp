// The map commit step of the loads: a prepared map goes into the world's
// map once, through the map's commit with the step's two callbacks, and the
// prepared data never outlives the step.
#include "Headless.h"
#include "SavedRouting.h"
#include "ScriptWorld.h"

#include "loading/map/MapCommitStep.h"
#include "platform/routing/RoutingState.h"
#include "world/map/MapPreparation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class MapCommitStepTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / "sample").string() + "/");
    }
    void TearDown() override
    {
        TestSupport::ScriptWorldTest::TearDown();
        savedRouting_.restore();
    }

    // The sample map, prepared as the worker does, with its tile sets left
    // for the commit to load so that the commit asks the keep-going callback.
    PreparedMap sampleMapLeavingTileSetsToTheCommit()
    {
        PreparedMap prepared;
        EXPECT_TRUE(prepareMapFile("map\\sample.map", prepared, {}, ""));
        prepared.tileSets.reset();
        prepared.tileSetsReady = false;
        return prepared;
    }

    Map& liveMap() { return *world->game().map(); }

    std::vector<std::string> calls;
    Map::BeforeSwap recordSwap()
    {
        return [this] { calls.push_back("before swap"); };
    }
    MapKeepGoing keepGoing(bool answer)
    {
        return [this, answer] {
            if (calls.empty() || calls.back() != "keep going")
                calls.push_back("keep going");
            return answer;
        };
    }

private:
    SavedRouting savedRouting_;
};

TEST_F(MapCommitStepTest, CommitsThePreparedMapOnceThroughTheMapsCommitWithBothCallbacks)
{
    PreparedMap holder = sampleMapLeavingTileSetsToTheCommit();
    const MapDataPtr prepared = holder.mapData;
    ASSERT_TRUE(prepared);

    EXPECT_TRUE(LoadingSteps::commitPreparedMapStep(&world->game(), holder, recordSwap(), keepGoing(true)));
    EXPECT_EQ(calls, (std::vector<std::string>{"keep going", "before swap"}))
        << "the second callback while loading the tile sets, the first just before the swap";
    EXPECT_EQ(liveMap().mapData(), prepared);
    EXPECT_TRUE(liveMap().tileSets());
    EXPECT_FALSE(holder.mapData) << "the holder is spent";
    EXPECT_FALSE(holder.tileSets);

    // A second call finds nothing to commit and leaves the live map.
    calls.clear();
    EXPECT_FALSE(LoadingSteps::commitPreparedMapStep(&world->game(), holder, recordSwap(), keepGoing(true)));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(liveMap().mapData(), prepared);
}

TEST_F(MapCommitStepTest, AFailedCommitKeepsTheLiveMapAndStillReleasesThePreparedData)
{
    const MapDataPtr before = liveMap().mapData();
    PreparedMap holder = sampleMapLeavingTileSetsToTheCommit();
    const std::weak_ptr<MapData> prepared = holder.mapData;

    // The keep-going callback answers no: the commit cannot load the tile sets.
    EXPECT_FALSE(LoadingSteps::commitPreparedMapStep(&world->game(), holder, recordSwap(), keepGoing(false)));
    EXPECT_EQ(calls, (std::vector<std::string>{"keep going"}));
    EXPECT_EQ(liveMap().mapData(), before);
    EXPECT_FALSE(holder.mapData);
    EXPECT_TRUE(prepared.expired()) << "nothing of the prepared map is left once the step returns";
}

TEST_F(MapCommitStepTest, WithoutAWorldNothingIsCommittedAndTheHolderIsSpent)
{
    PreparedMap holder;
    ASSERT_TRUE(prepareMapFile("map\\sample.map", holder, {}, ""));
    const std::weak_ptr<MapData> prepared = holder.mapData;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadingSteps::commitPreparedMapStep(nullptr, holder, recordSwap(), keepGoing(true)));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ScriptAPI: prepared map commit has no map to commit into"), std::string::npos) << log;
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(prepared.expired());
}

}  // namespace
