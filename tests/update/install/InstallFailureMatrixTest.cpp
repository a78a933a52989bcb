#include "update/install/InstallCheckpoints.h"
#include "update/install/InstallRecordFile.h"
#include "update/install/InstallTransaction.h"

#include "InstallCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A rename the file system refuses (a full disk, a folder taken away, a
// permission changed under the program) at any point of an install: the
// install must end with the packs the player had, and a refusal while
// those are being restored must keep the staging folder so that the next
// start restores them.

namespace OnlineUpdate {
namespace {

namespace fs = std::filesystem;

class InstallFailureMatrix : public testing::Test {
protected:
    ~InstallFailureMatrix() override { setInstallCheckpointHookForTesting({}); }

    // Refuses the `refuseAt`-th rename from now on (counting from 1) and
    // remembers what it refused.
    void refuseRename(int refuseAt)
    {
        renames_ = 0;
        refused_.clear();
        setInstallCheckpointHookForTesting([this, refuseAt](const InstallCheckpoint& checkpoint) {
            if (checkpoint.kind != InstallStepKind::Rename || checkpoint.moment != InstallStepMoment::Before ||
                ++renames_ != refuseAt)
                return true;
            refused_ = checkpoint.path;
            return false;
        });
    }
    bool refusedOne() const { return !refused_.empty(); }

    int renames_ = 0;
    fs::path refused_;
};

TEST_F(InstallFailureMatrix, ARefusedRenameEndsWithThePacksBeforeTheInstall)
{
    for (int refuseAt = 1;; ++refuseAt) {
        ASSERT_LT(refuseAt, 100);
        InstallCollection collection;
        const auto packages = collection.prepareStandardInstall();
        refuseRename(refuseAt);
        // As the resource manager drives it: an accepted install whose
        // commit fails is completed once more as refused.
        const ResourceInstallReport staged = stageInstallTransaction(collection.root(), "alpha", packages);
        ResourceInstallReport outcome = staged;
        if (staged.status == ResourceInstallStatus::Success)
            outcome = recoverInstallTransaction(collection.root());
        if (outcome.validationPending) {
            outcome = completeInstallTransaction(collection.root(), true);
            if (outcome.status != ResourceInstallStatus::Success)
                outcome = completeInstallTransaction(collection.root(), false);
        }
        setInstallCheckpointHookForTesting({});
        if (!refusedOne()) {
            EXPECT_EQ(collection.live(), collection.after);
            EXPECT_GT(refuseAt, 8);
            break;
        }
        const std::string row = "rename " + std::to_string(refuseAt) + " of " + refused_.string();
        EXPECT_EQ(collection.live(), collection.before) << row;
        // A refused record write before anything moved leaves the transaction
        // on record to be tried again; every later refusal rolls back.
        if (outcome.status == ResourceInstallStatus::RecordUnavailable)
            EXPECT_EQ(refused_.filename(), "install.ini.tmp") << row;
        else
            EXPECT_TRUE(outcome.rolledBack && !fs::exists(collection.staging())) << row;
    }
}

TEST_F(InstallFailureMatrix, ARefusedRollbackRenameStopsAndTheNextRecoveryRestores)
{
    for (int refuseAt = 1;; ++refuseAt) {
        ASSERT_LT(refuseAt, 100);
        InstallCollection collection;
        const auto packages = collection.prepareStandardInstall();
        ASSERT_EQ(stageInstallTransaction(collection.root(), "alpha", packages).status, ResourceInstallStatus::Success);
        ASSERT_TRUE(recoverInstallTransaction(collection.root()).validationPending);

        refuseRename(refuseAt);
        const ResourceInstallReport refused = completeInstallTransaction(collection.root(), false);
        setInstallCheckpointHookForTesting({});
        if (!refusedOne()) {
            EXPECT_TRUE(refused.rolledBack);
            EXPECT_EQ(collection.live(), collection.before);
            EXPECT_GT(refuseAt, 4);
            break;
        }
        const std::string row = "rename " + std::to_string(refuseAt) + " of " + refused_.string();
        if (refuseAt == 1) {
            // The record's own rename, before anything moved back.
            EXPECT_EQ(refused.status, ResourceInstallStatus::RecordUnavailable) << row;
            EXPECT_EQ(collection.live(), collection.after) << row;
            continue;
        }
        EXPECT_EQ(refused.status, ResourceInstallStatus::RollbackFailed) << row;
        // The path is the live folder concerned, whichever entry was moving.
        const bool ofALiveFolder = refused.path.parent_path() == collection.root() &&
                                   (refused_ == refused.path ||
                                    refused_.parent_path() == collection.staging() / "previous");
        EXPECT_TRUE(ofALiveFolder) << row << " reported " << refused.path;
        EXPECT_TRUE(fs::exists(collection.staging() / "install.ini")) << row;

        const ResourceInstallReport restored = recoverInstallTransaction(collection.root());
        EXPECT_EQ(restored.status, ResourceInstallStatus::Success) << row;
        EXPECT_TRUE(restored.rolledBack) << row;
        EXPECT_EQ(collection.live(), collection.before) << row;
        EXPECT_FALSE(fs::exists(collection.staging())) << row;
    }
}

}  // namespace
}  // namespace OnlineUpdate
