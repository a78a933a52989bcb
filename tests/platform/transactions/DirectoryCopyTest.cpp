/*
 * Tests replacing a save slot with a copy of another folder as one transaction: afterwards the
 * slot holds the whole old content or the whole new content, and no staging or backup folder
 * remains. The tests stage a source and an old slot, then disturb the copy through limits,
 * cancellation, phase callbacks, leftovers or a killed process, and read the tree back. Both
 * transaction modes run the same tests.
 */
#include "DirectoryTransactionFixture.h"

#include "platform/transactions/DirectoryCopy.h"

namespace fs = std::filesystem;

namespace {

class DirectoryCopyTest : public DirectoryTransactionFixture {
public:
    // The current game folder holds the new slot content.
    void stageGame() const { plantTree(saved("game"), newSlot); }
    // Static, so the lambda without captures in the kill test can call it.
    static bool copyGameToSlot(const File::DirectoryCopyLimits& limits = {},
                               const File::DirectoryCopyPhaseCallback& phase = {})
    {
        return File::copyDirectoryFiles("save\\game\\", "save\\rpg1\\", {}, phase, limits);
    }
};

TEST_P(DirectoryCopyTest, ReplacesTheDestinationLeavingOutExcludedNames)
{
    plantTree(saved("game"), {{"game.ini", "g"}, {"list.ini", "l"}, {"map.dat", "m"}});
    plantTree(saved("rpg1"), oldSlot);
    // The exclusion matches "list.ini" regardless of case, and the slot's old files disappear
    // because the folder is replaced, not merged.
    ASSERT_TRUE(File::copyDirectoryFiles("save/game", "SAVE\\RPG1\\", {"LIST.INI"}, {}, {}));
    EXPECT_EQ(readTree(saved("rpg1")), (Tree{{"game.ini", "g"}, {"map.dat", "m"}}));
    EXPECT_EQ(readTree(saved("game")), (Tree{{"game.ini", "g"}, {"list.ini", "l"}, {"map.dat", "m"}}));
    EXPECT_TRUE(leftovers().empty());

    // The destination does not exist yet, so the copy has to create it.
    ASSERT_TRUE(File::copyDirectoryFiles("save/game", "save/rpg2", {}, {}, {}));
    EXPECT_EQ(readTree(saved("rpg2")), (Tree{{"game.ini", "g"}, {"list.ini", "l"}, {"map.dat", "m"}}));
    EXPECT_TRUE(leftovers().empty());
}

TEST_P(DirectoryCopyTest, LimitsAndRefusalsLeaveTheDestinationAndNoStaging)
{
    // newSlot's top level holds two files of 8 bytes.
    struct Case {
        File::DirectoryCopyLimits limits;
        const char* step;  // null: refused without a message
    };
    // The numbers limit the file count, the total bytes and the bytes of one file. Two files
    // exceed 1; 8 + 8 = 16 exceeds 12; 8 exceeds 7. A set with a zero among its numbers, or a
    // cancellation that is already true, is refused before any failure is logged.
    const Case cases[] = {
        {{1, 10, 10, {}}, "source file-count limit"},
        {{10, 12, 10, {}}, "staging file write"},
        {{10, 100, 7, {}}, "staging file write"},
        {{0, 10, 0, {}}, nullptr},
        {{5, 0, 0, {}}, nullptr},
        {{0, 0, 0, [] { return true; }}, nullptr},
    };
    for (const Case& c : cases) {
        clearSaved();
        stageGame();
        plantTree(saved("rpg1"), oldSlot);
        const std::string log = capturedLog([&] { EXPECT_FALSE(copyGameToSlot(c.limits)); });
        if (c.step) {
            EXPECT_NE(log.find(std::string("Directory copy transaction failed at ") + c.step + "\n"),
                      std::string::npos)
                << log;
        } else {
            EXPECT_EQ(log.find("Directory"), std::string::npos) << log;
        }
        EXPECT_EQ(readTree(saved("rpg1")), oldSlot);
        EXPECT_TRUE(leftovers().empty()) << (c.step ? c.step : "no message");
    }
    clearSaved();
    stageGame();
    // Limits that are met exactly, 16 bytes in total and 8 for each file, still allow the copy.
    EXPECT_TRUE(copyGameToSlot({10, 16, 8, {}}));
    EXPECT_FALSE(File::copyDirectoryFiles("save/../game", "save/rpg1", {}, {}, {}));
    EXPECT_FALSE(File::copyDirectoryFiles("save/game", "save/rpg0", {}, {}, {}));
}

TEST_P(DirectoryCopyTest, CopiesNamesAcrossCandidatesAndRefusesTwoSpellings)
{
    // The candidate searched first depends on the mode. Its a.ini wins over the one in Dep, while
    // b.ini exists just in Dep and is added to the result.
    const std::string first = descriptorMode() ? "session/overlay/ini/start" : "Pack/ini/start";
    plantTree(dir / first, {{"a.ini", "first"}});
    plantTree(dir / "Dep/ini/start", {{"a.ini", "second"}, {"b.ini", "b"}});
    plantTree(saved("rpg1"), oldSlot);
    ASSERT_TRUE(File::copyDirectoryFiles("ini/start", "save/rpg1", {}, {}, {}));
    EXPECT_EQ(readTree(saved("rpg1")), (Tree{{"a.ini", "first"}, {"b.ini", "b"}}));

    // Dep now holds a.ini and A.ini, and the copy refuses the pair instead of picking one. The
    // slot keeps the result of the copy before.
    plantTree(dir / "Dep/ini/start", {{"A.ini", "other spelling"}});
    const std::string log = capturedLog([&] { EXPECT_FALSE(File::copyDirectoryFiles("ini/start", "save/rpg1", {}, {}, {})); });
    EXPECT_NE(log.find("Directory copy transaction failed at source case-collision check\n"), std::string::npos) << log;
    EXPECT_EQ(readTree(saved("rpg1")), (Tree{{"a.ini", "first"}, {"b.ini", "b"}}));
    EXPECT_TRUE(leftovers().empty());
}

TEST_P(DirectoryCopyTest, CancellationAtAnyMomentLeavesTheOldOrTheNewFolder)
{
    bool finished = false;
    // Each round cancels one poll later than the last, until a copy gets through, so the points
    // where cancellation is asked for are tried in turn.
    for (int cancelAt = 1; !finished; ++cancelAt) {
        clearSaved();
        stageGame();
        plantTree(saved("rpg1"), oldSlot);
        int calls = 0;
        File::DirectoryCopyLimits limits;
        // Once reached, the answer stays true for later polls as well.
        limits.cancellation = [&calls, cancelAt] { return ++calls >= cancelAt; };
        const std::string log = capturedLog([&] { finished = copyGameToSlot(limits); });
        EXPECT_EQ(readTree(saved("rpg1")), finished ? std::optional<Tree>(newSlot) : std::optional<Tree>(oldSlot))
            << cancelAt;
        EXPECT_TRUE(leftovers().empty()) << cancelAt;
        if (cancelAt == 2) {
            EXPECT_NE(log.find("Directory copy transaction failed at cancellation\n"), std::string::npos) << log;
        }
        // Ends the test if no copy ever succeeds, since the loop would otherwise not stop.
        ASSERT_LT(cancelAt, 100);
    }
}

TEST_P(DirectoryCopyTest, APhaseCallbackAbandonsTheCopy)
{
    for (const File::DirectoryCopyPhase abandonAt :
         {File::DirectoryCopyPhase::BeforeBackup, File::DirectoryCopyPhase::BeforePublication}) {
        clearSaved();
        stageGame();
        plantTree(saved("rpg1"), oldSlot);
        capturedLog([&] {
            // Returning true from the callback abandons the copy at that phase.
            EXPECT_FALSE(copyGameToSlot({}, [abandonAt](File::DirectoryCopyPhase phase) { return phase == abandonAt; }));
        });
        EXPECT_EQ(readTree(saved("rpg1")), oldSlot);
        EXPECT_TRUE(leftovers().empty());
    }
}

TEST_P(DirectoryCopyTest, LeftoversOfAnInterruptedCopyAreResolvedFirst)
{
    stageGame();
    // The slot itself is missing here, so its old content exists just in the backup. The copy must
    // clear up both folders, and half.ini must not reach the new slot.
    plantTree(saved(".vesk-rpg1-backup"), oldSlot);  // an earlier copy died after moving the slot aside
    plantTree(saved(".vesk-rpg1-staging"), {{"half.ini", "x"}});
    ASSERT_TRUE(copyGameToSlot());
    EXPECT_EQ(readTree(saved("rpg1")), newSlot);
    EXPECT_TRUE(leftovers().empty());
}

// The process is killed at each checkpoint of a copy; the next start's
// recovery leaves the old slot or the new one.
TEST_P(DirectoryCopyTest, AKillAtAnyStepOfACopyIsRecovered)
{
    int kills = 0;
    for (int crashAt = 1;; ++crashAt) {
        clearSaved();
        stageGame();
        plantTree(saved("rpg1"), oldSlot);
        // A false result means the copy ran to its end before reaching that checkpoint, so all
        // earlier ones have been tried and the loop can stop.
        if (!runKilledAtCheckpoint(crashAt, [] { copyGameToSlot(); })) {
            EXPECT_EQ(readTree(saved("rpg1")), newSlot);
            break;
        }
        ++kills;
        // Recovery runs before the slot is inspected, because a kill may leave the content in a
        // backup or staging folder.
        ASSERT_TRUE(File::recoverDirectoryTransaction("save\\rpg1\\")) << crashAt;
        EXPECT_TRUE(isOldOrNewSlot()) << "killed at checkpoint " << crashAt;
        EXPECT_TRUE(leftovers().empty()) << crashAt;
    }
    // Without a minimum the test would pass even if the first copy were never interrupted.
    EXPECT_GE(kills, 20);
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectoryCopyTest, testing::Values(TransactionMode::Path, TransactionMode::Descriptor),
                         modeName);

}  // namespace
