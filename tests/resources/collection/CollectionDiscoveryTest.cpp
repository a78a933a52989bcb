/*
 * Checks how ResourceCatalogBuilder turns a collection folder into an ordered list of pack entries
 * plus a list of diagnostics. readCollection runs first and takes in the root manifest,
 * resources.ini and the direct child folders; trouble in one pack becomes a diagnostic, while a
 * failure that stops the build returns false and fills the resolution. addSupplementalRoots then
 * works on the same builder and appends packs from outside the collection, under a read budget of
 * its own. Some tests use a real temporary folder with a null adapter, others use in-memory files
 * behind a ResourceCatalogFileAccess. Keys and codes are mostly compared as whole lists, so their
 * order and number count as much as their text.
 */
#include "resources/collection/CollectionDiscovery.h"
#include "resources/catalog/ResourceCatalogBuilder.h"
#include "resources/catalog/ResourceCatalogLimits.h"

#include "MemoryCatalogFiles.h"
#include "SampleCollection.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Strings = std::vector<std::string>;

// Gives the least text the tests need for a valid pack: a [Game] section with an Id. Lines end in
// CRLF here, while the literal manifests in the tests end in a bare LF, so both endings get
// exercised.
std::string manifest(const std::string& id)
{
    return "[Game]\r\nId=" + id + "\r\n";
}

// Keeps the builder's order and its repeated keys, so one comparison checks order, number and
// duplicates together.
Strings keysOf(const ResourceCatalogBuilder& builder)
{
    Strings keys;
    for (const ResourceCatalogEntry& entry : builder.entries)
        keys.push_back(entry.key);
    return keys;
}

// Lists the codes in the order they were reported. Comparing with an empty list therefore proves
// that nothing was reported.
Strings codesOf(const std::vector<ResourceCatalogDiagnostic>& diagnostics)
{
    Strings codes;
    for (const ResourceCatalogDiagnostic& diagnostic : diagnostics)
        codes.push_back(diagnostic.code);
    return codes;
}

// Pads to four digits so that text order equals number order: p0002 sorts before p0010, whereas
// p10 would sort before p2. The limit tests rely on this to know which folder comes last. snprintf
// cuts the text at 31 characters, which the short prefixes here stay well below.
std::string numbered(const char* prefix, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%04d", prefix, n);
    return text;
}

TEST(CollectionDiscovery, SampleCollectionHoldsOnePackAndItsCollectionValues)
{
    TestSupport::TempDir temp;
    ASSERT_TRUE(SampleGen::writeSampleCollection(temp.path()).ok);

    ResourceCatalogBuilder builder;
    ResourceCatalogResolution resolution;
    // A null adapter makes the builder read the real file system, which is why the files are
    // written to disk first.
    ASSERT_TRUE(builder.readCollection(temp.path(), resolution, nullptr));
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);
    EXPECT_EQ(builder.collectionRoot, temp.path());
    EXPECT_FALSE(builder.rootHasManifest);
    EXPECT_TRUE(builder.diagnostics.empty());
    EXPECT_EQ(builder.commonPath, "common");
    // Stops the test on a mismatch, because the next line indexes the first entry.
    ASSERT_EQ(keysOf(builder), Strings{"pack.sample"});
    const ResourceCatalogEntry& entry = builder.entries[0];
    EXPECT_EQ(entry.rootPath, temp / "sample");
    EXPECT_EQ(entry.manifestPath, temp / "sample" / "game_profile.ini");
    EXPECT_EQ(entry.profile.id, SampleGen::kSamplePackId);
    // The profile holds its root as text with forward slashes and one closing slash, while
    // entry.rootPath is a path without that slash. Comparing one with the other directly would
    // fail.
    EXPECT_EQ(entry.profile.rootPath, (temp / "sample").generic_string() + "/");
    EXPECT_TRUE(entry.primary);
    EXPECT_FALSE(entry.replacesPrimary);
    EXPECT_TRUE(builder.isRootRegistered(temp / "sample"));
}

