/*
 * Pins the size rules of whole-file reads and writes: 1 byte up to and including the limit is
 * accepted, while empty and larger content is refused. Reads accept only a regular file reached
 * without a link in its last step, and writes likewise refuse a link.
 */
#include "update/records/LimitedFileIo.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(LimitedFileIo, ReadsRefuseEmptyLargeLinkedAndFolderEntries)
{
    TestSupport::TempDir temp;
    temp.writeFile("exact.ini", std::string(16, 'a'));
    temp.writeFile("over.ini", std::string(17, 'a'));
    temp.writeFile("empty.ini", "");
    fs::create_directory(temp / "folder");
    fs::create_symlink(temp / "exact.ini", temp / "link.ini");
    // The pipe has no writer, so a plain blocking open for reading would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);

    std::string out;
    EXPECT_TRUE(OnlineUpdate::readWholeFileLimited(temp / "exact.ini", 16, out));
    EXPECT_EQ(out, std::string(16, 'a'));
    for (const char* name : {"over.ini", "empty.ini", "folder", "link.ini", "pipe", "missing.ini"}) {
        // Refilled each round, so every refusal has to clear the output itself.
        out = "stale";
        EXPECT_FALSE(OnlineUpdate::readWholeFileLimited(temp / name, 16, out)) << name;
        EXPECT_TRUE(out.empty()) << name;
    }
}

TEST(LimitedFileIo, WritesRefuseNothingAndMoreThanTheLimit)
{
    TestSupport::TempDir temp;
    // Both refusals, 0 bytes and 17 bytes against a limit of 16, must leave this content as it is.
    const fs::path file = temp.writeFile("version.ini", "old");
    EXPECT_FALSE(OnlineUpdate::writeWholeFileLimited(file, "", 16));
    EXPECT_FALSE(OnlineUpdate::writeWholeFileLimited(file, std::string(17, 'b'), 16));
    EXPECT_EQ(temp.readFile("version.ini"), "old");
    EXPECT_TRUE(OnlineUpdate::writeWholeFileLimited(file, std::string(16, 'b'), 16));
    EXPECT_EQ(temp.readFile("version.ini"), std::string(16, 'b'));

    // A link is never written through.
    temp.writeFile("outside.ini", "outside");
    fs::create_symlink(temp / "outside.ini", temp / "link.ini");
    EXPECT_FALSE(OnlineUpdate::writeWholeFileLimited(temp / "link.ini", "x", 16));
    EXPECT_EQ(temp.readFile("outside.ini"), "outside");
}

}  // namespace
