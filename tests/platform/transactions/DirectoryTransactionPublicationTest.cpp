/*
 * Tests the publication of a staged folder over a save slot, and the recovery that cleans up after
 * it. The old folder is renamed to a backup, staging is renamed to the slot, and the backup is
 * removed; a checkpoint hook lets a test observe or fail a step on the way. Failures before the
 * second rename must bring the old folder back, later ones keep the new folder. After each run the
 * tests compare the slot's content and the remaining transaction siblings, in path and in
 * descriptor mode.
 */
#include "DirectoryTransactionFixture.h"

namespace fs = std::filesystem;

namespace {

class DirectoryTransactionPublicationTest : public DirectoryTransactionFixture {
public:
    // Makes the named checkpoint fail once.
    void failAtCheckpoint(const std::string& name)
    {
        // A hook that returns false fails its checkpoint. The flag lives in the mutable lambda, so
        // it lasts from call to call, and a later pass through the same checkpoint, such as during
        // recovery, succeeds.
        setDirectoryTransactionCheckpointHookForTesting(
            [name, failed = false](std::string_view checkpoint) mutable {
                if (failed || checkpoint != name)
                    return true;
                failed = true;
                return false;
            });
    }
};

TEST_P(DirectoryTransactionPublicationTest, PublishesTheStagedFolderInPlaceOfTheOldOne)
{
    stageSlot();
    std::vector<std::string> seenBeforeValidation;
    std::vector<std::string> seenBeforePublication;
    std::string marker;
    // The hook only observes here: it returns true throughout, and records the folder at two
    // moments that can't be seen once the call has returned.
    setDirectoryTransactionCheckpointHookForTesting([&](std::string_view checkpoint) {
        if (checkpoint == "pre-backup validation") {
            seenBeforeValidation = namesIn(saved(""));
            marker = dir.readFile(saved(".vesk-rpg1-staging-ready").string());
        } else if (checkpoint == "staging publication") {
            seenBeforePublication = namesIn(saved(""));
        }
        return true;
    });
    ASSERT_TRUE(publishStagedSlot());
    // At this point the ready marker stands beside the complete staging folder and the old slot
    // has not been touched.
    EXPECT_EQ(seenBeforeValidation,
              (std::vector<std::string>{".vesk-rpg1-staging", ".vesk-rpg1-staging-ready", "rpg1"}));
    EXPECT_EQ(marker, "ready");
    // Just before the last rename there is no "rpg1" at all: the old folder is the backup, and the
    // marker is already gone.
    EXPECT_EQ(seenBeforePublication, (std::vector<std::string>{".vesk-rpg1-backup", ".vesk-rpg1-staging"}));
    EXPECT_EQ(readTree(saved("rpg1")), newSlot);
    EXPECT_TRUE(leftovers().empty());

    // A first publication: nothing to move aside.
    fs::remove_all(saved("rpg1"));
    stageSlot(false);
    ASSERT_TRUE(publishStagedSlot());
    EXPECT_EQ(readTree(saved("rpg1")), newSlot);
    EXPECT_TRUE(leftovers().empty());
}

TEST_P(DirectoryTransactionPublicationTest, AFailedStepLeavesTheOldFolderComplete)
{
    // These steps are in the order they run, up to the rename that puts staging in place. The slot
    // is planted afresh for each one, so no step starts from the remains of another.
    for (const char* step : {"ready write", "pre-backup validation", "ready removal", "destination probe",
                             "destination identity", "destination backup", "backup identity",
                             "staging publication"}) {
        clearSaved();
        stageSlot();
        failAtCheckpoint(step);
        const std::string log = capturedLog([&] { EXPECT_FALSE(publishStagedSlot()) << step; });
        EXPECT_NE(log.find(std::string("Directory transaction failed at ") + step + "\n"), std::string::npos)
            << step << "\n"
            << log;
        // This message belongs to a rollback that could not finish, so its absence shows that the
        // rollback itself went through.
        EXPECT_EQ(log.find("recovery artifacts were preserved"), std::string::npos) << step << "\n" << log;
        // Rolled back at once: only a marker whose removal failed is left
        // for the recovery.
        EXPECT_EQ(readTree(saved("rpg1")), oldSlot) << step;
        const std::vector<std::string> left = leftovers();
        EXPECT_TRUE(left.empty() || (std::string(step) == "ready removal" &&
                                     left == std::vector<std::string>{".vesk-rpg1-staging-ready"}))
            << step;
        // Recovery has to succeed even when the rollback left it nothing to do, and it must not
        // change the restored slot.
        ASSERT_TRUE(File::recoverDirectoryTransaction("save/rpg1"));
        EXPECT_EQ(readTree(saved("rpg1")), oldSlot) << step;
        EXPECT_TRUE(leftovers().empty()) << step;
    }
}

TEST_P(DirectoryTransactionPublicationTest, FailuresAfterTheRenameKeepTheNewFolder)
{
    // The call reports failure although the new folder is already in place. The backup stays until
    // recovery, which keeps the new folder and drops the old one.
    stageSlot();
    failAtCheckpoint("published identity");
    std::string log = capturedLog([&] { EXPECT_FALSE(publishStagedSlot()); });
    EXPECT_NE(log.find("Directory transaction failed at published identity\n"), std::string::npos) << log;
    EXPECT_EQ(readTree(saved("rpg1")), newSlot);
    EXPECT_EQ(readTree(saved(".vesk-rpg1-backup")), oldSlot);
    ASSERT_TRUE(File::recoverDirectoryTransaction("save/rpg1"));
    EXPECT_EQ(readTree(saved("rpg1")), newSlot);
    EXPECT_TRUE(leftovers().empty());

    clearSaved();
    stageSlot();
    // Once the new folder is verified, a backup that can't be removed no longer fails the
    // publication: the call returns true and only a stale sibling remains.
    failAtCheckpoint("backup removal");
    log = capturedLog([&] { EXPECT_TRUE(publishStagedSlot()); });
    EXPECT_NE(log.find("Directory published; stale backup will be cleaned on recovery\n"), std::string::npos) << log;
    EXPECT_EQ(leftovers(), (std::vector<std::string>{".vesk-rpg1-backup"}));
    ASSERT_TRUE(File::recoverDirectoryTransaction("save/rpg1"));
    EXPECT_EQ(readTree(saved("rpg1")), newSlot);
    EXPECT_TRUE(leftovers().empty());
}

TEST_P(DirectoryTransactionPublicationTest, AnExistingBackupStopsAtTheDestinationProbe)
{
    stageSlot();
    // The backup name must be free before the old folder can be renamed to it. The stale backup is
    // left untouched rather than overwritten, and only staging is discarded.
    plantTree(saved(".vesk-rpg1-backup"), {{"stale.ini", "stale"}});
    const std::string log = capturedLog([&] { EXPECT_FALSE(publishStagedSlot()); });
    EXPECT_NE(log.find("Directory transaction failed at destination probe\n"), std::string::npos) << log;
    EXPECT_EQ(readTree(saved("rpg1")), oldSlot);
    EXPECT_EQ(readTree(saved(".vesk-rpg1-backup")), (Tree{{"stale.ini", "stale"}}));
    EXPECT_FALSE(fs::exists(saved(".vesk-rpg1-staging")));
}

TEST_P(DirectoryTransactionPublicationTest, PhaseCallbacksAndCancellationAbandonTheTransaction)
{
    struct Case {
        const char* what;
        File::DirectoryCopyPhaseCallback phase;
        std::function<bool()> cancellation;
        const char* step;
    };
    // A phase callback abandons by returning true, and a cancellation check cancels the same way.
    // An exception from either counts as a stop, not as permission to go on; the throwing phase
    // callback therefore fails at the first phase it is offered, before the backup.
    const Case cases[] = {
        {"abandon before the backup",
         [](File::DirectoryCopyPhase phase) { return phase == File::DirectoryCopyPhase::BeforeBackup; },
         [] { return false; }, "pre-backup validation"},
        {"abandon before publication",
         [](File::DirectoryCopyPhase phase) { return phase == File::DirectoryCopyPhase::BeforePublication; },
         [] { return false; }, "staging publication"},
        {"phase callback throws", [](File::DirectoryCopyPhase) -> bool { throw std::runtime_error("x"); },
         [] { return false; }, "pre-backup validation"},
        {"cancelled", {}, [] { return true; }, "cancellation"},
        {"cancellation throws", {}, []() -> bool { throw std::runtime_error("x"); }, "cancellation"},
    };
    for (const Case& c : cases) {
        clearSaved();
        stageSlot();
        const std::string log = capturedLog([&] { EXPECT_FALSE(publishStagedSlot(c.phase, c.cancellation)) << c.what; });
        EXPECT_NE(log.find(std::string("Directory transaction failed at ") + c.step + "\n"), std::string::npos)
            << c.what << "\n"
            << log;
        EXPECT_EQ(readTree(saved("rpg1")), oldSlot) << c.what;
        EXPECT_TRUE(leftovers().empty()) << c.what;
    }

    // Both phases are offered, in order, to a callback that lets them pass.
    clearSaved();
    stageSlot();
    std::vector<File::DirectoryCopyPhase> phases;
    ASSERT_TRUE(publishStagedSlot([&](File::DirectoryCopyPhase phase) {
        phases.push_back(phase);
        return false;
    }));
    EXPECT_EQ(phases, (std::vector<File::DirectoryCopyPhase>{File::DirectoryCopyPhase::BeforeBackup,
                                                             File::DirectoryCopyPhase::BeforePublication}));
}

TEST_P(DirectoryTransactionPublicationTest, AMissingRollbackPreservesTheArtifactsForRecovery)
{
    stageSlot();
    // The steps of publishStagedSlot are done by hand because that helper passes a callback that
    // discards staging, and this test needs an empty one.
    DirectoryCopyTransactionPaths paths;
    ASSERT_TRUE(prepareDirectoryTransaction("save/rpg1", paths));
    ASSERT_TRUE(captureDirectoryIdentity(paths, paths.stagingPath, paths.stagingIdentity));
    const std::string log = capturedLog([&] {
        EXPECT_FALSE(publishDirectoryTransaction(
            paths, [](File::DirectoryCopyPhase phase) { return phase == File::DirectoryCopyPhase::BeforePublication; },
            [] { return false; }, {}));
    });
    EXPECT_NE(log.find("Directory transaction could not roll back staging; recovery artifacts were preserved\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Directory transaction rollback was incomplete; recovery artifacts were preserved\n"),
              std::string::npos)
        << log;
    // The old folder is still moved back from the backup; only staging, which the empty callback
    // could not discard, waits for recovery.
    EXPECT_EQ(readTree(saved("rpg1")), oldSlot);
    EXPECT_EQ(leftovers(), (std::vector<std::string>{".vesk-rpg1-staging"}));
    ASSERT_TRUE(File::recoverDirectoryTransaction("save/rpg1"));
    EXPECT_EQ(readTree(saved("rpg1")), oldSlot);
    EXPECT_TRUE(leftovers().empty());
}

// Whatever check fails (each checkpoint in turn, the steps' own and those of
// every rename, write and removal), the publication and a recovery after it
// leave the old folder or the new one, never a mixture.
TEST_P(DirectoryTransactionPublicationTest, AFailureAtAnyCheckpointLeavesTheOldOrTheNewFolder)
{
    for (const bool withOld : {true, false}) {
        int failures = 0;
        // Each round fails exactly one checkpoint, the failAt-th. If a clean run passes 18, round
        // 19 counts to 18 without failing any, and reached < failAt ends the loop.
        for (int failAt = 1;; ++failAt) {
            clearSaved();
            stageSlot(withOld);
            int reached = 0;
            setDirectoryTransactionCheckpointHookForTesting(
                [&reached, failAt](std::string_view) { return ++reached != failAt; });
            // The result is ignored on purpose, since it does not tell which folder is in place: a
            // failed backup removal still returns true, and a failed published identity returns
            // false with the new folder there.
            capturedLog([] { publishStagedSlot(); });
            // The hook must be gone before recovery, which has to run without injected failures.
            // It also refers to a counter that ends with this round.
            setDirectoryTransactionCheckpointHookForTesting({});
            if (reached < failAt)
                break;
            ++failures;
            EXPECT_TRUE(File::recoverDirectoryTransaction("save/rpg1")) << failAt;
            EXPECT_TRUE(isOldOrNewSlot(withOld)) << "failure at checkpoint " << failAt;
            EXPECT_TRUE(leftovers().empty()) << failAt;
        }
        // A lower bound keeps the loop from passing without testing anything: if no checkpoint
        // called the hook, the first round would break with zero failures. Without an old folder
        // there is nothing to back up, hence the smaller number.
        EXPECT_GE(failures, withOld ? 18 : 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectoryTransactionPublicationTest,
                         testing::Values(TransactionMode::Path, TransactionMode::Descriptor), modeName);

}  // namespace
