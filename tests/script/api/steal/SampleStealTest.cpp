// The sample pack's thief target: the grotto's hermit carries the sample
// herb and blade, and his talk script opens the steal window with a success
// and a failure script; a player who picks the herb and rolls well takes it.
#include "StealWindowFixture.h"

#include "Headless.h"
#include "SampleGoods.h"
#include "SampleMapLists.h"
#include "SampleMaps.h"
#include "SampleSaveWorldTest.h"
#include "SampleSteal.h"
#include "ScriptedRandom.h"

#include "actors/NPCManager.h"
#include "loading/WorldLoading.h"
#include "platform/routing/RoutingState.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StealWindowTest {
namespace {

class SampleStealTest : public TestSupport::SampleSaveWorldTest {
protected:
    // A save namespace nobody writes: the lists come from the base save.
    SampleStealTest() : SampleSaveWorldTest("sample-steal-test", false) {}

    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.menuController = [] { return std::make_shared<StealMenus>(true); };
        };
        return options;
    }

    void SetUp() override
    {
        TestSupport::SampleSaveWorldTest::SetUp();
        ASSERT_TRUE(game().initMenus());
        game().goodsManager()->resizeSlots();
        world->everyFrame([this](int) { answerer.onFrame(game().menuController()->chooseMenu.get()); });
    }
    void TearDown() override
    {
        game().menuController()->freeResource();
        TestSupport::SampleSaveWorldTest::TearDown();
    }

    GameManager& game() { return world->game(); }
    std::int32_t variable(const std::string& name) { return game().variableList()->getInt(name); }

    ChoiceAnswerer answerer;
};

TEST_F(SampleStealTest, TheHermitsTalkLetsThePlayerStealTheHerb)
{
    WorldLoading& loading = game().worldLoading();
    ASSERT_TRUE(loading.loadMap(SampleGen::kSampleGrottoMapName, true));
    ASSERT_TRUE(loading.loadNPC(SampleGen::kSampleGrottoNpcList));
    const NPCManager::NpcList found = game().npcManager()->findNpcsByName(SampleGen::kSampleThiefTarget);
    ASSERT_EQ(found.size(), 1u);
    const std::shared_ptr<NPC> hermit = found.front();
    EXPECT_EQ(hermit->BagGoods, SampleGen::kSampleThiefTargetBagGoods);
    EXPECT_EQ(hermit->Steal, SampleGen::kSampleThiefTargetSteal);
    EXPECT_EQ(hermit->ScriptFile, SampleGen::kSampleThiefScriptFile);

    // The herb's chance is 50: a roll of 10 takes it.
    EngineTest::ScriptedRandom random({10});
    answerer.answers = {0};
    game().runNpcScript(hermit, "", true);

    ASSERT_EQ(answerer.questions.size(), 1u);
    EXPECT_EQ(answerer.questions[0].message, std::string("偷取：") + SampleGen::kSampleThiefTarget);
    EXPECT_EQ(answerer.questions[0].options,
              (std::vector<std::string>{"止血草 (50%)", "青钢刀 (20%)", kLeave}));
    EXPECT_EQ(random.draws(), 1u);
    EXPECT_EQ(variable("touqie"), 1);
    EXPECT_EQ(variable(SampleGen::kSampleStealSuccessVariable), 1);
    EXPECT_EQ(variable(SampleGen::kSampleStealFailureVariable), 0);
    const GoodsSlot* herb = game().goodsManager()->findSlotByFile("sample-herb.ini");
    ASSERT_NE(herb, nullptr);
    EXPECT_EQ(herb->count, 1);
    EXPECT_EQ(hermit->BagGoods, "sample-blade.ini:20");
}

}  // namespace
}  // namespace StealWindowTest
