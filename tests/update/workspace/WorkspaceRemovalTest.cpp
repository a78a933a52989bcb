#include "update/workspace/UpdateWorkspacePaths.h"
#include "update/workspace/WorkspaceRemoval.h"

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
    fs::create_directory_symlink(temp / "outside", temp / "tree/a/into-outside");
    fs::create_directory_symlink(temp / "outside", temp / "link-to-folder");
    temp.writeFile("file", "f");

    EXPECT_FALSE(removeDirectoryTree(temp / "link-to-folder"));
    EXPECT_TRUE(fs::is_symlink(temp / "link-to-folder"));
    EXPECT_FALSE(removeDirectoryTree(temp / "file"));
    EXPECT_TRUE(fs::exists(temp / "file"));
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
    temp.writeFile(".vesk-update/downloads/cache.zip", "zip");
    EXPECT_TRUE(removeStagingArea(root));
    EXPECT_FALSE(fs::exists(stagingPath(root)));
    EXPECT_TRUE(fs::exists(temp / ".vesk-update/downloads/cache.zip"));

    fs::remove_all(temp / ".vesk-update/downloads");
    fs::create_directories(stagingPath(root));
    EXPECT_TRUE(removeStagingArea(root));
    EXPECT_FALSE(fs::exists(updateWorkspacePath(root)));
    // Nothing to remove is no failure.
    EXPECT_TRUE(removeStagingArea(root));
}

}  // namespace
}  // namespace OnlineUpdate
