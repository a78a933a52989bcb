/*
 * Tests the state and rules of a catalog build in progress: recorded failures and warnings,
 * registered roots and their limit, the removal of replaced entries, the order of supplemental
 * roots and the check of a collection directory. Functions that can stop a build write the reason
 * into a ResourceCatalogResolution, and the tests also confirm that it stays untouched when
 * nothing failed. Note that the return values differ in sense: registerPackRoot answers true on
 * success, failOnIniBudget answers true on failure. Most cases run in memory; the directory check
 * runs once against a temporary tree and once through an adapter made of callbacks.
 */
#include "resources/catalog/ResourceCatalogBuilder.h"
#include "resources/catalog/ResourceCatalogLimits.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

TEST(ResourceCatalogResolution, StartsEmptyAndFailsWithAllFourFields)
{
    ResourceCatalogResolution resolution;
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);
    EXPECT_TRUE(resolution.preferLocalUi);
    EXPECT_TRUE(resolution.failureCode.empty() && resolution.failureMessage.empty() &&
                resolution.failureSubject.empty() && resolution.failurePath.empty());

    // This overload takes no severity and records a warning, unlike the builder's version, where
    // the caller chooses one.
    resolution.addDiagnostic("resource.catalog.x", "Message", "pack.a", "a", "/a");
    ASSERT_EQ(resolution.diagnostics.size(), 1u);
    EXPECT_EQ(resolution.diagnostics[0].severity, CatalogSeverity::Warning);
    EXPECT_EQ(resolution.diagnostics[0].code, "resource.catalog.x");
    EXPECT_EQ(resolution.diagnostics[0].message, "Message");
    EXPECT_EQ(resolution.diagnostics[0].entryKey, "pack.a");
    EXPECT_EQ(resolution.diagnostics[0].gameId, "a");
    EXPECT_EQ(resolution.diagnostics[0].path, fs::path("/a"));

    // All four texts and the status are set in one call, so a caller does not have to fill them in
    // separately.
    resolution.fail(ResourceCatalogStatus::NotFound, "code", "message", "subject", "/p");
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::NotFound);
    EXPECT_EQ(resolution.failureCode, "code");
    EXPECT_EQ(resolution.failureMessage, "message");
    EXPECT_EQ(resolution.failureSubject, "subject");
    EXPECT_EQ(resolution.failurePath, fs::path("/p"));
}

TEST(ResourceCatalogBuilder, AddDiagnosticKeepsSeverityAndFields)
{
    ResourceCatalogBuilder builder;
    builder.addDiagnostic(CatalogSeverity::Error, "resource.catalog.y", "Text", "root", "id", "/r");
    ASSERT_EQ(builder.diagnostics.size(), 1u);
    const ResourceCatalogDiagnostic& d = builder.diagnostics[0];
    // Compared with the number as well as the name used above, so renumbering the severities would
    // break this test.
    EXPECT_EQ(d.severity, 2);
    EXPECT_EQ(d.code, "resource.catalog.y");
    EXPECT_EQ(d.message, "Text");
    EXPECT_EQ(d.entryKey, "root");
    EXPECT_EQ(d.gameId, "id");
    EXPECT_EQ(d.path, fs::path("/r"));
}

fs::path packRoot(std::size_t n)
{
    return fs::path("/assets") / ("pack" + std::to_string(n));
}

