/*
 * Tests the listing of an open folder, the check that a tree holds plain files and folders only,
 * and the collector that is fed one entry at a time. The first two work on descriptors, which the
 * tests get from the anchor or from openChildDirectory(). The collector takes a folder path and
 * keeps its count, names and overflow flag between calls.
 */
#include "files/AnchorFixture.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/directories/DirectoryListing.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using DirectoryListingTest = AnchorFixture;

TEST_F(DirectoryListingTest, ListsSortedNamesWithoutDots)
{
    for (const char* name : {"b", "a", "C", "z.txt"})
        makeFile(name);
    makeFolder("sub");
    makeLink("a", "link");
    bool ok = false;
    bool overflow = true;
    // Sorting is by byte value, so "C" comes before "a". Links are listed by name like other
    // entries.
    EXPECT_EQ(listDirectoryEntries(anchor, &ok, 0, &overflow), (Names{"C", "a", "b", "link", "sub", "z.txt"}));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(overflow);

    // The anchor stays open and can be listed again.
    EXPECT_EQ(listDirectoryEntries(anchor).size(), 6u);
    EXPECT_EQ(queryStatusAt(anchor, "a").kind, PathKind::RegularFile);

    int empty = -1;
    ASSERT_TRUE(openChildDirectory(anchor, "sub", false, empty));
    EXPECT_TRUE(listDirectoryEntries(empty, &ok).empty());
    EXPECT_TRUE(ok);
    closeSlot(empty);
    EXPECT_TRUE(listDirectoryEntries(-1, &ok).empty());
    // Both calls return an empty list; only this flag tells an empty folder from a failed listing.
    EXPECT_FALSE(ok);
}

TEST_F(DirectoryListingTest, LimitReportsOverflowExactly)
{
    const Names all = {"a", "b", "c", "d", "e"};
    for (const std::string& name : all)
        makeFile(name);
    struct Case {
        uint64_t limit;
        size_t count;
        bool overflow;
    };
    // With five files, a limit of 4 returns four names and reports overflow, while 5 is met
    // exactly and does not. 0 means no limit.
    const Case cases[] = {{2, 2, true}, {4, 4, true}, {5, 5, false}, {6, 5, false}, {0, 5, false}, {1, 1, true}};
    for (const Case& c : cases) {
        bool ok = false;
        // Starts as the opposite of the expected value, so the call has to set it.
        bool overflow = !c.overflow;
        const Names names = listDirectoryEntries(anchor, &ok, c.limit, &overflow);
        EXPECT_TRUE(ok) << c.limit;
        EXPECT_EQ(overflow, c.overflow) << c.limit;
        ASSERT_EQ(names.size(), c.count) << c.limit;
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        // Which names survive a limit is left open, as folders are read in no fixed order; they
        // only have to be real entries.
        EXPECT_TRUE(std::includes(all.begin(), all.end(), names.begin(), names.end()));
    }
}

TEST_F(DirectoryListingTest, PlainTreeHoldsOnlyFilesAndFolders)
{
    makeFile("tree/a.txt");
    makeFile("tree/sub/b.txt");
    makeFolder("tree/sub/empty");
    makeFolder("outside");

    struct Case {
        const char* name;
        void (*plant)(AnchorFixture&);
        bool plain;
    };
    // Each case plants one obstacle. The hard link is made outside the tree, yet it raises the
    // link count of "tree/a.txt" to 2, and that alone makes the tree not plain.
    const Case cases[] = {
        {"plain", [](AnchorFixture&) {}, true},
        {"file link", [](AnchorFixture& f) { f.makeLink("../a.txt", "tree/sub/link"); }, false},
        {"folder link", [](AnchorFixture& f) { f.makeLink("../../outside", "tree/sub/dirlink"); }, false},
        {"hard link", [](AnchorFixture& f) { f.makeHardLink("tree/a.txt", "outside/second"); }, false},
        {"pipe", [](AnchorFixture& f) { f.makeFifo("tree/sub/empty/pipe"); }, false},
    };
    for (const Case& c : cases) {
        c.plant(*this);
        int tree = -1;
        ASSERT_TRUE(openChildDirectory(anchor, "tree", false, tree));
        EXPECT_EQ(isPlainTreeAt(tree), c.plain) << c.name;
        closeSlot(tree);
        // Removing a name that doesn't exist is no error, so all four are cleared after each case
        // and the next one starts from the plain tree.
        std::filesystem::remove(dir / "tree/sub/link");
        std::filesystem::remove(dir / "tree/sub/dirlink");
        std::filesystem::remove(dir / "outside/second");
        std::filesystem::remove(dir / "tree/sub/empty/pipe");
    }
    EXPECT_FALSE(isPlainTreeAt(-1));
}

TEST_F(DirectoryListingTest, CollectorCountsEveryEntryAndKeepsRegularFiles)
{
    makeFile("lower.txt");
    makeFile("Both.txt");
    makeFile("both.txt");
    makeFile("Upper.txt");  // no lower-case twin: looked up as 'upper.txt'
    makeFolder("sub");
    const std::string folder = dir.path().string();

    DirectoryFileCollector collector;
    for (const char* entry : {".", "..", "", "lower.txt", "Both.txt", "both.txt", "Upper.txt", "sub"})
        EXPECT_EQ(collectDirectoryFileEntry(&collector, folder.c_str(), entry), DirectoryEnumeration::Continue);
    // A null entry or a null collector is ignored and doesn't stop the enumeration.
    EXPECT_EQ(collectDirectoryFileEntry(&collector, folder.c_str(), nullptr), DirectoryEnumeration::Continue);
    EXPECT_EQ(collectDirectoryFileEntry(nullptr, folder.c_str(), "x"), DirectoryEnumeration::Continue);
    // The dots and the empty name are not counted; the other five are, including the folder and
    // "Upper.txt", which are not kept as names.
    EXPECT_EQ(collector.count, 5u);
    EXPECT_EQ(collector.names, (Names{"lower.txt", "Both.txt", "both.txt"}));
    EXPECT_FALSE(collector.overflow);

    DirectoryFileCollector limited;
    // "sub" and "lower.txt" use up the limit of 2. The third entry sets overflow and stops the run
    // without being counted or kept.
    limited.limit = 2;
    EXPECT_EQ(collectDirectoryFileEntry(&limited, folder.c_str(), "sub"), DirectoryEnumeration::Continue);
    EXPECT_EQ(collectDirectoryFileEntry(&limited, folder.c_str(), "lower.txt"), DirectoryEnumeration::Continue);
    EXPECT_FALSE(limited.overflow);  // exactly the limit
    EXPECT_EQ(collectDirectoryFileEntry(&limited, folder.c_str(), "both.txt"), DirectoryEnumeration::Stop);
    EXPECT_TRUE(limited.overflow);
    EXPECT_EQ(limited.count, 2u);
    EXPECT_EQ(limited.names, (Names{"lower.txt"}));
}

}  // namespace
