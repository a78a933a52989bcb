/*
 * Writes small pack trees to disk through DiskCollection, lists them with listResourceCatalog and
 * checks the result field by field. The first test passes a bare root path; the second passes a
 * request that also names an installed root outside the collection. Entries are read by fixed
 * index, so both tests depend on the listing order as well as its content, and both require
 * catalogIndex to match the position.
 */
#include "resources/catalog/CatalogListing.h"

#include "DiskCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TestSupport::DiskCollection;
using TestSupport::withCode;

TEST(CatalogListing, EveryEntryWithItsFieldsAndTheCollectionSettings)
{
    DiskCollection c;
    c.resources("[Collection]\nUpdateSourceUrl=https://u\nResourceCatalogUrl=https://r\n"
                "ApplicationCatalogUrl=https://a\n");
    c.pack(".", "Top", "Type=1\n");
    c.pack("alpha", "Alpha", "[Save]\nNamespace=shared\n");  // no Game.Type: left as parsed
    // Differs from alpha's namespace in case alone, so the collision checked below exists only
    // when namespaces are compared without regard to case.
    c.pack("beta", "Beta", "Type=0\n[Save]\nNamespace=Shared\n");
    c.temp.writeFile("common/readme.txt", "x");

    const ResourceCatalogListing l = listResourceCatalog(c.root());
    ASSERT_EQ(l.status, ResourceCatalogStatus::Ok);
    EXPECT_EQ(l.collectionRoot, c.root());
    EXPECT_TRUE(l.rootHasManifest);
    EXPECT_EQ(l.commonRoot, c / "common");
    EXPECT_EQ(l.updateSourceUrl, "https://u");
    EXPECT_EQ(l.resourceCatalogUrl, "https://r");
    EXPECT_EQ(l.applicationCatalogUrl, "https://a");
    EXPECT_FALSE(l.diagnostics.empty());  // the defaulted release metadata at least

    // Fatal on a mismatch, because the loop indexes keys by entry position and the later checks
    // read entries 1 and 2.
    ASSERT_EQ(l.entries.size(), 3u);
    const std::vector<std::string> keys = {"root", "pack.alpha", "pack.beta"};
    for (std::size_t i = 0; i < l.entries.size(); ++i) {
        EXPECT_EQ(l.entries[i].key, keys[i]);
        EXPECT_EQ(l.entries[i].catalogIndex, i);
        EXPECT_EQ(l.entries[i].manifestPath, l.entries[i].rootPath / "game_profile.ini");
        // Packs found in the collection itself carry an empty source kind; the next test shows a
        // supplemental root keeping the kind it was given.
        EXPECT_EQ(l.entries[i].sourceKind, "");
    }
    const ResourceCatalogListedEntry& alpha = l.entries[1];
    EXPECT_EQ(alpha.rootPath, c / "alpha");
    EXPECT_EQ(alpha.profile.id, "Alpha");
    EXPECT_FALSE(alpha.profile.hasGameType);
    // Two packs would write into one save folder: the later one moves aside.
    EXPECT_FALSE(alpha.saveNamespaceAdjusted);
    EXPECT_TRUE(l.entries[2].saveNamespaceAdjusted);
    // The replacement name is left open; what matters is that it is no longer the clashing one.
    EXPECT_NE(l.entries[2].saveNamespace, "Shared");
}

TEST(CatalogListing, SharedIdsStayListedAndReplacedPrimariesLeave)
{
    DiskCollection c;
    TestSupport::TempDir installed;
    c.pack("one", "Same", "Type=0\n");
    c.pack("two", "same", "Type=0\n");
    c.pack("three", "Updated", "Type=0\n");
    installed.writeFile("three/game_profile.ini", "[Game]\nId=Updated\nType=0\nName=New\n");

    // Four roots go in and three entries come out: the installed "Updated" displaces the
    // collection's pack with that id, while "Same" and "same" both remain.
    const ResourceCatalogRequest request{
        c.root(), {{installed / "three", "application:three:root:1", "application-resource", true}}};
    const ResourceCatalogListing l = listResourceCatalog(request);
    ASSERT_EQ(l.status, ResourceCatalogStatus::Ok);
    ASSERT_EQ(l.entries.size(), 3u);
    EXPECT_EQ(l.entries[0].key, "pack.one");
    EXPECT_EQ(l.entries[1].key, "pack.two");
    EXPECT_FALSE(withCode(l.diagnostics, "resource.catalog.duplicate_game_id").empty());
    // The installed pack took the place of the collection's, and the indexes
    // stay consecutive.
    EXPECT_EQ(l.entries[2].key, "application:three:root:1");
    EXPECT_EQ(l.entries[2].sourceKind, "application-resource");
    EXPECT_EQ(l.entries[2].profile.name, "New");
    for (std::size_t i = 0; i < l.entries.size(); ++i)
        EXPECT_EQ(l.entries[i].catalogIndex, i);
}

}  // namespace