// Mixes folders that must become packs with folders that must be passed over, then checks which
// remain and in what order. The two spellings of alpha need a case-sensitive file system;
// elsewhere the second write would replace the first manifest.
TEST(CollectionDiscovery, RootAndChildPacksInNameOrderWithTheirFilters)
{
    TestSupport::TempDir temp;
    TestSupport::TempDir outside;
    temp.writeFile("game_profile.ini", manifest("Top"));
    // Section and key names match in a different letter case, and the blanks around the value are
    // trimmed. The backslash inside it is kept, so commonPath comes out as Shared\Base.
    temp.writeFile("resources.ini",
                   "[collection]\ncommonpath= Shared\\Base \nUpdateSourceUrl=https://u\n"
                   "ResourceCatalogUrl=https://r\nApplicationCatalogUrl=https://a\n");
    temp.writeFile("Beta/game_profile.ini", manifest("b"));
    temp.writeFile("alpha/game_profile.ini", manifest("a1"));
    temp.writeFile("Alpha/game_profile.ini", manifest("a2"));
    // A folder whose name starts with a dot is skipped without a diagnostic, even though its
    // manifest is valid.
    temp.writeFile(".hidden/game_profile.ini", manifest("h"));
    temp.writeFile("SHARED/game_profile.ini", manifest("s"));  // the common folder is no pack
    temp.writeFile("common/game_profile.ini", manifest("c"));  // not common here: CommonPath names Shared
    // Has a [Game] section but no Id, so it yields an error instead of an entry. The folder after
    // it has no manifest at all and is passed over silently.
    temp.writeFile("broken/game_profile.ini", "[Game]\nName=no id\n");
    temp.writeFile("plain/readme.txt", "a folder without a manifest");
    // Valid manifest text, but in a plain file directly under the root. Only child folders can
    // become packs.
    temp.writeFile("file.ini", manifest("f"));
    outside.writeFile("real/game_profile.ini", manifest("l"));
    // A linked folder counts as a child even when its target lies outside the collection, and its
    // entry keeps the path of the link. The dangling link below has no folder behind it and is
    // dropped without a diagnostic.
    fs::create_directory_symlink(outside / "real", temp / "linked");
    fs::create_directory_symlink(temp / "nowhere", temp / "dangling");

    ResourceCatalogBuilder builder;
    ResourceCatalogResolution resolution;
    ASSERT_TRUE(builder.readCollection(temp.path(), resolution, nullptr));
    EXPECT_TRUE(builder.rootHasManifest);
    EXPECT_EQ(builder.commonPath, "Shared\\Base");
    EXPECT_EQ(builder.updateSourceUrl, "https://u");
    EXPECT_EQ(builder.resourceCatalogUrl, "https://r");
    EXPECT_EQ(builder.applicationCatalogUrl, "https://a");

    // Same-named folders in two letter cases both become packs, ordered by
    // their exact names.
    EXPECT_EQ(keysOf(builder),
              (Strings{"root", "pack.alpha", "pack.alpha", "pack.beta", "pack.common", "pack.linked"}));
    EXPECT_EQ(builder.entries[0].rootPath, temp.path());
    EXPECT_EQ(builder.entries[0].manifestPath, temp / "game_profile.ini");
    // Capital A has a lower byte value than small a, so the folder Alpha (id a2) comes before
    // alpha (id a1). Keys are lower-cased, so both packs carry pack.alpha: keys of primary packs
    // are not unique and cannot identify one pack.
    EXPECT_EQ(builder.entries[1].profile.id, "a2");
    EXPECT_EQ(builder.entries[2].profile.id, "a1");
    EXPECT_EQ(builder.entries[5].rootPath, temp / "linked");

    ASSERT_EQ(codesOf(builder.diagnostics), Strings{"resource.catalog.discovered_manifest_invalid"});
    const ResourceCatalogDiagnostic& invalid = builder.diagnostics[0];
    EXPECT_EQ(invalid.severity, CatalogSeverity::Error);
    EXPECT_EQ(invalid.entryKey, "pack.broken");
    // The manifest gave no Id, so the diagnostic can be traced only by its entry key and path.
    EXPECT_EQ(invalid.gameId, "");
    EXPECT_EQ(invalid.path, temp / "broken" / "game_profile.ini");
    EXPECT_EQ(invalid.message, "Direct child resource manifest is invalid or unavailable");
}

