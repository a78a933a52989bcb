/*
 * Pins how a chain of folders is made below a base: missing ones are created, real ones are kept,
 * and a link, a file or a ".." stops the chain. The return value and the error code are read
 * together, because a refused kind gives false with no error set.
 */
#include "update/trees/DirectoryChain.h"

#include "FolderContents.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

namespace fs = std::filesystem;

TEST(DirectoryChain, MakesWhatIsMissingAndKeepsRealFolders)
{
    TestSupport::TempDir temp;
    fs::create_directories(temp / "base/a");
    // Starts with an error set, so the check after the call shows that success clears it.
    std::error_code error = std::make_error_code(std::errc::io_error);
    EXPECT_TRUE(OnlineUpdate::createDirectoryChain(temp / "base", "a/b/c", error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(fs::is_directory(temp / "base/a/b/c"));
    // All there already: true, nothing made.
    EXPECT_TRUE(OnlineUpdate::createDirectoryChain(temp / "base", "a/b/c", error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(OnlineUpdate::createDirectoryChain(temp / "base", "", error));
    // Following the ".." would have made base/x; the text is refused with EINVAL instead.
    EXPECT_FALSE(OnlineUpdate::createDirectoryChain(temp / "base", "a/../x", error));
    EXPECT_EQ(error.value(), EINVAL);
    EXPECT_FALSE(fs::exists(temp / "base/x"));
}

TEST(DirectoryChain, ALinkOrAFileInTheWayStopsTheChain)
{
    TestSupport::TempDir temp;
    fs::create_directories(temp / "base");
    fs::create_directories(temp / "outside");
    fs::create_directory_symlink(temp / "outside", temp / "base/linked");
    temp.writeFile("base/file", "f");
    fs::create_symlink(temp / "nowhere", temp / "base/dangling");
    // "file" and "dangling" have nothing below them: the last segment must be a real folder too,
    // not just something that exists.
    for (const char* relative : {"linked/below", "file/below", "file", "dangling", "dangling/below"}) {
        std::error_code error = std::make_error_code(std::errc::io_error);
        EXPECT_FALSE(OnlineUpdate::createDirectoryChain(temp / "base", relative, error)) << relative;
        EXPECT_FALSE(error) << relative << ": a refused kind carries no error";
    }
    // These are the targets of the two links. One still empty and the other still missing show
    // that no folder was made through a link.
    EXPECT_TRUE(fs::is_empty(temp / "outside"));
    EXPECT_FALSE(fs::exists(temp / "nowhere"));
    EXPECT_EQ(TestSupport::contentsOf(temp / "base"), (TestSupport::FolderContents{{"file", "f"}}));
}

}  // namespace
