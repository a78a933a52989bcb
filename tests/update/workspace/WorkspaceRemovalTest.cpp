/*
 * Pins how the staging area and folder trees are removed: links are not followed, a missing tree
 * counts as removed, and the workspace folder goes only once it is empty. Removal can stop part
 * way, so the order matters too: the transaction's record is the last thing to leave the staging
 * folder. A hook that fails on a chosen name makes such a stop happen in the last test.
 */
#include "update/workspace/UpdateWorkspacePaths.h"
#include "update/workspace/WorkspaceRemoval.h"

#include "platform/files/directories/FolderTreeRemoval.h"

#include "FolderContents.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace OnlineUpdate {
namespace {

namespace fs = std::filesystem;

TEST(WorkspaceRemoval, RemovesRealTreesOnlyAndNeverFollowsALink)
{
    TestSupport::TempDir temp;
    temp.writeFile("outside/keep.txt", "keep");
    temp.writeFile("tree/a/b.txt", "b");
    // Removing the tree must take away this link but not what it leads to; keep.txt is checked at
    // the end.
    fs::create_directory_symlink(temp / "outside", temp / "tree/a/into-outside");
    fs::create_directory_symlink(temp / "outside", temp / "link-to-folder");
    temp.writeFile("file", "f");

    EXPECT_FALSE(removeDirectoryTree(temp / "link-to-folder"));
    EXPECT_TRUE(fs::is_symlink(temp / "link-to-folder"));
    EXPECT_FALSE(removeDirectoryTree(temp / "file"));
    EXPECT_TRUE(fs::exists(temp / "file"));
    // A missing tree is a success, since the wanted state is reached. A path through a file is a
    // failure, as in the next line.
    EXPECT_TRUE(removeDirectoryTree(temp / "missing"));
    EXPECT_FALSE(removeDirectoryTree(temp / "file/below"));

    EXPECT_TRUE(removeDirectoryTree(temp / "tree"));
    EXPECT_FALSE(fs::exists(temp / "tree"));
    EXPECT_EQ(TestSupport::contentsOf(temp / "outside"), (TestSupport::FolderContents{{"keep.txt", "keep"}}));
}

TEST(WorkspaceRemoval, TheWorkspaceGoesOnlyWhenNothingElseIsInIt)
{
    TestSupport::TempDir temp;
    const fs::path root = temp.path();
    temp.writeFile(".vesk-update/current/prepared/package-0/game_profile.ini", "x");
    // Lies beside the staging folder, so the workspace folder must stay while the staging folder
    // goes.
    temp.writeFile(".vesk-update/downloads/cache.zip", "zip");
    EXPECT_TRUE(removeStagingArea(root));
    EXPECT_FALSE(fs::exists(stagingPath(root)));
    EXPECT_TRUE(fs::exists(temp / ".vesk-update/downloads/cache.zip"));

    // With the downloads gone, staging is the only entry left, and removing it takes the empty
    // workspace folder along.
    fs::remove_all(temp / ".vesk-update/downloads");
    fs::create_directories(stagingPath(root));
    EXPECT_TRUE(removeStagingArea(root));
    EXPECT_FALSE(fs::exists(updateWorkspacePath(root)));
    // Nothing to remove is no failure.
    EXPECT_TRUE(removeStagingArea(root));
}

// A staging removal stopped part way must still hold the transaction's
// record, or the next start takes what is left for an abandoned download.
TEST(WorkspaceRemoval, TheStagingRecordIsRemovedLast)
{
    TestSupport::TempDir temp;
    const fs::path root = temp.path();
    temp.writeFile(".vesk-update/current/install.ini", "record");
    temp.writeFile(".vesk-update/current/previous/package-0/keep.txt", "backup");
    // Its name sorts after install.ini, so a removal in name order would reach the record before
    // this file.
    temp.writeFile(".vesk-update/current/zzz-after-the-record.txt", "later in the listing");
    // Returning false for keep.txt makes its removal fail, which stops the work inside the
    // previous package.
    setFolderTreeRemovalHookForTesting([](std::string_view name) { return name != "keep.txt"; });
    EXPECT_FALSE(removeStagingArea(root));
    // Cleared at once, because the hook is shared and the second removal below has to succeed.
    setFolderTreeRemovalHookForTesting({});
    EXPECT_EQ(temp.readFile(".vesk-update/current/install.ini"), "record");

    // A later call finishes the stopped removal, record included.
    EXPECT_TRUE(removeStagingArea(root));
    EXPECT_FALSE(fs::exists(updateWorkspacePath(root)));
}

}  // namespace
}  // namespace OnlineUpdate