// Damaged root files must not cost the collection its child packs: readCollection returns true in
// each case and pack.child is still listed. A sanitized file stays in use without its bad lines,
// while an invalid one contributes nothing.
TEST(CollectionDiscovery, CollectionFileDiagnostics)
{
    struct Case {
        const char* name;
        std::string rootManifest;  // empty: none
        std::string resourcesIni;  // empty: none
        Strings codes;
        // Tells whether the root folder itself becomes an entry. This differs from
        // rootHasManifest, which is also true for a root manifest that exists but has no Id.
        bool rootEntry;
    };
    // The s suffix keeps the text after the embedded NUL. Built from a plain literal, the string
    // would end at Name= and the file would hold no NUL to ignore.
    const std::string nulManifest = "[Game]\nId=Top\nName=\0x\n"s;
    const std::string nulConfig = "[Collection]\nCommonPath=shared\nUpdateSourceUrl=\0x\n"s;
    const Case cases[] = {
        {"nothing", "", "", {}, false},
        {"root manifest without id", "[Game]\nName=x\n", "", {"resource.catalog.root_manifest_invalid"}, false},
        {"root manifest sanitized", nulManifest, "", {"resource.catalog.root_manifest_sanitized"}, true},
        {"blank resources.ini", "", "\n\n", {}, false},
        {"broken resources.ini", "", "[Collection\nCommonPath=x\n", {"resource.catalog.collection_config_invalid"},
         false},
        {"sanitized resources.ini", "", nulConfig, {"resource.catalog.collection_config_sanitized"}, false},
    };
    for (const Case& c : cases) {
        TestSupport::TempDir temp;
        // An empty string means the file is not created, so this table cannot express a
        // resources.ini of zero bytes. That case has its own test below.
        if (!c.rootManifest.empty())
            temp.writeFile("game_profile.ini", c.rootManifest);
        if (!c.resourcesIni.empty())
            temp.writeFile("resources.ini", c.resourcesIni);
        temp.writeFile("child/game_profile.ini", manifest("child"));

        ResourceCatalogBuilder builder;
        ResourceCatalogResolution resolution;
        ASSERT_TRUE(builder.readCollection(temp.path(), resolution, nullptr)) << c.name;
        EXPECT_EQ(codesOf(builder.diagnostics), c.codes) << c.name;
        // The child is last whether or not a root entry exists, because the root pack comes before
        // the children.
        EXPECT_EQ(builder.entries.back().key, "pack.child") << c.name;
        // Without a root entry the front of the list is pack.child, so the comparison gives false,
        // as the case expects.
        EXPECT_EQ(builder.entries.front().key == "root", c.rootEntry) << c.name;
        EXPECT_EQ(builder.rootHasManifest, !c.rootManifest.empty()) << c.name;
    }

    // The fields of each collection diagnostic.
    TestSupport::TempDir temp;
    temp.writeFile("game_profile.ini", nulManifest);
    temp.writeFile("resources.ini", nulConfig);
    ResourceCatalogBuilder builder;
    ResourceCatalogResolution resolution;
    ASSERT_TRUE(builder.readCollection(temp.path(), resolution, nullptr));
    ASSERT_EQ(builder.diagnostics.size(), 2u);
    // The root manifest is reported before resources.ini, so the indexes 0 and 1 are fixed.
    const ResourceCatalogDiagnostic& root = builder.diagnostics[0];
    EXPECT_EQ(root.severity, CatalogSeverity::Warning);
    EXPECT_EQ(root.entryKey, "root");
    // Only the Name line held the NUL. The Id line survives, so the warning can still name the
    // game.
    EXPECT_EQ(root.gameId, "Top");
    EXPECT_EQ(root.path, temp / "game_profile.ini");
    const ResourceCatalogDiagnostic& config = builder.diagnostics[1];
    EXPECT_EQ(config.message, "resources.ini lines containing embedded NUL bytes were ignored");
    EXPECT_EQ(config.path, temp / "resources.ini");
    // Shows that lines are dropped one by one: CommonPath stands before the damaged line and keeps
    // its value, while UpdateSourceUrl stands on it and stays empty.
    EXPECT_EQ(builder.commonPath, "shared");
    EXPECT_EQ(builder.updateSourceUrl, "");
}