TEST(ResourceCatalogBuilder, RegistersEachRootOnceUpToThePackLimit)
{
    ResourceCatalogBuilder builder;
    ResourceCatalogResolution resolution;
    EXPECT_TRUE(builder.registerPackRoot("/assets/pack0", resolution, "a"));
    // The trailing slash does not change the registration key, so the call succeeds without using
    // up another place; the size check below shows one root.
    EXPECT_TRUE(builder.registerPackRoot("/assets/pack0/", resolution, "a"));  // same key
    EXPECT_TRUE(builder.isRootRegistered("/assets/pack0/"));
    EXPECT_FALSE(builder.isRootRegistered("/assets/PACK0"));  // case makes another root
    EXPECT_EQ(builder.registeredRoots.size(), 1u);

    // Starts at 1 because pack0 is already registered: 1023 more roots bring the total to exactly
    // 1024.
    for (std::size_t n = 1; n < kCatalogPackLimit; ++n)
        ASSERT_TRUE(builder.registerPackRoot(packRoot(n), resolution, "id"));
    EXPECT_EQ(builder.registeredRoots.size(), 1024u);
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);

    // A root already taken in still answers true at the limit.
    EXPECT_TRUE(builder.registerPackRoot(packRoot(7), resolution, "id"));
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);

    // The refused root is not stored: the count stays at 1024 and a later lookup still denies it.
    // The id passed in becomes the failure subject.
    EXPECT_FALSE(builder.registerPackRoot(packRoot(1024), resolution, "late"));
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::PackLimitExceeded);
    // The numeric value is fixed too, here and for the budget status below, so inserting an
    // enumerator before them would be noticed.
    EXPECT_EQ(static_cast<uint32_t>(resolution.status), 16u);
    EXPECT_EQ(resolution.failureCode, "editor_run.resource.catalog_pack_limit_exceeded");
    EXPECT_EQ(resolution.failureMessage, "Resource catalog pack limit was exceeded");
    EXPECT_EQ(resolution.failureSubject, "late");
    EXPECT_EQ(resolution.failurePath, packRoot(1024));
    EXPECT_EQ(builder.registeredRoots.size(), 1024u);
    EXPECT_FALSE(builder.isRootRegistered(packRoot(1024)));
}

TEST(ResourceCatalogBuilder, OnlyTheBudgetStatusFailsTheBuild)
{
    // A fresh resolution for each status ensures that no earlier iteration can hide or cause a
    // change. Other read errors are left for the caller to handle; false here does not mean that
    // the file was read.
    for (const int32_t status : {0, 1, 2, 3, 4, 6, -1}) {
        ResourceCatalogResolution resolution;
        EXPECT_FALSE(failOnIniBudget(status, resolution, "/a/game_profile.ini", "x")) << status;
        EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);
        EXPECT_TRUE(resolution.failureCode.empty());
    }
    ResourceCatalogResolution resolution;
    EXPECT_TRUE(failOnIniBudget(kCatalogReadBudgetExceeded, resolution, "/a/resources.ini", ""));
    EXPECT_EQ(static_cast<uint32_t>(resolution.status), 18u);
    EXPECT_EQ(resolution.failureCode, "editor_run.resource.catalog_ini_budget_exceeded");
    EXPECT_EQ(resolution.failureMessage, "Resource catalog INI byte budget was exceeded");
    EXPECT_EQ(resolution.failurePath, fs::path("/a/resources.ini"));
}

// The fields that decide the replacement, plus the key by which the survivors are recognised.
struct EntrySpec {
    const char* key;
    const char* id;
    bool primary;
    bool replacesPrimary;
};

// Builds entries in the order given, runs the removal once and returns the remaining keys in
// order, so each case can compare one list. It also requires that no diagnostic is added, which
// makes every replacement in these cases a silent one.
Strings keysAfterDrop(std::initializer_list<EntrySpec> specs)
{
    ResourceCatalogBuilder builder;
    for (const EntrySpec& spec : specs) {
        ResourceCatalogEntry entry;
        entry.key = spec.key;
        entry.profile.id = spec.id;
        entry.primary = spec.primary;
        entry.replacesPrimary = spec.replacesPrimary;
        builder.entries.push_back(entry);
    }
    builder.dropReplacedPrimaryEntries();
    EXPECT_TRUE(builder.diagnostics.empty());
    Strings keys;
    for (const ResourceCatalogEntry& entry : builder.entries)
        keys.push_back(entry.key);
    return keys;
}

