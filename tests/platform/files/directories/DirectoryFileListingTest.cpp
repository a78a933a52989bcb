/*
 * Tests how the files of one virtual folder are gathered from several roots into a single list.
 * Each test writes files below the pack and its dependency, then compares the exact names and
 * their order. The lenient listing drops names already seen, while the strict collection fails on
 * names that differ only in case and can also enforce a limit.
 */
#include "UserDataRootFixture.h"

#include "platform/files/directories/DirectoryFileListing.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// "ini/save" is looked up in the active pack "Pack" first, then in the
// dependency "Dep".
class DirectoryFileListingTest : public UserDataRootFixture {
public:
    void SetUp() override
    {
        // The base fixture goes first, as the steps below build on what it prepares.
        UserDataRootFixture::SetUp();
        fs::create_directories(dir / "Pack/ini/save/sub");
        fs::create_directories(dir / "Dep/ini/save");
        File::setActivePackRoot(at("Pack"));
        File::setDependencyRoots({at("Dep")});
    }
    using Names = std::vector<std::string>;
};

TEST_F(DirectoryFileListingTest, ListsEachNameOnceFirstCandidateFirst)
{
    for (const char* file : {"Pack/ini/save/b.ini", "Pack/ini/save/c.ini", "Dep/ini/save/a.ini", "Dep/ini/save/c.ini"})
        dir.writeFile(file, file);
    // Case, backslashes and the trailing separator don't matter. Names are sorted within each
    // root, not overall, so "a.ini" from Dep comes last; "c.ini" is in both roots and appears
    // once.
    EXPECT_EQ(File::listDirectoryFiles("INI\\Save\\"), (Names{"b.ini", "c.ini", "a.ini"}));
    Names names;
    ASSERT_TRUE(collectDirectoryFileNames("ini/save", names));
    EXPECT_EQ(names, (Names{"b.ini", "c.ini", "a.ini"}));

    // A second spelling of a name: the listing keeps the first, a copy's
    // collection refuses, also across candidates.
    dir.writeFile("Pack/ini/save/B.ini", "upper");
    // Upper case sorts first, so "B.ini" is the spelling kept and "b.ini" is the one dropped, or
    // reported as colliding below.
    EXPECT_EQ(File::listDirectoryFiles("ini/save"), (Names{"B.ini", "c.ini", "a.ini"}));
    std::string colliding;
    EXPECT_FALSE(collectDirectoryFileNames("ini/save", names, &colliding));
    EXPECT_EQ(colliding, "b.ini");
    EXPECT_TRUE(names.empty());
    fs::remove(dir / "Pack/ini/save/B.ini");
    dir.writeFile("Dep/ini/save/C.ini", "upper");
    EXPECT_FALSE(collectDirectoryFileNames("ini/save", names, &colliding));
    EXPECT_EQ(colliding, "C.ini");

    EXPECT_TRUE(File::listDirectoryFiles("ini/../save").empty());
    EXPECT_FALSE(collectDirectoryFileNames("ini/../save", names));
}

TEST_F(DirectoryFileListingTest, CountsEveryEntryAgainstTheLimit)
{
    for (const char* file : {"Pack/ini/save/b.ini", "Pack/ini/save/c.ini", "Dep/ini/save/a.ini"})
        dir.writeFile(file, "x");
    Names names;
    bool limitReached = true;
    // Pack holds three entries (one of them the folder "sub"), Dep one more name.
    ASSERT_TRUE(collectDirectoryFileNames("ini/save", names, nullptr, 3, &limitReached));
    // The two folders hold four entries together and still pass a limit of 3, so entries are not
    // summed over the roots.
    EXPECT_FALSE(limitReached);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_FALSE(collectDirectoryFileNames("ini/save", names, nullptr, 2, &limitReached));
    EXPECT_TRUE(limitReached);
    EXPECT_TRUE(names.empty());
    dir.writeFile("Dep/ini/save/d.ini", "x");
    // Neither folder now holds more than three entries, but together they give four names, which
    // is over the limit too.
    EXPECT_FALSE(collectDirectoryFileNames("ini/save", names, nullptr, 3, &limitReached));
    EXPECT_TRUE(limitReached);

    // A limit of 0 means no limit here.
    EXPECT_EQ(listFilesAtPath(at("Pack/ini/save"), 0), (Names{"b.ini", "c.ini"}));
    EXPECT_TRUE(listFilesAtPath(at("Pack/ini/save/b.ini"), 0).empty());
    EXPECT_EQ(capturedLog([&] { EXPECT_TRUE(listFilesAtPath(at("missing"), 0).empty()); }), "");
}

TEST_F(DirectoryFileListingTest, EditorRunCandidatesListOnlyPlainFiles)
{
    ASSERT_TRUE(File::installEditorRunLayout(request));
    fs::create_directories(dir / "session/overlay/ini/save");
    dir.writeFile("session/overlay/ini/save/o.ini", "overlay");
    dir.writeFile("outside.ini", "x");
    fs::create_symlink(dir / "outside.ini", dir / "session/overlay/ini/save/link.ini");
    // The second name raises the link count of the inode to 2, so the entry is no plain file
    // although it looks like one.
    fs::create_hard_link(dir / "outside.ini", dir / "session/overlay/ini/save/hard.ini");
    ASSERT_EQ(::mkfifo(at("session/overlay/ini/save/pipe.ini").c_str(), 0600), 0);
    dir.writeFile("Pack/ini/save/p.ini", "pack");
    // The overlay comes before the pack. The symbolic link, the hard link and the pipe are left
    // out without failing the listing.
    EXPECT_EQ(File::listDirectoryFiles("ini/save"), (Names{"o.ini", "p.ini"}));
}

}  // namespace