// A file of zero bytes is an error, unlike the file with two blank lines above, which passes
// without a diagnostic. Discovery still succeeds, and the values stay as if no file had been
// there.
TEST(CollectionDiscovery, EmptyResourcesIniIsInvalidAndLeavesTheValuesEmpty)
{
    TestSupport::TempDir temp;
    temp.writeFile("resources.ini", "");
    ResourceCatalogBuilder builder;
    ResourceCatalogResolution resolution;
    ASSERT_TRUE(builder.readCollection(temp.path(), resolution, nullptr));
    ASSERT_EQ(codesOf(builder.diagnostics), Strings{"resource.catalog.collection_config_invalid"});
    EXPECT_EQ(builder.diagnostics[0].severity, CatalogSeverity::Error);
    EXPECT_EQ(builder.diagnostics[0].path, temp / "resources.ini");
    EXPECT_TRUE(builder.commonPath.empty() && builder.updateSourceUrl.empty() && builder.resourceCatalogUrl.empty() &&
                builder.applicationCatalogUrl.empty());
}

// CommonPath must stay below the collection root. Each value is checked twice, once by the helper
// alone and once through a real resources.ini. Steps are followed in order: Shared/../../x goes
// down one level and up two, so it ends outside. In a..b the dots are part of a name and do not
// count as a step up.
TEST(CollectionDiscovery, CommonPathThatLeavesTheCollectionIsRefused)
{
    struct Case {
        const char* value;
        bool refused;
        const char* excluded;  // the child that is not a pack
    };
    const Case cases[] = {
        {"..", true, "common"},
        {"../other", true, "common"},
        {"Shared/../../x", true, "common"},
        {"/etc", true, "common"},
        {"\\\\server\\share", true, "common"},
        {"C:\\games", true, "common"},
        {"Shared/Base", false, "shared"},
        {"./Shared", false, "."},  // "." is hidden anyway, so no child is excluded by name
        {"a..b", false, "a..b"},
        {"", false, "common"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commonPathLeavesCollection(c.value), c.refused) << c.value;
        TestSupport::TempDir temp;
        temp.writeFile("resources.ini", "[Collection]\nCommonPath=" + std::string(c.value) + "\n");
        // A fresh builder for each value, since diagnostics and commonPath stay in the builder and
        // would leak into the next case.
        ResourceCatalogBuilder builder;
        ResourceCatalogResolution resolution;
        ASSERT_TRUE(builder.readCollection(temp.path(), resolution, nullptr)) << c.value;
        // A refused value is reported and then cleared, not repaired. The collection itself still
        // loads.
        if (c.refused) {
            ASSERT_EQ(codesOf(builder.diagnostics), Strings{"resource.catalog.common_path_outside_collection"});
            EXPECT_EQ(builder.diagnostics[0].severity, CatalogSeverity::Error);
            EXPECT_EQ(builder.diagnostics[0].path, temp / "resources.ini");
            EXPECT_TRUE(builder.commonPath.empty()) << c.value;
        } else {
            EXPECT_TRUE(builder.diagnostics.empty()) << c.value;
            EXPECT_EQ(builder.commonPath, c.value);
        }
        // The excluded folder is the first part of the path in lower case: Shared/Base gives
        // shared. An empty path falls back to common, so after a refusal the folder named common
        // is the one left out.
        EXPECT_EQ(commonFolderName(builder.commonPath), c.excluded) << c.value;
    }
}

