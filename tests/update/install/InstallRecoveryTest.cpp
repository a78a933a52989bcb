#include "update/install/InstallCheckpoints.h"
#include "update/install/InstallRecordFile.h"
#include "update/install/InstallTransaction.h"

#include "platform/files/directories/FolderTreeRemoval.h"
#include "platform/files/writing/DurableSteps.h"

#include "InstallCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace OnlineUpdate {
namespace {

namespace fs = std::filesystem;

class InstallRecovery : public testing::Test {
protected:
    ~InstallRecovery() override
    {
        setInstallCheckpointHookForTesting({});
        setFolderTreeRemovalHookForTesting({});
        setDurableStepRecorderForTesting({});
    }

    // Staged and carried out: the new packs are live and await the verdict.
    void installAwaitingValidation()
    {
        const auto packages = collection.prepareStandardInstall();
        ASSERT_EQ(stageInstallTransaction(collection.root(), "alpha", packages).status, ResourceInstallStatus::Success);
        const ResourceInstallReport recovered = recoverInstallTransaction(collection.root());
        ASSERT_EQ(recovered.status, ResourceInstallStatus::Success);
        ASSERT_EQ(recovered.state, ResourceInstallState::AwaitingValidation);
        ASSERT_TRUE(recovered.validationPending);
        ASSERT_EQ(collection.live(), collection.after);
    }
    int32_t recordedState() const { return readInstallTransaction(collection.root()).state; }
    bool stagingExists() const { return fs::exists(collection.staging()); }

