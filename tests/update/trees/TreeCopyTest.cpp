/*
 * Pins the copying of a folder tree into an existing destination: what is copied, what is refused,
 * and which path and error are reported. The fixture holds the source and destination below one
 * temporary folder and keeps the results of the last copy for the tests to read. A refusal by rule
 * leaves the error clear and names the entry in the way, while a failure of the system carries its
 * errno. A test hook makes the system's file copy fail on demand, to reach the fallback.
 */
#include "update/trees/FileContentCopy.h"
#include "update/trees/TreeCopy.h"

#include "FolderContents.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// failingPath and error are members, so they carry over from one copy to the next; tests set error
// to a wrong value first where they check that it gets cleared.
class TreeCopyTest : public ::testing::Test {
protected:
    // The hook is set through a free function and outlives the test object, so it has to be taken
    // out here or later tests would copy with it. This also runs when an ASSERT ends a test early.
    void TearDown() override { OnlineUpdate::setSystemFileCopyHookForTesting({}); }

    bool copy(bool overwrite)
    {
        return OnlineUpdate::copyDirectoryTree(temp / "source", temp / "destination", overwrite, failingPath, error);
    }

    TestSupport::TempDir temp;
    // Lies in the source when an entry there is refused, and in the destination when something
    // there is in the way.
    fs::path failingPath;
    std::error_code error;
};

TEST_F(TreeCopyTest, CopiesFoldersAndFilesAndKeepsWhatTheDestinationHeld)
{
    temp.writeFile("source/game_profile.ini", "[Game]\nId=a\n");
    temp.writeFile("source/map/one.map", std::string(200000, 'm'));
    fs::create_directories(temp / "source/empty/deeper");
    temp.writeFile("destination/only-here.txt", "kept");
    ASSERT_TRUE(copy(false)) << failingPath << ' ' << error;
    EXPECT_TRUE(fs::is_directory(temp / "destination/empty/deeper"));
    EXPECT_EQ(TestSupport::contentsOf(temp / "destination"),
              (TestSupport::FolderContents{{"game_profile.ini", "[Game]\nId=a\n"},
                                           {"map/one.map", std::string(200000, 'm')},
                                           {"only-here.txt", "kept"}}));

    // An empty source is a successful copy of nothing, even with overwrite off and a destination
    // that already holds files.
    fs::create_directories(temp / "empty-source");
    EXPECT_TRUE(OnlineUpdate::copyDirectoryTree(temp / "empty-source", temp / "destination", false, failingPath,
                                                error));
}

TEST_F(TreeCopyTest, ALinkASpecialFileOrAnOddNameStopsTheCopyThere)
{
    const struct {
        const char* label;
        std::string name;
        // Captureless lambdas convert to this pointer type. An ASSERT inside one leaves only the
        // lambda, not the test.
        void (*plant)(const fs::path& at);
    } cases[] = {
        {"a link to a file", "link.txt", [](const fs::path& at) { fs::create_symlink("/etc/hostname", at); }},
        {"a link to a folder", "dir", [](const fs::path& at) { fs::create_directory_symlink("/etc", at); }},
        {"a FIFO", "pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a device name", "con.txt", [](const fs::path& at) { std::ofstream(at) << "x"; }},
        {"a trailing blank", "a ", [](const fs::path& at) { std::ofstream(at) << "x"; }},
        {"a name the normaliser rewrites", "a\\b", [](const fs::path& at) { std::ofstream(at) << "x"; }},
    };
    for (const auto& c : cases) {
        fs::remove_all(temp / "source");
        fs::remove_all(temp / "destination");
        fs::create_directories(temp / "source/sub");
        fs::create_directories(temp / "destination");
        // Planted one level down, so the walk has to check entries inside subfolders and report
        // the full path, not just the name.
        c.plant(temp / "source/sub" / c.name);
        error = std::make_error_code(std::errc::io_error);
        EXPECT_FALSE(copy(false)) << c.label;
        EXPECT_EQ(failingPath, temp / "source/sub" / c.name) << c.label;
        EXPECT_FALSE(error) << c.label;
        // symlink_status looks at the entry itself; a plain exists would follow a copied link and
        // miss one whose target is absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "destination/sub" / c.name))) << c.label;
    }
}