// Covers the two failures that end discovery before there is a catalog: a root that does not exist
// and an adapter without the functions it needs. Both report the root path exactly as the caller
// wrote it.
TEST(CollectionDiscovery, StoppingFailuresCarryTheRootAsPassedIn)
{
    TestSupport::TempDir temp;
    // The closing slash is deliberate. Path comparison treats missing/ and missing as different,
    // so the check on failurePath would catch a root that had been normalised on the way.
    const fs::path missing = temp / "missing/";
    ResourceCatalogBuilder builder;
    ResourceCatalogResolution resolution;
    EXPECT_FALSE(builder.readCollection(missing, resolution, nullptr));
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::AssetsRootUnavailable);
    EXPECT_EQ(resolution.failureCode, "editor_run.resource.assets_root_unavailable");
    EXPECT_EQ(resolution.failureMessage, "Assets collection root is unavailable");
    EXPECT_EQ(resolution.failureSubject, "");
    EXPECT_EQ(resolution.failurePath, missing);

    ResourceCatalogFileAccess incomplete;
    // Only readFile is set. Lacking the listing function alone would not be enough for this
    // failure, as the next test shows, so an adapter must supply more than the reader.
    incomplete.readFile = [](const fs::path&, const std::string&, uint64_t) { return CatalogFileBytes{}; };
    ResourceCatalogBuilder adapted;
    ResourceCatalogResolution failed;
    EXPECT_FALSE(adapted.readCollection(temp.path(), failed, &incomplete));
    EXPECT_EQ(failed.status, ResourceCatalogStatus::ConfigurationInvalid);
    EXPECT_EQ(failed.failureCode, "resource.catalog.file_access_invalid");
    EXPECT_EQ(failed.failureMessage, "Resource catalog file access adapter is incomplete");
    EXPECT_EQ(failed.failurePath, temp.path());
    // The builder keeps the pointer, even on failure, and makes no copy. The adapter must
    // therefore live as long as the builder uses it.
    EXPECT_EQ(adapted.fileAccess, &incomplete);
}

// Discovery must not rely on the adapter for clean input: the listing here is unsorted, repeats a
// name and holds names that cannot be direct children. It also shows that an unconfirmed folder is
// good enough for the primary phase.
TEST(CollectionDiscovery, AdapterListingAndUnconfirmedFolders)
{
    TestSupport::MemoryCatalogFiles files;
    files.addFolder("/c", CatalogDirectoryStatus::Unconfirmed);  // accepted for the collection root
    files.addFile("/c/b", "game_profile.ini", manifest("b"));
    files.addFile("/c/u", "game_profile.ini", manifest("u"));
    files.addFolder("/c/u", CatalogDirectoryStatus::Unconfirmed);  // and for its children
    files.addFile("/c/x", "game_profile.ini", manifest("x"));
    files.addFolder("/c/x", 1);  // unavailable
    // Of these names only b and u survive. Empty names and names with a slash, a backslash or a
    // NUL are dropped, x is unavailable and missing has no folder. None of them leaves a
    // diagnostic.
    files.childNames = {"u", "b", "b", "x", "", "a/b", "a\\b", "nul\0"s, "missing"};
    ResourceCatalogFileAccess access = files.adapter();

    ResourceCatalogBuilder builder;
    ResourceCatalogResolution resolution;
    ASSERT_TRUE(builder.readCollection("/c/", resolution, &access));
    // The root keeps its closing slash, as passed in.
    EXPECT_EQ(builder.collectionRoot, fs::path("/c/"));
    EXPECT_EQ(keysOf(builder), (Strings{"pack.b", "pack.u"}));  // "b" listed twice is taken once
    EXPECT_TRUE(builder.diagnostics.empty());

    // A failed or absent listing leaves the root pack and reports the error.
    files.addFile("/c", "game_profile.ini", manifest("top"));
    // The adapter was made before this change and still has to show it, so it must look at files
    // itself and not at a copy.
    files.listingFails = true;
    // The order of the two rounds matters: the second one clears the listing function for good. A
    // listing that fails and one that is absent must give the same single diagnostic.
    for (bool withListing : {true, false}) {
        if (!withListing)
            access.listChildDirectories = nullptr;
        ResourceCatalogBuilder unlisted;
        ResourceCatalogResolution ok;
        ASSERT_TRUE(unlisted.readCollection("/c", ok, &access));
        EXPECT_EQ(keysOf(unlisted), Strings{"root"});
        ASSERT_EQ(codesOf(unlisted.diagnostics), Strings{"resource.catalog.child_discovery_unavailable"});
        EXPECT_EQ(unlisted.diagnostics[0].path, fs::path("/c"));
        EXPECT_EQ(unlisted.diagnostics[0].message, "Resource collection child directories could not be enumerated");
    }
}

