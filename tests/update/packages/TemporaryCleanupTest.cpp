/*
 * Runs one failed install result through four cleanup calls and checks that cleanup only adds
 * whether something stayed behind, while the original failure is kept. The calls share one target
 * folder, so their order matters: the folder is left alone, then partly blocked, then removed,
 * then replaced by a link.
 */
#include "update/packages/TemporaryCleanup.h"

#include "platform/files/directories/FolderTreeRemoval.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(TemporaryCleanup, RemovesTheFolderAndReportsWhatStayed)
{
    TestSupport::TempDir temp;
    OnlineUpdate::PackageInstallResult failed;
    failed.status = OnlineUpdate::PackageStatus::WriteFailure;
    failed.entryName = "a/b.txt";
    failed.error = std::error_code(28, std::generic_category());

    temp.writeFile("target/a/b.txt", "b");
    OnlineUpdate::PackageInstallResult kept = OnlineUpdate::finishWithTemporaryCleanup(failed, temp / "target", false);
    EXPECT_FALSE(kept.cleanupIncomplete);
    EXPECT_EQ(kept.entryName, "a/b.txt");
    EXPECT_TRUE(fs::exists(temp / "target/a/b.txt")) << "without the flag nothing is removed";

    // The hook returns false for b.txt, which keeps that file and so its parent folders. It is
    // reset right after the call so that the next cleanup can remove the same folder.
    setFolderTreeRemovalHookForTesting([](std::string_view name) { return name != "b.txt"; });
    OnlineUpdate::PackageInstallResult stuck = OnlineUpdate::finishWithTemporaryCleanup(failed, temp / "target", true);
    setFolderTreeRemovalHookForTesting({});
    EXPECT_TRUE(stuck.cleanupIncomplete);
    EXPECT_EQ(stuck.status, OnlineUpdate::PackageStatus::WriteFailure);
    EXPECT_EQ(stuck.error.value(), 28);

    OnlineUpdate::PackageInstallResult clean = OnlineUpdate::finishWithTemporaryCleanup(failed, temp / "target", true);
    EXPECT_FALSE(clean.cleanupIncomplete);
    EXPECT_FALSE(fs::exists(temp / "target"));
    EXPECT_EQ(clean.status, OnlineUpdate::PackageStatus::WriteFailure);

    // A link in the folder's place is not followed, and it stays: incomplete.
    fs::create_directories(temp / "elsewhere");
    // The name is free only because the previous call removed the folder; otherwise creating the
    // link would throw.
    fs::create_directory_symlink(temp / "elsewhere", temp / "target");
    EXPECT_TRUE(OnlineUpdate::finishWithTemporaryCleanup(failed, temp / "target", true).cleanupIncomplete);
    EXPECT_TRUE(fs::exists(temp / "elsewhere"));
}

}  // namespace
