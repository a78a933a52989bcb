// The sample garden's scout on the sample pack: talking to him makes him
// join the party with the growth and equipment of the pack's partner
// record, he brings a second magic along and learns a third into his saved
// list; talked to again, he teaches the player his fire ball.
#include "Headless.h"
#include "SampleCollection.h"
#include "SamplePartners.h"
#include "SampleScout.h"
#include "SampleScripts.h"
#include "SavedRouting.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "player/partners/PartnerManager.h"
#include "script/api/npc/NpcOperations.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string leafOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

class SampleScoutTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        saved_ = SavedRouting();
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / SampleGen::kSamplePackFolder).string() + "/");
        // What the scripts save lands in a temporary folder, never beside
        // the shared sample collection.
        ASSERT_TRUE(File::initUserDataRoot((userData_.path() / "U").string(), ""));
        world->game().global()->mapName = SampleGen::kSampleMapScriptName;
        // The partner records are in use, as in a game that keeps them.
        world->game().global()->restorePartnerAttributes = true;
        world->game().setCurrentPlayerIndex(0);
    }
    void TearDown() override
    {
        saved_.restore();
        forgetUserDataRootForTesting();
        TestSupport::ScriptWorldTest::TearDown();
    }

    // The scout as the pack's character file makes him, at his place in the
    // garden.
    std::shared_ptr<NPC> addScout()
    {
        NpcOperations::addNpc(world->game(), leafOf(SampleGen::kSampleScoutCharacter), SampleGen::kSampleScoutColumn,
                              SampleGen::kSampleScoutRow, 2);
        const auto found = world->game().npcManager()->findNpcsByName(SampleGen::kSamplePartnerName);
        return found.empty() ? nullptr : found.back();
    }

    static std::vector<std::string> usableMagics(const NPC& character)
    {
        std::vector<std::string> files;
        for (const AttackOption& option : character.attackOptions)
            files.push_back(option.magic ? option.magic->fileName : std::string());
        return files;
    }

    // The magic files of the usable slots of a list.
    static std::vector<std::string> slotFiles(const MagicManager& list)
    {
        std::vector<std::string> files;
        for (const MagicSlot& slot : list.activeSlots)
            if (slot.isUsable())
                files.push_back(slot.IniFile);
        return files;
    }

private:
    TestSupport::TempDir userData_;
    SavedRouting saved_;
};

TEST_F(SampleScoutTest, TalkingToTheScoutTakesHimIntoThePartyWithASecondMagic)
{
    const std::shared_ptr<NPC> scout = addScout();
    ASSERT_TRUE(scout);
    EXPECT_EQ(scout->Kind, NPCKind::Plain) << "a bystander until spoken to";
    EXPECT_EQ(scout->FlyIni, SampleGen::kSampleScoutMagic);
    EXPECT_TRUE(world->game().partnerManager()->partners().empty());

    world->game().runNpcScript(scout, leafOf(SampleGen::kSampleScoutScript), false);

    EXPECT_EQ(scout->Kind, NPCKind::Partner);
    EXPECT_EQ(scout->Relation, NPCRelation::Friend);
    EXPECT_EQ(world->game().partnerManager()->partners(), std::vector<std::shared_ptr<NPC>>{scout});
    EXPECT_EQ(scout->partnerCharacterIndex(), SampleGen::kSamplePartnerCharacter);
    EXPECT_EQ(scout->Level, 3) << "the growth of his partner record";
    EXPECT_EQ(scout->HandEquip, "sample-blade.ini") << "the equipment of his partner record";
    EXPECT_EQ(scout->FlyInis, std::string(SampleGen::kSampleScoutSecondMagic) + ":0;");
    // His blade's flight stands in for his own magic; the added one is his
    // besides.
    const std::vector<std::string> usable = usableMagics(*scout);
    EXPECT_NE(std::find(usable.begin(), usable.end(), SampleGen::kSampleScoutSecondMagic), usable.end());

    // Talking to him again changes nothing: he is in the party and knows
    // the magic already.
    world->game().runNpcScript(scout, leafOf(SampleGen::kSampleScoutScript), false);
    EXPECT_EQ(scout->FlyInis, std::string(SampleGen::kSampleScoutSecondMagic) + ":0;");
    EXPECT_EQ(world->game().partnerManager()->partners().size(), 1u);
}

TEST_F(SampleScoutTest, TheScoutLearnsAMagicWhenHeJoinsAndThenTeachesThePlayerHisFireBall)
{
    const std::shared_ptr<NPC> scout = addScout();
    ASSERT_TRUE(scout);
    MagicManager& playerMagics = *world->game().magicManager();
    world->game().runNpcScript(scout, leafOf(SampleGen::kSampleScoutScript), false);

    // His record lives in the pack's base save; his list is written to the
    // save folder and read back by him at once.
    MagicManager his;
    std::string reason;
    ASSERT_TRUE(his.loadList(SampleGen::kSamplePartnerCharacter, &reason)) << reason;
    EXPECT_EQ(slotFiles(his), std::vector<std::string>{SampleGen::kSampleScoutLearnedMagic});
    const std::vector<std::string> usable = usableMagics(*scout);
    EXPECT_NE(std::find(usable.begin(), usable.end(), SampleGen::kSampleScoutLearnedMagic), usable.end());
    EXPECT_EQ(slotFiles(playerMagics), std::vector<std::string>{}) << "the player learns nothing yet";
    EXPECT_EQ(scout->ScriptFile, leafOf(SampleGen::kSampleScoutLessonScript));

    // The lesson, twice: the player learns the fire ball once.
    world->game().runNpcScript(scout, scout->ScriptFile, false);
    world->game().runNpcScript(scout, scout->ScriptFile, false);
    EXPECT_EQ(slotFiles(playerMagics), std::vector<std::string>{SampleGen::kSampleScoutLessonMagic});
    const MagicSlot* fireBall = playerMagics.findSlotByFile(SampleGen::kSampleScoutLessonMagic);
    ASSERT_TRUE(fireBall);
    EXPECT_EQ(fireBall->Level, 1);
    ASSERT_TRUE(his.loadList(SampleGen::kSamplePartnerCharacter, &reason)) << reason;
    EXPECT_EQ(slotFiles(his), std::vector<std::string>{SampleGen::kSampleScoutLearnedMagic}) << "his list stays";
}

}  // namespace