// Two limits make readCollection return false. The byte budget takes sixteen manifests of the
// largest allowed size and breaks on the seventeenth; the pack limit takes 1024 entries, with the
// root pack counted among them.
TEST(CollectionDiscovery, PrimaryBudgetAndPackLimitStopTheBuild)
{
    TestSupport::MemoryCatalogFiles files;
    files.addFolder("/c");
    const std::string mebibyte = TestSupport::manifestOfSize("p", kCatalogFileByteLimit);
    for (int i = 0; i < 17; ++i) {
        files.addFile("/c/" + numbered("p", i), "game_profile.ini", mebibyte);
        files.childNames.push_back(numbered("p", i));
    }
    const ResourceCatalogFileAccess access = files.adapter();
    ResourceCatalogBuilder builder;
    ResourceCatalogResolution resolution;
    EXPECT_FALSE(builder.readCollection("/c", resolution, &access));
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::IniBudgetExceeded);
    EXPECT_EQ(resolution.failureCode, "editor_run.resource.catalog_ini_budget_exceeded");
    EXPECT_EQ(resolution.failureSubject, "");
    // Names the manifest that no longer fitted. Counting starts at p0000, so p0016 is the
    // seventeenth.
    EXPECT_EQ(resolution.failurePath, fs::path("/c/p0016/game_profile.ini"));
    // The packs read before the stop remain in the builder, so a false result does not mean an
    // empty list.
    EXPECT_EQ(builder.entries.size(), 16u);

    TestSupport::MemoryCatalogFiles many;
    many.addFile("/c", "game_profile.ini", manifest("top"));
    // With the root pack these make 1025 packs, one too many. The root and p0000 to p1022 fill the
    // 1024 places, so p1023 is refused.
    for (int i = 0; i < 1024; ++i) {
        many.addFile("/c/" + numbered("p", i), "game_profile.ini", manifest(numbered("id", i)));
        many.childNames.push_back(numbered("p", i));
    }
    const ResourceCatalogFileAccess manyAccess = many.adapter();
    ResourceCatalogBuilder full;
    ResourceCatalogResolution limited;
    EXPECT_FALSE(full.readCollection("/c", limited, &manyAccess));
    EXPECT_EQ(limited.status, ResourceCatalogStatus::PackLimitExceeded);
    // The refused pack is named by its game id, so its manifest had already been read when the
    // limit was checked. The budget failure above has no id to give and leaves the subject empty.
    EXPECT_EQ(limited.failureSubject, "id1023");
    EXPECT_EQ(full.entries.size(), 1024u);
}

// Prepares a collection with two primary packs, root and pack.child, and holds it together with
// the builder that reads it. The adapter is a member because the builder keeps a pointer to it, so
// a copied fixture would still point into the old one. Tests may add more files after
// construction, before the files are read.
struct SupplementalFixture {
    TestSupport::MemoryCatalogFiles files;
    ResourceCatalogFileAccess access;
    ResourceCatalogBuilder builder;
    ResourceCatalogResolution resolution;

    SupplementalFixture()
    {
        files.addFile("/c", "game_profile.ini", manifest("top"));
        files.addFile("/c/child", "game_profile.ini", manifest("child"));
        files.childNames = {"child"};
        access = files.adapter();
    }
    // Must succeed before addSupplementalRoots is called: that call takes no adapter and depends
    // on the primary packs to detect taken keys and roots. Both phases share one resolution.
    bool discover() { return builder.readCollection("/c", resolution, &access); }
};