TEST(ResourceCatalogBuilder, ReplacingEntryDisplacesItsOnePrimaryTwin)
{
    // Ids are grouped after trimming and case folding, so " MAIN\t" pairs with "Main". The primary
    // one leaves and the replacing entry keeps its own position at the end instead of moving into
    // the gap.
    EXPECT_EQ(keysAfterDrop({{"root", "base", true, false},
                             {"pack.main", "Main", true, false},
                             {"pack.other", "other", true, false},
                             {"app.main", " MAIN\t", false, true}}),
              (Strings{"root", "pack.other", "app.main"}));
    // A third member of the id leaves the whole group alone.
    EXPECT_EQ(keysAfterDrop({{"pack.main", "main", true, false},
                             {"pack.copy", "main", true, false},
                             {"app.main", "main", false, true}}),
              (Strings{"pack.main", "pack.copy", "app.main"}));
    // Two replacing entries and no primary one.
    EXPECT_EQ(keysAfterDrop({{"app.a", "main", false, true}, {"app.b", "main", false, true}}),
              (Strings{"app.a", "app.b"}));
    // A plain supplemental entry replaces nothing; blank ids form no group.
    EXPECT_EQ(keysAfterDrop({{"pack.main", "main", true, false}, {"app.main", "main", false, false}}),
              (Strings{"pack.main", "app.main"}));
    // One id is a blank and the other empty. Both trim to nothing, and grouping them would let
    // app.x displace an unrelated pack.
    EXPECT_EQ(keysAfterDrop({{"pack.x", " ", true, false}, {"app.x", "", false, true}}),
              (Strings{"pack.x", "app.x"}));
    // Several groups are settled in one pass, keeping the order of the rest.
    EXPECT_EQ(keysAfterDrop({{"pack.b", "b", true, false},
                             {"pack.a", "a", true, false},
                             {"app.a", "A", false, true},
                             {"app.b", "B", false, true}}),
              (Strings{"app.a", "app.b"}));
}

SupplementalRootCandidate candidate(const char* root, const char* key, const char* kind = "application-resource")
{
    return SupplementalRootCandidate{root, key, kind, false};
}

TEST(ResourceCatalogBuilder, SupplementalCandidatesSortByFoldedRootFirst)
{
    std::vector<SupplementalRootCandidate> candidates{
        candidate("/w/B", "k1"),
        candidate("/w/a", "k2"),
        candidate("/w/c", "key"),
        candidate("/w/c", "Key"),
        candidate("/w/c/./", " Key", "z"),
        candidate("/w/A", "k3"),
        candidate("/w/c/", "Key", "a"),
    };
    // The input is deliberately shuffled: "key" precedes "Key" and the roots are mixed, so the
    // expected order cannot come from the input order.
    std::sort(candidates.begin(), candidates.end(), supplementalCandidateLess);
    Strings order;
    for (const SupplementalRootCandidate& c : candidates)
        order.push_back(c.rootPath.generic_string() + "|" + c.stableKey + "|" + c.sourceKind);
    // Folding puts "/w/A" and "/w/a" together ahead of "/w/B". Between those two the exact root
    // decides before the key does, since k3 comes before k2. With equal roots the key's bytes
    // decide, so "Key" precedes "key".
    EXPECT_EQ(order, (Strings{
                         "/w/A|k3|application-resource",
                         "/w/a|k2|application-resource",
                         "/w/B|k1|application-resource",
                         "/w/c|Key|application-resource",
                         "/w/c|key|application-resource",
                         "/w/c/|Key|a",  // "/w/c/" normalises to itself and sorts after "/w/c"
                         "/w/c/./| Key|z",
                     }));
    // std::sort needs a strict order, in which no element is less than itself.
    EXPECT_FALSE(supplementalCandidateLess(candidates[0], candidates[0]));
}