    InstallCollection collection;
};

TEST_F(InstallRecovery, AcceptedInstallsCommitAndDropTheBackups)
{
    installAwaitingValidation();
    EXPECT_EQ(TestSupport::contentsOf(collection.staging() / "previous/package-0").count("data/old-only.txt"), 1u);
    // Asked again before the verdict, recovery changes nothing.
    const ResourceInstallReport again = recoverInstallTransaction(collection.root());
    EXPECT_TRUE(again.validationPending);
    EXPECT_EQ(collection.live(), collection.after);

    const ResourceInstallReport done = completeInstallTransaction(collection.root(), true);
    EXPECT_EQ(done.status, ResourceInstallStatus::Success);
    EXPECT_EQ(done.state, ResourceInstallState::None);
    EXPECT_FALSE(done.validationPending);
    EXPECT_FALSE(done.rolledBack);
    EXPECT_EQ(collection.live(), collection.after);
    EXPECT_FALSE(fs::exists(updateWorkspacePath(collection.root())));
}

TEST_F(InstallRecovery, RefusedInstallsRestoreThePreviousPacks)
{
    installAwaitingValidation();
    const ResourceInstallReport done = completeInstallTransaction(collection.root(), false);
    EXPECT_EQ(done.status, ResourceInstallStatus::Success);
    EXPECT_TRUE(done.rolledBack);
    EXPECT_FALSE(done.validationPending);
    EXPECT_EQ(done.state, ResourceInstallState::None);
    EXPECT_EQ(collection.live(), collection.before);
    EXPECT_FALSE(fs::exists(updateWorkspacePath(collection.root())));
}

TEST_F(InstallRecovery, ATargetThatAppearedAfterStagingDropsTheInstallUntouched)
{
    const auto packages = collection.prepareStandardInstall();
    ASSERT_EQ(stageInstallTransaction(collection.root(), "alpha", packages).status, ResourceInstallStatus::Success);
    collection.temp.writeFile("gamma/mine.txt", "the player's own");
    const TestSupport::FolderContents live = collection.live();

    const ResourceInstallReport recovered = recoverInstallTransaction(collection.root());
    EXPECT_EQ(recovered.status, ResourceInstallStatus::TargetConflict);
    EXPECT_TRUE(recovered.rolledBack);
    EXPECT_EQ(recovered.state, ResourceInstallState::None);
    EXPECT_EQ(recovered.gameId, "gamma");
    EXPECT_EQ(recovered.path, collection.root() / "gamma");
    EXPECT_EQ(collection.live(), live);
    EXPECT_FALSE(stagingExists());
}

TEST_F(InstallRecovery, CompletionWantsAnInstallAwaitingValidation)
{
    const auto packages = collection.prepareStandardInstall();
    ASSERT_EQ(stageInstallTransaction(collection.root(), "alpha", packages).status, ResourceInstallStatus::Success);
    const ResourceInstallReport ready = completeInstallTransaction(collection.root(), true);
    EXPECT_EQ(ready.status, ResourceInstallStatus::RecordInvalid);
    EXPECT_EQ(ready.state, ResourceInstallState::Ready);
    EXPECT_EQ(collection.live(), collection.before);

    fs::remove_all(updateWorkspacePath(collection.root()));
    const ResourceInstallReport none = completeInstallTransaction(collection.root(), true);
    EXPECT_EQ(none.status, ResourceInstallStatus::WorkspaceConflict);
    EXPECT_EQ(none.path, collection.staging());
}

TEST_F(InstallRecovery, WhatRecoveryFindsWithoutARecord)
{
    // No workspace at all.
    EXPECT_EQ(recoverInstallTransaction(collection.root()).status, ResourceInstallStatus::NoTransaction);

    // A download that stopped before staging: its staging folder goes.
    collection.prepareStandardInstall();
    collection.temp.writeFile(".vesk-update/current/archives/package-0.zip", "zip");
    const ResourceInstallReport abandoned = recoverInstallTransaction(collection.root());
    EXPECT_EQ(abandoned.status, ResourceInstallStatus::NoTransaction);
    EXPECT_FALSE(fs::exists(updateWorkspacePath(collection.root())));

    // An empty workspace goes; one holding the scene's downloads stays.
    fs::create_directories(updateWorkspacePath(collection.root()));
    EXPECT_EQ(recoverInstallTransaction(collection.root()).status, ResourceInstallStatus::NoTransaction);
    EXPECT_FALSE(fs::exists(updateWorkspacePath(collection.root())));
    collection.temp.writeFile(".vesk-update/downloads/cache.bin", "cache");
    EXPECT_EQ(recoverInstallTransaction(collection.root()).status, ResourceInstallStatus::NoTransaction);
    EXPECT_TRUE(fs::exists(collection.root() / ".vesk-update/downloads/cache.bin"));

    // A damaged record stops recovery and changes nothing.
    collection.temp.writeFile(".vesk-update/current/install.ini", "[Transaction]\nSchemaVersion=9\n");
    const ResourceInstallReport damaged = recoverInstallTransaction(collection.root());
    EXPECT_EQ(damaged.status, ResourceInstallStatus::RecordInvalid);
    EXPECT_TRUE(stagingExists());
    EXPECT_EQ(collection.live(), collection.before);
}

TEST_F(InstallRecovery, ACommittedRecordLeftBehindIsCleanedUp)
{
    installAwaitingValidation();
    const ResourceInstallReport awaiting = readInstallTransaction(collection.root());
    ASSERT_TRUE(writeInstallTransaction(collection.root(), ResourceInstallState::Committed, "alpha", awaiting.packages));
    const ResourceInstallReport cleaned = recoverInstallTransaction(collection.root());
    EXPECT_EQ(cleaned.status, ResourceInstallStatus::NoTransaction);
    EXPECT_EQ(cleaned.state, ResourceInstallState::None);
    EXPECT_FALSE(stagingExists());
    EXPECT_EQ(collection.live(), collection.after);
}

// A rollback from AwaitingValidation goes on record as Switching before the
// first move. Otherwise a crash or a failure part way left the record
// saying AwaitingValidation over a half-restored set, the next start
// offered that set for validation, and its acceptance deleted the backups
// still waiting in "previous".
TEST_F(InstallRecovery, ARefusedInstallInterruptedPartWayResumesTheRollback)
{
    installAwaitingValidation();
    int renames = 0;
    // The first rename is the record's own; the second and third restore
    // the common resources; the fourth moves the new gamma away.
    setInstallCheckpointHookForTesting([&renames](const InstallCheckpoint& checkpoint) {
        return !(checkpoint.kind == InstallStepKind::Rename && checkpoint.moment == InstallStepMoment::Before &&
                 ++renames == 4);
    });
    const ResourceInstallReport refused = completeInstallTransaction(collection.root(), false);
    setInstallCheckpointHookForTesting({});
    EXPECT_EQ(refused.status, ResourceInstallStatus::RollbackFailed);
    EXPECT_EQ(refused.path, collection.root() / "gamma");
    EXPECT_TRUE(stagingExists());
    EXPECT_EQ(recordedState(), ResourceInstallState::Switching);
    // Half restored: the old common resources beside the new alpha and gamma.
    EXPECT_NE(collection.live(), collection.before);
    EXPECT_NE(collection.live(), collection.after);

    const ResourceInstallReport resumed = recoverInstallTransaction(collection.root());
    EXPECT_FALSE(resumed.validationPending);
    EXPECT_TRUE(resumed.rolledBack);
    EXPECT_EQ(resumed.status, ResourceInstallStatus::Success);
    EXPECT_EQ(collection.live(), collection.before);
    EXPECT_FALSE(stagingExists());
}

TEST_F(InstallRecovery, ARollbackThatCannotGoOnRecordChangesNothing)
{
    installAwaitingValidation();
    setInstallCheckpointHookForTesting([](const InstallCheckpoint& checkpoint) {
        return checkpoint.kind != InstallStepKind::RecordWrite;
    });
    const ResourceInstallReport refused = completeInstallTransaction(collection.root(), false);
    setInstallCheckpointHookForTesting({});
    EXPECT_EQ(refused.status, ResourceInstallStatus::RecordUnavailable);
    EXPECT_EQ(refused.state, ResourceInstallState::AwaitingValidation);
    EXPECT_EQ(recordedState(), ResourceInstallState::AwaitingValidation);
    EXPECT_EQ(collection.live(), collection.after);
}

// A live pack that must go is moved into the staging folder first and
// deleted with it. Deleted in place, a removal that failed part way left a
// half pack under its live name, which every later start found as a
// damaged pack (or, for a new pack, validated as a partial one).
TEST_F(InstallRecovery, ARemovalFailingPartWayNeverLeavesAHalfPackLive)
{
    installAwaitingValidation();
    setFolderTreeRemovalHookForTesting([](std::string_view name) { return name != "gamma.txt"; });
    const ResourceInstallReport refused = completeInstallTransaction(collection.root(), false);
    setFolderTreeRemovalHookForTesting({});
    EXPECT_EQ(refused.status, ResourceInstallStatus::CleanupFailed);
    EXPECT_EQ(refused.path, collection.staging());
    EXPECT_EQ(collection.live(), collection.before);
    EXPECT_FALSE(fs::exists(collection.root() / "gamma"));

    const ResourceInstallReport resumed = recoverInstallTransaction(collection.root());
    EXPECT_EQ(resumed.status, ResourceInstallStatus::Success);
    EXPECT_TRUE(resumed.rolledBack);
    EXPECT_EQ(collection.live(), collection.before);
    EXPECT_FALSE(stagingExists());
}

// The staging folder's removal deletes the record last: a removal stopped
// part way keeps the transaction's record, and the next recovery finishes
// the clean-up the record asks for.
TEST_F(InstallRecovery, AStoppedCleanUpKeepsTheRecordUntilTheEnd)
{
    installAwaitingValidation();
    setFolderTreeRemovalHookForTesting([](std::string_view name) { return name != "old-only.txt"; });
    const ResourceInstallReport committed = completeInstallTransaction(collection.root(), true);
    setFolderTreeRemovalHookForTesting({});
    EXPECT_EQ(committed.status, ResourceInstallStatus::CleanupFailed);
    EXPECT_EQ(committed.state, ResourceInstallState::Committed);
    EXPECT_EQ(recordedState(), ResourceInstallState::Committed);

    EXPECT_EQ(recoverInstallTransaction(collection.root()).status, ResourceInstallStatus::NoTransaction);
    EXPECT_FALSE(stagingExists());
    EXPECT_EQ(collection.live(), collection.after);
}

// Backups without a record are not the leftovers of a download: they may be
// the only copy of the player's packs, so recovery keeps them and says so.
TEST_F(InstallRecovery, BackupsWithoutARecordAreKept)
{
    installAwaitingValidation();
    fs::remove(collection.staging() / "install.ini");
    const TestSupport::FolderContents workspace = TestSupport::contentsOf(collection.staging());
    const ResourceInstallReport found = recoverInstallTransaction(collection.root());
    EXPECT_EQ(found.status, ResourceInstallStatus::WorkspaceConflict);
    EXPECT_EQ(found.path, collection.staging());
    EXPECT_EQ(TestSupport::contentsOf(collection.staging()), workspace);
    EXPECT_EQ(collection.live(), collection.after);
}

// Durable steps and the transaction's own checkpoints in the order they
// happen, folders named by what they are.
class StepLog {
public:
    explicit StepLog(const InstallCollection& collection)
        : folders_{{"root", collection.root()},
                   {"previous", collection.staging() / "previous"},
                   {"prepared", collection.staging() / "prepared"},
                   {"discard", collection.staging() / "discard"}}
    {
        setDurableStepRecorderForTesting([this](const DurableStep& step) {
            if (step.kind == DurableStepKind::Rename)
                steps.push_back("rename to " + step.newName);
            else if (step.isFolder)
                steps.push_back("flush " + folderNamed(step.inode));
        });
        setInstallCheckpointHookForTesting([this](const InstallCheckpoint& checkpoint) {
            if (checkpoint.kind == InstallStepKind::Removal && checkpoint.moment == InstallStepMoment::Before)
                steps.push_back("remove " + checkpoint.path.filename().string());
            return true;
        });
    }
    std::size_t indexOf(const std::string& step) const
    {
        return static_cast<std::size_t>(std::find(steps.begin(), steps.end(), step) - steps.begin());
    }
    std::size_t lastIndexOf(const std::string& step) const
    {
        const auto found = std::find(steps.rbegin(), steps.rend(), step);
        return found == steps.rend() ? steps.size() : static_cast<std::size_t>(steps.rend() - found - 1);
    }