// Each bad candidate costs only itself: the call returns true, three packs are added and eight
// diagnostics explain the rest. Keys are trimmed and then compared without regard to case, so
// APP.A clashes with app.a and ROOT with the root pack.
TEST(CollectionDiscovery, SupplementalRootsAreCheckedOneByOneInSortedOrder)
{
    SupplementalFixture fixture;
    TestSupport::MemoryCatalogFiles& files = fixture.files;
    files.addFile("/w/a", "game_profile.ini", manifest("a"));
    files.addFile("/w/b", "game_profile.ini", manifest("b"));
    files.addFile("/w/c", "game_profile.ini", "[Game]\nId=c\nName=\0x\n"s);
    files.addFolder("/w/empty");
    files.addFolder("/w/maybe", CatalogDirectoryStatus::Unconfirmed);  // refused for supplemental roots
    files.addFile("/w/nokey", "game_profile.ini", manifest("nokey"));
    ASSERT_TRUE(fixture.discover());
    // Snapshots of the primary phase's byte count and read keys, taken before the supplemental
    // phase starts counting for itself.
    const uint64_t primaryBytes = fixture.builder.iniBytesRead;
    const std::set<std::string> primaryKeys = fixture.builder.readFileKeys;

    // The last value of each candidate becomes replacesPrimary in its entry. The list is out of
    // order on purpose. The root /w/c appears twice: its first candidate fails on the key, which
    // does not register the root, so the second one can still claim it as app.c.
    const std::vector<SupplementalRootCandidate> candidates = {
        {"/w/b", "  app.b\t", "application-resource", false},
        {"/w/a", "app.a", "application-resource", true},
        {"/w/c", "APP.A", "application-resource", false},       // key taken by /w/a
        {"/w/zz", " ROOT ", "application-resource", false},     // the root pack's key
        {"/w/nokey", " \r\n", "application-resource", false},   // blank key
        {"/w/missing", "app.missing", "application-resource", false},
        {"/w/maybe", "app.maybe", "application-resource", false},
        {"/c/child/", "app.child", "application-resource", false},  // already a primary pack
        {"/w/empty", "app.empty", "application-resource", false},   // no manifest
        {"/w/c", "app.c", "application-resource", false},
    };
    ASSERT_TRUE(fixture.builder.addSupplementalRoots(candidates, fixture.resolution));
    EXPECT_EQ(keysOf(fixture.builder), (Strings{"root", "pack.child", "app.a", "app.b", "app.c"}));
    // Index 2 is the first place after the two primary packs. It goes to app.a although app.b was
    // given first, because candidates are sorted by root.
    const ResourceCatalogEntry& a = fixture.builder.entries[2];
    EXPECT_FALSE(a.primary);
    EXPECT_TRUE(a.replacesPrimary);
    EXPECT_EQ(a.sourceKind, "application-resource");
    EXPECT_EQ(a.rootPath, fs::path("/w/a"));
    EXPECT_EQ(a.manifestPath, fs::path("/w/a/game_profile.ini"));

    // Candidates in order of their roots: /c/child, /w/a, /w/b, /w/c (APP.A
    // before app.c), /w/empty, /w/maybe, /w/missing, /w/nokey, /w/zz.
    struct Expected {
        const char* code;
        int32_t severity;
        const char* key;
        const char* path;
    };
    const Expected expected[] = {
        {"resource.catalog.supplemental_duplicate_root", 1, "app.child", "/c/child/"},  // normalised root
        {"resource.catalog.supplemental_stable_key_conflict", 2, "APP.A", "/w/c"},
        {"resource.catalog.supplemental_manifest_sanitized", 1, "app.c", "/w/c/game_profile.ini"},
        {"resource.catalog.supplemental_manifest_invalid", 2, "app.empty", "/w/empty/game_profile.ini"},
        {"resource.catalog.supplemental_root_unavailable", 2, "app.maybe", "/w/maybe"},
        {"resource.catalog.supplemental_root_unavailable", 2, "app.missing", "/w/missing"},
        {"resource.catalog.supplemental_stable_key_invalid", 2, "", "/w/nokey"},
        {"resource.catalog.supplemental_stable_key_conflict", 2, "ROOT", "/w/zz"},
    };
    const auto& diagnostics = fixture.builder.diagnostics;
    // The loop below indexes both lists with the same counter, so a difference in length has to
    // end the test here.
    ASSERT_EQ(diagnostics.size(), std::size(expected));
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        EXPECT_EQ(diagnostics[i].code, expected[i].code) << i;
        EXPECT_EQ(diagnostics[i].severity, expected[i].severity) << i;
        EXPECT_EQ(diagnostics[i].entryKey, expected[i].key) << i;
        // The closing slash counts in this comparison: /c/child/ is not equal to /c/child. The
        // duplicate is reported with the slash, the other roots without one.
        EXPECT_EQ(diagnostics[i].path, fs::path(expected[i].path)) << i;
    }
    // Index 2 is the sanitized manifest of app.c. That pack was accepted, so this is a warning
    // about an entry that exists.
    EXPECT_EQ(diagnostics[2].gameId, "c");

    // The primary phase's budget is back as it was.
    EXPECT_EQ(fixture.builder.iniBytesRead, primaryBytes);
    EXPECT_EQ(fixture.builder.readFileKeys, primaryKeys);
}

