/*
 * Pins down the path and id lookups that the catalog build relies on, using literal paths and
 * in-memory entries with no disk access. Comparisons work on normalised text, so "." and ".." are
 * folded away while case and a final slash can still matter. The lookup helpers return the first
 * match or end(), and the id helpers return entry indexes in ascending order. Most checks are
 * tables or small lists whose positions are the expected answers.
 */
#include "resources/catalog/CatalogPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Indexes = std::vector<std::size_t>;

TEST(CatalogPaths, RegistrationKeysIgnoreOneTrailingSlashButNotCase)
{
    struct Case {
        const char* path;
        const char* key;
    };
    // The key ends in exactly one slash: it is added where absent, not doubled on "/", and not
    // added to an empty path, which would otherwise turn into the root directory's key.
    const Case cases[] = {
        {"/", "/"},
        {"/assets/pack", "/assets/pack/"},
        {"/assets/pack/", "/assets/pack/"},
        {"/assets/Pack", "/assets/Pack/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rootRegistrationKey(c.path), c.key) << c.path;
}

TEST(CatalogPaths, PathComparisonsAreLexical)
{
    EXPECT_TRUE(samePath("/assets/./pack/../pack", "/assets/pack"));
    EXPECT_FALSE(samePath("/assets/Pack", "/assets/pack"));
    EXPECT_FALSE(samePath("/assets/pack/", "/assets/pack"));  // the normal forms differ in their last "/"
    EXPECT_EQ(caseFoldedPathKey("/Assets/./PACK"), "/assets/pack");

    // The last two roots share a path and differ in kind, so the lookup below must stop at the
    // first of them, index 1.
    const std::vector<ResourceCatalogRoot> roots{
        {CatalogRootKind::ActivePack, "/a/main", "main"},
        {CatalogRootKind::ContentDependency, "/a/base", "base"},
        {CatalogRootKind::Common, "/a/base", ""},
    };
    EXPECT_EQ(findRoot(roots, "/a/x/../base"), roots.begin() + 1);
    EXPECT_EQ(findRoot(roots, "/a/Base"), roots.end());

    const std::vector<fs::path> paths{"/ui/one", "/ui/two", "/ui/two"};
    EXPECT_EQ(findPath(paths, "/ui/./two"), paths.begin() + 1);
    EXPECT_EQ(findPath(paths, "/ui/three"), paths.end());
}

TEST(CatalogPaths, ResolveUnderCatalogRootFoldsTheRelativeText)
{
    struct Case {
        const char* root;
        const char* text;
        const char* resolved;
    };
    // Leading slashes must go before the join, because std::filesystem lets an absolute right-hand
    // side replace the left one: "\UI\Menu.ini" would otherwise lose "/assets/pack". Surrounding
    // blanks are dropped, but a trailing separator is kept.
    const Case cases[] = {
        {"/assets/pack", "\\UI\\Menu.ini", "/assets/pack/ui/menu.ini"},
        {"/assets/pack/", " \\DATA\\ ", "/assets/pack/data/"},
        {"/assets/Pack", "//x/./y", "/assets/Pack/x/y"},  // the root keeps its case
        {"/assets/pack", "../common", "/assets/common"},   // leaving the root is not refused here
        {"", "Common/Fonts", "common/fonts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(resolveUnderCatalogRoot(c.root, c.text).generic_string(), c.resolved);
    }
}

ResourceCatalogEntry entryWith(const std::string& id, const std::string& saveNamespace, const fs::path& root)
{
    ResourceCatalogEntry entry;
    entry.profile.id = id;
    entry.profile.saveNamespace = saveNamespace;
    entry.rootPath = root;
    return entry;
}

TEST(CatalogPaths, SaveNamespaceSourcePrefersNamespaceThenIdThenFolder)
{
    EXPECT_EQ(saveNamespaceSource(entryWith("pack", "Saves", "/a/dir")), "Saves");
    EXPECT_EQ(saveNamespaceSource(entryWith("pack", "", "/a/dir")), "pack");
    EXPECT_EQ(saveNamespaceSource(entryWith("", "", "/a/dir")), "dir");
    // A path ending in a slash has an empty filename() in std::filesystem, so the folder fallback
    // yields nothing here.
    EXPECT_EQ(saveNamespaceSource(entryWith("", "", "/a/dir/")), "");
}

TEST(CatalogPaths, EntriesByGameIdFoldCaseButNotBlanks)
{
    const std::vector<ResourceCatalogEntry> entries{
        entryWith("Main", "", "/0"), entryWith("main ", "", "/1"), entryWith("MAIN", "", "/2"),
        entryWith("", "", "/3"),     entryWith("other", "", "/4"),
    };
    EXPECT_EQ(findEntriesByGameId(entries, "main"), (Indexes{0, 2}));
    EXPECT_EQ(findEntriesByGameId(entries, "main "), (Indexes{1}));
    // Entry 3 has an empty id too, yet an empty query matches nothing, so packs without an id are
    // not treated as owners of one another.
    EXPECT_EQ(findEntriesByGameId(entries, ""), Indexes{});

    const std::vector<bool> eligible{true, true, true, true};  // the last entry has no flag
    // The index argument names the asking entry and the last flag leaves it out: of owners 0 and
    // 2, only 2 remains. With the flag off, both are returned.
    EXPECT_EQ(findEligibleOwners(entries, eligible, "MAIN", 0, true), (Indexes{2}));
    EXPECT_EQ(findEligibleOwners(entries, eligible, "MAIN", 0, false), (Indexes{0, 2}));
    // Index 9 lies past the list and excludes nothing; entry 0 is missing because its own flag is
    // false.
    EXPECT_EQ(findEligibleOwners(entries, {false, true, true}, "main", 9, true), (Indexes{2}));
    EXPECT_EQ(findEligibleOwners(entries, eligible, "other", 0, false), Indexes{});
}

}  // namespace
