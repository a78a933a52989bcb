/*
 * Checks the folder helpers on real directory trees: telling a real directory from a link,
 * accepting only direct children, telling a missing path from a failing one, and adding up file
 * sizes. Links are the recurring edge case, since the directory and size checks must not follow
 * them while pathExists does. Each test builds its own temporary tree, so they do not depend on
 * one another.
 */
#include "resources/collection/ResourceFolders.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using TestSupport::TempDir;

TEST(ResourceFolders, RealAndDirectChildDirectories)
{
    TempDir temp;
    fs::create_directories(temp / "parent/child/grandchild");
    fs::create_directories(temp / "elsewhere");
    fs::create_directory_symlink(temp / "parent/child", temp / "parent/linked");
    fs::create_directory_symlink(temp / "elsewhere", temp / "parent/outside");
    temp.writeFile("parent/file", "x");

    EXPECT_TRUE(isRealDirectory(temp / "parent/child"));
    EXPECT_FALSE(isRealDirectory(temp / "parent/linked"));
    // Directory keys end in "/", which must not make the link count.
    EXPECT_FALSE(isRealDirectory((temp / "parent/linked").generic_string() + "/"));
    // Extra slashes at the end are harmless for a real directory; only the link above must stay
    // refused.
    EXPECT_TRUE(isRealDirectory((temp / "parent/child").generic_string() + "//"));
    EXPECT_FALSE(isRealDirectory(temp / "parent/file"));
    EXPECT_FALSE(isRealDirectory(temp / "missing"));

    // Starts with a wrong value, so the test notices if the output is not overwritten.
    fs::path canonical = "stale";
    // The "." and the final slash are resolved before the comparison, and the canonical path is
    // handed back.
    EXPECT_TRUE(isDirectChildDirectory(temp / "parent", temp / "parent/./child/", canonical));
    EXPECT_EQ(canonical, fs::canonical(temp / "parent/child"));

    const struct {
        const char* parent;
        const char* child;
    } refused[] = {
        {"parent", "parent/linked"},            // a link to a folder inside
        {"parent", "parent/outside"},           // a link to a folder elsewhere
        {"parent", "parent/linked/"},           // the same, spelled as a directory key
        {"parent", "parent/child/grandchild"},  // not directly inside
        {"parent", "parent/file"},
        {"parent", "parent/missing"},
        {"parent/linked", "parent/child/grandchild"},  // the parent is a link
        {"parent/child", "parent"},
    };
    for (const auto& r : refused) {
        // Refilled for each row, because a refusal must also clear the output. Otherwise a caller
        // could go on with the folder of an earlier call.
        canonical = "stale";
        EXPECT_FALSE(isDirectChildDirectory(temp / r.parent, temp / r.child, canonical)) << r.child;
        EXPECT_TRUE(canonical.empty()) << r.child;
    }
}

TEST(ResourceFolders, PathExistsTellsMissingFromFailing)
{
    TempDir temp;
    temp.writeFile("file", "x");
    fs::create_symlink(temp / "nothing", temp / "dangling");
    // Preset to a failure, so the first call has to clear it. An absent path is an ordinary "no"
    // and leaves no error behind.
    std::error_code error = std::make_error_code(std::errc::io_error);

    EXPECT_TRUE(pathExists(temp / "file", error));
    EXPECT_FALSE(error);
    EXPECT_FALSE(pathExists(temp / "missing", error));
    EXPECT_FALSE(error);
    EXPECT_FALSE(pathExists(temp / "dangling", error));  // links are followed
    EXPECT_FALSE(error);
    EXPECT_FALSE(pathExists(temp / "file/below", error));
}

TEST(ResourceFolders, ContentBytesCountRegularFilesOnly)
{
    TempDir temp;
    TempDir outside;
    temp.writeFile("tree/a.bin", std::string(100, 'a'));
    temp.writeFile("tree/sub/b.bin", std::string(23, 'b'));
    fs::create_directories(temp / "tree/empty");
    outside.writeFile("large.bin", std::string(100000, 'l'));
    // The link points to 100000 bytes outside the tree; following either link would show up in the
    // total.
    fs::create_symlink(outside / "large.bin", temp / "tree/link.bin");
    fs::create_directory_symlink(outside.path(), temp / "tree/linked-folder");

    // 100 + 23 bytes from the two regular files, one of them in a subfolder.
    EXPECT_EQ(directoryContentBytes(temp / "tree"), 123);
    EXPECT_EQ(directoryContentBytes(temp / "tree/empty"), 0);
    // -1 marks a folder that could not be measured, so it cannot be confused with the 0 of an
    // empty one. A regular file as the starting point counts as such a failure too.
    EXPECT_EQ(directoryContentBytes(temp / "missing"), -1);
    EXPECT_EQ(directoryContentBytes(temp / "tree/a.bin"), -1);
}

TEST(ResourceFolders, ContentBytesRefuseTreesOverTheEntryLimit)
{
    TempDir temp;
    const fs::path folder = temp / "many";
    fs::create_directories(folder / "sub");
    // The folder "sub" is one entry; files fill the tree up to the limit.
    for (uint64_t i = 1; i < kDirectoryContentEntryLimit; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "f%05u", static_cast<unsigned>(i));
        const int fd = ::open((folder / "sub" / name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
    }
    // The loop made one file fewer than the limit, and "sub" fills the last place, so the tree
    // holds exactly the limit. With one byte in each file, the size equals the number of files.
    EXPECT_EQ(directoryContentBytes(folder), static_cast<int64_t>(kDirectoryContentEntryLimit - 1));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next count. It is one entry too many, and the result is a refusal, not a partial sum.
    std::ofstream(folder / "one-more") << 'x';
    EXPECT_EQ(directoryContentBytes(folder), -1);
}

}  // namespace