// Sixteen full-size manifests fit here just as in the primary phase, although two primary
// manifests were read before. Running out ends the supplemental phase early but does not fail the
// build, in contrast to the primary budget.
TEST(CollectionDiscovery, SupplementalBudgetIsItsOwnAndOnlyStopsTheCandidates)
{
    SupplementalFixture fixture;
    const std::string mebibyte = TestSupport::manifestOfSize("s", kCatalogFileByteLimit);
    std::vector<SupplementalRootCandidate> candidates;
    for (int i = 0; i < 18; ++i) {
        fixture.files.addFile("/w/" + numbered("s", i), "game_profile.ini", mebibyte);
        candidates.push_back({"/w/" + numbered("s", i), numbered("app.", i), "application-resource", false});
    }
    ASSERT_TRUE(fixture.discover());
    ASSERT_TRUE(fixture.builder.addSupplementalRoots(candidates, fixture.resolution));
    EXPECT_EQ(fixture.resolution.status, ResourceCatalogStatus::Ok);
    // Two primary packs plus s0000 to s0015. The seventeenth candidate, s0016, breaks the budget
    // and is the one reported.
    EXPECT_EQ(fixture.builder.entries.size(), 2u + 16u);
    ASSERT_EQ(codesOf(fixture.builder.diagnostics), Strings{"resource.catalog.supplemental_ini_budget_reached"});
    EXPECT_EQ(fixture.builder.diagnostics[0].entryKey, "app.0016");
    EXPECT_EQ(fixture.builder.diagnostics[0].path, fs::path("/w/s0016/game_profile.ini"));
    // The 18th candidate was never read.
    for (const std::string& read : fixture.files.reads)
        EXPECT_EQ(read.find("s0017"), std::string::npos);
}

// Sets two limits against each other. Of 1025 candidates the last in sorted order, s1024, falls to
// the candidate limit. The pack limit then bites at s1022, and it is reported once even though
// s1023 was still waiting.
TEST(CollectionDiscovery, SupplementalCandidateAndPackLimits)
{
    SupplementalFixture fixture;
    std::vector<SupplementalRootCandidate> candidates;
    for (int i = 1024; i >= 0; --i) {  // given in reverse; examined in sorted order
        fixture.files.addFile("/w/" + numbered("s", i), "game_profile.ini", manifest(numbered("id", i)));
        candidates.push_back({"/w/" + numbered("s", i), numbered("app.", i), "application-resource", false});
    }
    ASSERT_TRUE(fixture.discover());
    ASSERT_TRUE(fixture.builder.addSupplementalRoots(candidates, fixture.resolution));
    EXPECT_EQ(fixture.resolution.status, ResourceCatalogStatus::Ok);
    // Two primary packs and 1022 supplemental ones fill the catalog.
    EXPECT_EQ(fixture.builder.entries.size(), kCatalogPackLimit);
    // The 1022 free places go to app.0000 up to app.1021. Had the candidates been cut in the order
    // given, s0000 would have been lost instead of s1024.
    EXPECT_EQ(fixture.builder.entries.back().key, "app.1021");
    ASSERT_EQ(codesOf(fixture.builder.diagnostics),
              (Strings{"resource.catalog.supplemental_candidate_limit_reached",
                       "resource.catalog.supplemental_pack_limit_reached"}));
    const ResourceCatalogDiagnostic& limit = fixture.builder.diagnostics[1];
    EXPECT_EQ(limit.entryKey, "app.1022");
    // The id is known because the manifest is read before the pack limit is checked. The path
    // below is the pack's folder, whereas a budget diagnostic names the manifest file.
    EXPECT_EQ(limit.gameId, "id1022");
    EXPECT_EQ(limit.path, fs::path("/w/s1022"));
    for (const std::string& read : fixture.files.reads)
        EXPECT_EQ(read.find("s1024"), std::string::npos);  // beyond the candidate limit
}

}  // namespace