TEST_F(TreeCopyTest, AnExistingDestinationIsReplacedOnlyWithOverwrite)
{
    temp.writeFile("source/a/file.txt", "new");
    temp.writeFile("destination/a/file.txt", "old");
    error = std::make_error_code(std::errc::io_error);
    EXPECT_FALSE(copy(false));
    // The source file is fine here, so the path reported is the one in the destination that blocks
    // the copy.
    EXPECT_EQ(failingPath, temp / "destination/a/file.txt");
    EXPECT_FALSE(error);
    EXPECT_EQ(temp.readFile("destination/a/file.txt"), "old");

    EXPECT_TRUE(copy(true)) << failingPath;
    EXPECT_EQ(temp.readFile("destination/a/file.txt"), "new");

    // Neither a folder nor a link nor a second name of a file is written over.
    fs::remove(temp / "destination/a/file.txt");
    fs::create_directory(temp / "destination/a/file.txt");
    EXPECT_FALSE(copy(true));
    EXPECT_EQ(failingPath, temp / "destination/a/file.txt");
    fs::remove(temp / "destination/a/file.txt");
    temp.writeFile("outside.txt", "outside");
    fs::create_symlink(temp / "outside.txt", temp / "destination/a/file.txt");
    EXPECT_FALSE(copy(true));
    fs::remove(temp / "destination/a/file.txt");
    // Both names now stand for one file, so writing over the one in the destination would change
    // outside.txt as well.
    fs::create_hard_link(temp / "outside.txt", temp / "destination/a/file.txt");
    EXPECT_FALSE(copy(true));
    EXPECT_FALSE(error);
    // Covers both cases above: a write through the symbolic link or through the second name would
    // have left "new" here.
    EXPECT_EQ(temp.readFile("outside.txt"), "outside");

    // A file where the source has a folder.
    fs::remove_all(temp / "destination/a");
    temp.writeFile("destination/a", "file");
    EXPECT_FALSE(copy(true));
    // The folder itself is reported, not the file below it, so the copy stopped before going in.
    EXPECT_EQ(failingPath, temp / "destination/a");
    EXPECT_FALSE(error);
}

TEST_F(TreeCopyTest, TheStreamCopyTakesOverWhereTheSystemCopyCannot)
{
    const std::string big(300000, 'q');
    temp.writeFile("source/big.bin", big);
    temp.writeFile("source/small.txt", "s");
    for (const int refusal : {EINVAL, ENOSYS, EOPNOTSUPP, EXDEV}) {
        // The copy runs without overwrite, so files left by the round before would make it fail.
        fs::remove_all(temp / "destination");
        fs::create_directories(temp / "destination");
        // Fails after a first part went over, so the fallback must start again.
        OnlineUpdate::setSystemFileCopyHookForTesting([refusal](std::uint64_t copied) {
            // The hook gets the bytes copied so far, and 0 lets the system copy go on. It passes
            // at 0 bytes and reports the refusal once a part is over.
            return copied > 0 ? refusal : 0;
        });
        EXPECT_TRUE(copy(false)) << refusal << ' ' << failingPath << ' ' << error;
        // A fallback that went on from a wrong place, or added to the first part, would give
        // big.bin another length or content than its 300000 bytes.
        EXPECT_EQ(TestSupport::contentsOf(temp / "destination"),
                  (TestSupport::FolderContents{{"big.bin", big}, {"small.txt", "s"}}))
            << refusal;
    }
    // These are real failures, not a missing ability of the system copy, so no fallback hides them
    // and the errno reaches the caller unchanged.
    for (const int failure : {EIO, ENOSPC}) {
        fs::remove_all(temp / "destination");
        fs::create_directories(temp / "destination");
        OnlineUpdate::setSystemFileCopyHookForTesting([failure](std::uint64_t) { return failure; });
        EXPECT_FALSE(copy(false));
        EXPECT_EQ(error.value(), failure);
        // Only the folder is checked, because either of the two files may be the first one copied.
        EXPECT_EQ(failingPath.parent_path(), temp / "destination");
    }
}

TEST_F(TreeCopyTest, RootsMustBeRealFolders)
{
    fs::create_directories(temp / "real");
    // The link leads to a real folder, yet the source root is refused because it is a link itself.
    fs::create_directory_symlink(temp / "real", temp / "source");
    fs::create_directories(temp / "destination");
    EXPECT_FALSE(copy(false));
    EXPECT_EQ(failingPath, temp / "source");
    fs::remove(temp / "source");
    fs::create_directories(temp / "source");
    // The copy does not make its destination root; a missing one is reported as the failing path.
    fs::remove_all(temp / "destination");
    EXPECT_FALSE(copy(false));
    EXPECT_EQ(failingPath, temp / "destination");
}

}  // namespace