    std::vector<std::string> steps;

private:
    // Folders come and go during the install, so they are matched when flushed.
    std::string folderNamed(uint64_t inode) const
    {
        for (const auto& [name, path] : folders_) {
            struct stat info {};
            if (::lstat(path.c_str(), &info) == 0 && static_cast<uint64_t>(info.st_ino) == inode)
                return name;
        }
        return "other folder";
    }

    std::map<std::string, fs::path> folders_;
};

// Without these flushes a power cut can keep the record of a move but lose
// the move itself: the record says the new packs are live while the disk
// still has them in "prepared", or the staging removal deletes a backup
// whose return to the collection never reached the disk.
TEST_F(InstallRecovery, MovesReachStorageBeforeWhatReliesOnThem)
{
    const auto packages = collection.prepareStandardInstall();
    ASSERT_EQ(stageInstallTransaction(collection.root(), "alpha", packages).status, ResourceInstallStatus::Success);
    {
        const StepLog log(collection);
        ASSERT_TRUE(recoverInstallTransaction(collection.root()).validationPending);
        // The moves end with "common"; then the folders; then the record.
        const std::size_t lastMove = log.lastIndexOf("rename to common");
        const std::size_t record = log.lastIndexOf("rename to install.ini");
        ASSERT_LT(lastMove, log.steps.size());
        for (const char* folder : {"flush root", "flush previous", "flush prepared"}) {
            const std::size_t flush = log.lastIndexOf(folder);
            EXPECT_GT(flush, lastMove) << folder;
            EXPECT_LT(flush, record) << folder;
        }
        setDurableStepRecorderForTesting({});
        setInstallCheckpointHookForTesting({});
    }
    {
        const StepLog log(collection);
        ASSERT_TRUE(completeInstallTransaction(collection.root(), false).rolledBack);
        const std::size_t lastMove = log.lastIndexOf("rename to alpha");
        const std::size_t removal = log.indexOf("remove current");
        ASSERT_LT(removal, log.steps.size());
        for (const char* folder : {"flush root", "flush previous", "flush discard"}) {
            const std::size_t flush = log.lastIndexOf(folder);
            EXPECT_GT(flush, lastMove) << folder;
            EXPECT_LT(flush, removal) << folder;
        }
    }
}

}  // namespace
}  // namespace OnlineUpdate
