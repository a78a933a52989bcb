// The sample garden's guard on the sample pack: his talk script walks him to
// the pond's bank and back to his post, turns him to the gate and puts him
// in a fight stance by the pack's own action numbers.
#include "Headless.h"
#include "SampleCollection.h"
#include "SampleGuard.h"
#include "SampleMaps.h"
#include "SavedRouting.h"
#include "ScriptWorld.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "platform/routing/RoutingState.h"
#include "resources/profile/GameProfile.h"
#include "script/api/npc/NpcOperations.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace sample_guard_test {

// Runs the guard's talk script on the sample pack and checks the path he takes as well as the
// state he ends in. The fixture redirects the global file roots to the sample assets and restores
// them afterwards. The test loads the pack's action profile, adds the guard at his post, watches
// his tile on every frame while the script runs, and finally compares tile, direction and fight
// stance. The helper here cuts a pack path down to the file name that the calls expect.
std::string packFileName(const char* path)
{
    const std::string text(path);
    return text.substr(text.rfind('/') + 1);
}

class SampleGuardTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        // Taken while the earlier roots are still in place, so that TearDown can return to them.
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

private:
    SavedRouting saved_;
};

TEST_F(SampleGuardTest, HisTalkWalksTheRoundThenTurnsAndTakesAFightStance)
{
    // The action numbers are the pack's: its game profile picks the rule set.
    std::ifstream in(TestSupport::sampleAssetsRoot() / SampleGen::kSamplePackFolder / "game_profile.ini",
                     std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    GameProfile profile;
    ASSERT_TRUE(profile.parse(text.c_str(), static_cast<int32_t>(text.size())));
    // Has to be in place before the script runs, since its fight stance is given as one of the
    // pack's action numbers.
    world->game().global()->npcActionProfile = profile.npcActionProfile();

    NpcOperations::addNpc(world->game(), packFileName(SampleGen::kSampleGuardCharacter),
                          SampleGen::kSampleGuardPostColumn, SampleGen::kSampleGuardPostRow, 2);
    const auto found = world->game().npcManager()->findNpcsByName(SampleGen::kSampleGuard);
    ASSERT_EQ(found.size(), 1u);
    const std::shared_ptr<NPC> guard = found.front();
    // He must start out neither fighting nor facing the gate, or the checks at the end would pass
    // without the script doing anything.
    EXPECT_FALSE(guard->fighting);
    EXPECT_NE(guard->direction, SampleGen::kSampleGuardFacing);

    const TileCoord bank{SampleGen::kSampleGuardPondColumn, SampleGen::kSampleGuardPondRow};
    bool reachedThePond = false;
    // Once true, the flag stays true: he only passes the bank and is back at his post when the
    // script ends, so his final tile could not show it. The watcher is registered first because
    // the whole walk happens inside runNpcScript.
    world->everyFrame([&](int) { reachedThePond = reachedThePond || guard->tile() == bank; });
    world->game().runNpcScript(guard, packFileName(SampleGen::kSampleGuardScript), false);

    EXPECT_TRUE(reachedThePond);

    EXPECT_EQ(guard->tile(), (TileCoord{SampleGen::kSampleGuardPostColumn, SampleGen::kSampleGuardPostRow}))
        << "back at his post";
    EXPECT_EQ(guard->direction, SampleGen::kSampleGuardFacing);
    EXPECT_TRUE(guard->fighting);
    // The stance is timed, so some of its time must still be left.
    EXPECT_GT(guard->fightingTimeLeft, 0u);
}

}  // namespace sample_guard_test
