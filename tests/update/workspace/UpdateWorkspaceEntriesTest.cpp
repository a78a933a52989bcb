/*
 * Pins the layout of the update workspace and the small checks made on its entries. The path
 * functions only join segments, while the checks look at the disk and tell a real folder or file
 * from a link to one. Only canonicalDirectory resolves links, since its result is the real path.
 */
#include "update/workspace/UpdateWorkspacePaths.h"
#include "update/workspace/WorkspaceEntries.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace OnlineUpdate {
namespace {

namespace fs = std::filesystem;

TEST(UpdateWorkspacePaths, SegmentsAppendedToTheCollectionRoot)
{
    // None of these folders has to exist, as the results are plain joins. The package number is
    // written without padding: 10 gives package-10.
    const fs::path root = "/data/packs";
    EXPECT_EQ(updateWorkspacePath(root), fs::path("/data/packs/.vesk-update"));
    EXPECT_EQ(stagingPath(root), fs::path("/data/packs/.vesk-update/current"));
    EXPECT_EQ(installTransactionPath(root), fs::path("/data/packs/.vesk-update/current/install.ini"));
    const fs::path staging = "/s";
    EXPECT_EQ(preparedPackagePath(staging, 10), fs::path("/s/prepared/package-10"));
    EXPECT_EQ(preparedPackagePath(staging, 0), fs::path("/s/prepared/package-0"));
    EXPECT_EQ(previousPackagePath(staging, 511), fs::path("/s/previous/package-511"));
}

TEST(UpdateWorkspaceEntries, AStagingFolderMustBeARealDirectory)
{
    TestSupport::TempDir temp;
    const fs::path root = temp.path();
    EXPECT_FALSE(hasStagingDirectory(root));
    fs::create_directories(updateWorkspacePath(root));
    fs::create_directories(temp / "elsewhere");
    // The workspace folder is real and only its last step is a link, so the refusal comes from the
    // staging entry alone.
    fs::create_directory_symlink(temp / "elsewhere", stagingPath(root));
    EXPECT_FALSE(hasStagingDirectory(root));
    EXPECT_FALSE(isDirectoryNoFollow(stagingPath(root)));

    // Removes the link, not the folder it leads to, and so frees the name for a real folder.
    fs::remove(stagingPath(root));
    fs::create_directory(stagingPath(root));
    EXPECT_TRUE(hasStagingDirectory(root));
    // A linked collection root is no real directory either.
    fs::create_directory_symlink(root, temp / "linked-root");
    // The staging folder can be reached through this link, so only a check of the root itself can
    // give false.
    EXPECT_FALSE(hasStagingDirectory(temp / "linked-root"));
}

TEST(UpdateWorkspaceEntries, EntryExistenceTellsMissingFromUnreadable)
{
    TestSupport::TempDir temp;
    temp.writeFile("file", "x");
    fs::create_symlink(temp / "nowhere", temp / "dangling");
    // The two flags are read together: false with ok set means surely absent, false with ok clear
    // means it could not be told. A dangling link counts as existing, because the entry is there
    // even though its target is not.
    const struct {
        const char* name;
        bool exists;
        bool ok;
    } cases[] = {
        {"missing", false, true},
        {"file/below", false, false},  // a path through a file
        {"dangling", true, true},
        {"file", true, true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so a call that leaves ok unset fails the
        // case.
        bool ok = !c.ok;
        EXPECT_EQ(pathEntryExists(temp / c.name, ok), c.exists) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
    }
    EXPECT_TRUE(isRegularFileNoFollow(temp / "file"));
    fs::create_symlink(temp / "file", temp / "file-link");
    EXPECT_FALSE(isRegularFileNoFollow(temp / "file-link"));
    EXPECT_FALSE(isDirectoryNoFollow(temp / "file"));
}

TEST(UpdateWorkspaceEntries, CanonicalDirectoryResolvesLinksAndRefusesFiles)
{
    TestSupport::TempDir temp;
    fs::create_directories(temp / "real/inner");
    fs::create_directory_symlink(temp / "real", temp / "link");
    temp.writeFile("file", "x");

    fs::path out = "stale";
    // The link is resolved before the "..": link/inner becomes real/inner, and its parent is real.
    // Dropping "inner/.." from the text alone would leave the link in the path.
    EXPECT_TRUE(canonicalDirectory(temp / "link/inner/..", out));
    EXPECT_EQ(out, temp / "real");
    // out still holds the folder found above, so the next check shows that a refusal clears it.
    EXPECT_FALSE(canonicalDirectory(temp / "file", out));
    EXPECT_TRUE(out.empty());
    out = "stale";
    EXPECT_FALSE(canonicalDirectory("", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(canonicalDirectory(temp / "missing", out));
}

}  // namespace
}  // namespace OnlineUpdate
