/*
 * Checks that a slot save killed partway can be recovered to a whole slot. The loop starts from
 * the same trees each time, kills the save one step later than before, and then runs
 * recoverSaveDirectories as the next start would. It ends with the first save that is not killed,
 * so the steps before that have all been tried.
 */
#include "save/folders/SaveMaintenance.h"
#include "save/folders/SlotCopies.h"

#include "KilledAtStep.h"
#include "SlotFolderFixture.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::runKilledAtStep;

class SlotCrashTest : public SlotFolderFixture {
protected:
    // list.ini is in the current save but not in newSlot, because a slot copy leaves it out.
    const SlotTree currentSave{{"game.ini", "new game"}, {"player0.ini", "new player"}, {"list.ini", "reserved"}};
    const SlotTree newSlot{{"game.ini", "new game"}, {"player0.ini", "new player"}};
    const SlotTree oldSlot{{"game.ini", "old game"}, {"memo.txt", "old memo"}, {"sub/x.ini", "old sub"}};
};

// A save killed at any moment of its slot copy: after the next start's
// recovery the slot is the old one or the new one, byte for byte, and the
// transaction leaves nothing behind.
TEST_F(SlotCrashTest, AKillAtAnyStepOfASlotSaveLeavesAWholeSlot)
{
    int kills = 0;
    bool sawOld = false;
    bool sawNew = false;
    for (int crashAt = 1;; ++crashAt) {
        ASSERT_LT(crashAt, 1000) << "the save never finished";
        std::filesystem::remove_all(savePath(""));
        plantTree("game", currentSave);
        plantTree("rpg6", oldSlot);
        bool killed = false;
        capturedLog([&] { killed = runKilledAtStep(crashAt, [] { SaveFileManager::directSaveToSlot(6, {}); }); });
        // No kill means that crashAt lies beyond the last step, so the slot must hold the new save
        // without any recovery.
        if (!killed) {
            EXPECT_EQ(readTree("rpg6"), newSlot);
            break;
        }
        ++kills;
        bool recovered = false;
        const std::string log = capturedLog([&recovered] { recovered = SaveFileManager::recoverSaveDirectories(); });
        EXPECT_TRUE(recovered) << "killed at step " << crashAt << "\n" << log;
        const std::optional<SlotTree> slot = readTree("rpg6");
        // Remembers which outcomes occurred across all kills.
        sawOld = sawOld || slot == oldSlot;
        sawNew = sawNew || slot == newSlot;
        EXPECT_TRUE(slot == oldSlot || slot == newSlot) << "killed at step " << crashAt;
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "killed at step " << crashAt;
        EXPECT_EQ(readTree("game"), currentSave) << "killed at step " << crashAt;
    }
    // Guards the test itself: with few kill points, or with one outcome never seen, the loop could
    // pass while proving little.
    EXPECT_GE(kills, 15);
    EXPECT_TRUE(sawOld && sawNew);
}

}  // namespace
