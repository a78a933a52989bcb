// The sample garden's bandit on the sample pack: talking to him brings him
// to the player's level by the pack's table for hostile fighters and turns
// him hostile, which starts the fight.
#include "Headless.h"
#include "SampleBandit.h"
#include "SampleCollection.h"
#include "SampleScripts.h"
#include "SavedRouting.h"
#include "ScriptWorld.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/RoutingState.h"
#include "player/core/Player.h"
#include "script/api/npc/NpcOperations.h"
#include "world/global/Global.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Plays the bandit's talk script against the sample pack's own files. SetUp points the file roots
// at the sample assets and names the map, addBandit places him from his character file, and the
// tests set the player's level or life before running the script. They then read his relation,
// level and values, or the variable that records the warning. The routing is global state, so it
// is saved before the change and put back afterwards.
class SampleBanditTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        // Must come before the two root changes below, or the restore in TearDown would bring back
        // the sample roots.
        saved_ = SavedRouting();
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / SampleGen::kSamplePackFolder).string() + "/");
        world->game().global()->mapName = SampleGen::kSampleMapScriptName;
    }
    void TearDown() override
    {
        saved_.restore();
        TestSupport::ScriptWorldTest::TearDown();
    }

    // The bandit as the pack's character file makes him, beside the player.
    std::shared_ptr<NPC> addBandit()
    {
        // Only the part after the last '/' is passed on, as "a/b.ini" would become "b.ini";
        // without a slash, rfind's npos plus 1 is 0 and the whole name remains.
        const std::string file = std::string(SampleGen::kSampleBanditCharacter);
        NpcOperations::addNpc(world->game(), file.substr(file.rfind('/') + 1), 12, 24, 4);
        const auto found = world->game().npcManager()->findNpcsByName(SampleGen::kSampleBandit);
        // Several bandits can share the name, since the warning test adds one per pass and removes
        // none. An empty list gives null, so callers assert before using the result.
        return found.empty() ? nullptr : found.back();
    }

private:
    SavedRouting saved_;
};

TEST_F(SampleBanditTest, TalkingToTheBanditStartsTheFightAtThePlayersLevel)
{
    const std::shared_ptr<NPC> bandit = addBandit();
    ASSERT_TRUE(bandit);
    EXPECT_EQ(bandit->Kind, NPCKind::Fighter);
    EXPECT_EQ(bandit->Relation, NPCRelation::Friend) << "peaceful until spoken to";
    // Set before the script runs, because the script reads the level to raise him to.
    world->game().player()->Level = 3;

    const std::string script = std::string(SampleGen::kSampleBanditScript);
    world->game().runNpcScript(bandit, script.substr(script.rfind('/') + 1), false);

    EXPECT_EQ(bandit->Relation, NPCRelation::Enemy);
    EXPECT_EQ(bandit->Kind, NPCKind::Fighter);
    EXPECT_EQ(bandit->Level, 3);
    EXPECT_EQ(bandit->LevelIni, "level-npc.ini");
    EXPECT_EQ(bandit->LifeMax, 180);
    EXPECT_EQ(bandit->Life, 180);
    EXPECT_EQ(bandit->Attack, 12 + SampleGen::kSampleBanditExtraAttack) << "the table's 12, strengthened";
    EXPECT_EQ(bandit->Exp, 0) << "levelled while still friendly: the table gives no experience";
}

TEST_F(SampleBanditTest, AWornOutPlayerIsWarnedFirst)
{
    const std::string script = std::string(SampleGen::kSampleBanditScript);
    // The two values sit on either side of the limit: one below it warns, the limit itself does
    // not.
    for (const std::int32_t life : {SampleGen::kSampleBanditWarnLife - 1, SampleGen::kSampleBanditWarnLife}) {
        SCOPED_TRACE(life);
        const std::shared_ptr<NPC> bandit = addBandit();
        ASSERT_TRUE(bandit);
        // The first pass leaves 1 here, which would make the second pass look warned.
        world->game().variableList()->setInt(SampleGen::kSampleBanditWarnedVariable, 0);
        world->game().player()->Life = life;
        world->game().runNpcScript(bandit, script.substr(script.rfind('/') + 1), false);
        const bool warned = life < SampleGen::kSampleBanditWarnLife;
        EXPECT_EQ(world->game().variableList()->getInt(SampleGen::kSampleBanditWarnedVariable), warned ? 1 : 0);
        EXPECT_EQ(bandit->Relation, NPCRelation::Enemy) << "the fight starts either way";
    }
}

TEST_F(SampleBanditTest, ThePackCarriesBothCharacterLevelTables)
{
    const std::shared_ptr<NPC> bandit = addBandit();
    ASSERT_TRUE(bandit);
    for (const char* path : {SampleGen::kSampleNpcLevelsPath, SampleGen::kSamplePartnerLevelsPath}) {
        SCOPED_TRACE(path);
        const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
        // Both tables go into the same bandit, and the expected size is the same each time, so the
        // second must not add to the first.
        bandit->loadLevelTable(name);
        EXPECT_EQ(bandit->levelTable.size(), static_cast<std::size_t>(SampleGen::kSampleCharacterLevels));
    }
}

}  // namespace
