/*
 * Checks that deleting a folder tree takes links and hard links away as entries and leaves what
 * they lead to in place. Each test plants entries in the fixture's folder, runs the removal by
 * full path and by descriptor plus leaf name, then looks at what is left on disk. The hook that
 * can refuse an entry by name is state shared between tests, so it is cleared when the fixture
 * goes.
 */
#include "files/AnchorFixture.h"

#include "platform/files/directories/FolderTreeRemoval.h"

#include <string>

namespace {

class FolderTreeRemovalTest : public AnchorFixture {
protected:
    // Clearing in the destructor also covers a test that ended early, so its refusal cannot leak
    // into the next one.
    ~FolderTreeRemovalTest() override { setFolderTreeRemovalHookForTesting({}); }

    // A folder holding every kind of entry, with links and a hard link that
    // lead to files and a folder outside it.
    void plantTree()
    {
        makeFile("outside/keep.txt", "keep");
        makeFile("outside/shared.txt", "shared");
        makeFile("tree/a.txt");
        makeFile("tree/sub/deeper/b.txt");
        makeLink(at("outside"), "tree/folder-link");
        makeLink(at("outside/keep.txt"), "tree/sub/file-link");
        makeLink("missing-target", "tree/dangling");
        makeHardLink("outside/shared.txt", "tree/sub/hard");
        makeFifo("tree/pipe");
    }
    void expectOutsideUntouched() const
    {
        EXPECT_EQ(content("outside/keep.txt"), "keep");
        EXPECT_EQ(content("outside/shared.txt"), "shared");
    }
};

TEST_F(FolderTreeRemovalTest, RemovesEveryEntryButNeverWhatALinkPointsTo)
{
    plantTree();
    EXPECT_TRUE(removeFolderTree(at("tree")));
    EXPECT_FALSE(exists("tree"));
    expectOutsideUntouched();

    // The first call took the tree away, so it is planted again for the descriptor form.
    plantTree();
    EXPECT_TRUE(removeFolderTreeAt(anchor, "tree", [] { return true; }));
    EXPECT_FALSE(exists("tree"));
    expectOutsideUntouched();
}

TEST_F(FolderTreeRemovalTest, RefusesALinkOrAFileInTheFolderPlace)
{
    makeFile("outside/keep.txt", "keep");
    makeFile("outside/shared.txt", "shared");
    makeLink(at("outside"), "link");
    makeFile("plain.txt");
    for (const std::string leaf : {"link", "plain.txt", "missing"}) {
        EXPECT_FALSE(removeFolderTree(at(leaf))) << leaf;
        EXPECT_FALSE(removeFolderTreeAt(anchor, leaf, [] { return true; })) << leaf;
    }
    EXPECT_TRUE(exists("link"));
    EXPECT_TRUE(exists("plain.txt"));
    expectOutsideUntouched();
    // A link higher up in the path is not followed to a folder elsewhere.
    makeFolder("outside/inner");
    EXPECT_FALSE(removeFolderTree(at("link") + "/inner"));
    EXPECT_TRUE(exists("outside/inner"));
}

TEST_F(FolderTreeRemovalTest, StopsAtTheFirstEntryThatCannotGo)
{
    plantTree();
    // The hook refuses the folder deeper but not its content, so b.txt is gone while deeper stays:
    // children go before their parent.
    setFolderTreeRemovalHookForTesting([](std::string_view name) { return name != "deeper"; });
    EXPECT_FALSE(removeFolderTree(at("tree")));
    EXPECT_TRUE(exists("tree/sub/deeper"));
    EXPECT_FALSE(exists("tree/sub/deeper/b.txt"));  // removed before the failure
    expectOutsideUntouched();

    setFolderTreeRemovalHookForTesting({});
    int checks = 0;
    // The callback answers true for calls 1 and 2 and false from the third on, which abandons the
    // removal with the tree folder still there.
    EXPECT_FALSE(removeFolderTreeAt(anchor, "tree", [&checks] { return ++checks < 3; }));
    EXPECT_TRUE(exists("tree"));
    // A tree left half removed can still be removed later, and a trailing separator is accepted.
    EXPECT_TRUE(removeFolderTree(at("tree") + "/"));
    EXPECT_FALSE(exists("tree"));
}

}  // namespace