TEST(ResourceCatalogBuilder, CollectionDirectoryOnTheFileSystem)
{
    TestSupport::TempDir temp;
    const fs::path file = temp.writeFile("pack/game_profile.ini", "[Game]\nId=a\n");
    fs::create_directories(temp / "real");
    fs::create_symlink(temp / "real", temp / "link");

    ResourceCatalogBuilder builder;
    // A marker value that shows whether a failed check has written to the output.
    fs::path out = "untouched";
    // An existing path that is not a directory is refused. The last argument is true in these
    // failing calls, so that leniency does not let a file or a missing path through on disk.
    EXPECT_FALSE(builder.checkCollectionDirectory(file, out, true));
    EXPECT_FALSE(builder.checkCollectionDirectory(temp / "missing", out, true));
    EXPECT_FALSE(builder.checkCollectionDirectory("", out, true));
    EXPECT_EQ(out, fs::path("untouched"));

    EXPECT_TRUE(builder.checkCollectionDirectory(temp / "link", out, false));  // links are followed
    // The link's own path is returned; following it serves the test for a directory and does not
    // replace the name.
    EXPECT_EQ(out, temp / "link");

    // Goes down into "pack" and back up with "." and "..", so the result must be made absolute and
    // normalised before it names the temporary directory.
    const fs::path relative = fs::relative(temp / "pack", fs::current_path()) / "." / "..";
    ASSERT_FALSE(relative.is_absolute());
    EXPECT_TRUE(builder.checkCollectionDirectory(relative, out, false));
    EXPECT_TRUE(out.is_absolute());
    EXPECT_EQ(out, out.lexically_normal());
    // Compares the directories themselves, because fs::relative resolves symbolic links and the
    // spelling may therefore differ from temp.path().
    EXPECT_TRUE(fs::equivalent(out, temp.path()));
}

TEST(ResourceCatalogBuilder, CollectionDirectoryThroughAnAdapter)
{
    std::vector<fs::path> asked;
    ResourceCatalogFileAccess access;
    // Reads nothing, but it has to be set: an adapter lacking this callback is not consulted, as
    // the end of the test shows.
    access.readFile = [](const fs::path&, const std::string&, uint64_t) { return CatalogFileBytes{}; };
    access.directoryStatus = [&](const fs::path& path) {
        asked.push_back(path);
        if (path == fs::path("pack/here"))
            return CatalogDirectoryStatus::Exists;
        if (path == fs::path("pack/maybe"))
            return CatalogDirectoryStatus::Unconfirmed;
        // Matches neither status handled above, and the checks below expect it to count as no
        // directory.
        return 9;
    };
    ResourceCatalogBuilder builder;
    // The builder holds a pointer, so clearing access.readFile later takes effect without
    // assigning it again, and access has to outlive the calls.
    builder.fileAccess = &access;

    fs::path out;
    // The adapter compares exact paths, so success shows that it was asked for the normalised
    // "pack/here". Unlike on disk, the relative path is not made absolute.
    EXPECT_TRUE(builder.checkCollectionDirectory("pack/./x/../here", out, false));
    EXPECT_EQ(out, fs::path("pack/here"));
    // The last argument decides whether an unconfirmed directory is accepted: the same path passes
    // with true and fails with false.
    EXPECT_TRUE(builder.checkCollectionDirectory("pack/maybe", out, true));
    EXPECT_FALSE(builder.checkCollectionDirectory("pack/maybe", out, false));
    EXPECT_FALSE(builder.checkCollectionDirectory("pack/gone", out, true));
    EXPECT_FALSE(builder.checkCollectionDirectory("", out, true));
    // Even an empty path is passed to the adapter, whose answer then decides.
    EXPECT_EQ(asked.back(), fs::path());

    const std::size_t askedBefore = asked.size();
    access.readFile = nullptr;  // an incomplete adapter is never asked
    EXPECT_FALSE(builder.checkCollectionDirectory("pack/here", out, true));
    // The unchanged count shows that the refusal came before the status callback was called,
    // although that callback would have confirmed "pack/here".
    EXPECT_EQ(asked.size(), askedBefore);
}

}  // namespace
