/*
 * Tests that a folder path is created with its missing parents, or refused without damage when
 * something is in the way. Success must be silent, while an obstacle must be named on stderr. The
 * tests run through lists of relative paths in one shared folder, so later paths meet what earlier
 * ones made.
 */
#include "files/AnchorFixture.h"

#include "platform/files/directories/DirectoryCreation.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using DirectoryCreationTest = AnchorFixture;

TEST_F(DirectoryCreationTest, CreatesMissingFoldersAndAcceptsExistingOnes)
{
    makeFolder("existing");
    makeLink("existing", "linkToFolder");
    // "new/a/b" comes twice: the first call creates it, the second finds it there. A link to a
    // folder counts as a folder, also as a parent.
    for (const char* relative : {"existing", "existing/", "new/a/b", "new/a/b", "linkToFolder", "linkToFolder/sub"}) {
        CaptureStderr();
        EXPECT_TRUE(ensureDirectory(at(relative))) << relative;
        EXPECT_EQ(GetCapturedStderr(), "") << relative;
        EXPECT_TRUE(std::filesystem::is_directory(dir / relative)) << relative;
    }
}

TEST_F(DirectoryCreationTest, NeverRemovesWhatStandsInTheWay)
{
    // Regression: a file or link where a folder is needed used to be deleted
    // to make room; it may be the player's data, so creation fails instead.
    makeFile("file", "player data");
    makeLink("nowhere", "dangling");
    makeFile("target", "linked data");
    makeLink("target", "linkToFile");
    for (const char* relative : {"file", "file/sub", "dangling", "dangling/sub", "linkToFile"}) {
        CaptureStderr();
        EXPECT_FALSE(ensureDirectory(at(relative))) << relative;
        // The message names the full path asked for, even when a parent such as "file" is the
        // obstacle.
        EXPECT_NE(GetCapturedStderr().find("Can not create directory " + at(relative) + "\n"), std::string::npos)
            << relative;
    }
    EXPECT_EQ(content("file"), "player data");
    EXPECT_EQ(content("target"), "linked data");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "linkToFile"));
    EXPECT_FALSE(exists("nowhere"));
}

TEST_F(DirectoryCreationTest, RefusesUnusableNames)
{
    EXPECT_FALSE(ensureDirectory(""));
    // The byte 0xff never occurs in valid UTF-8.
    EXPECT_FALSE(ensureDirectory(at("bad\xff")));
    // The explicit length keeps the null in the name. Cut there, the path would end in "x", which
    // the next line shows was not created.
    EXPECT_FALSE(ensureDirectory(at("x") + std::string("\0y", 2)));
    EXPECT_FALSE(exists("x"));
}

}  // namespace
