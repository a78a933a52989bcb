/*
 * Checks two walks over a pack catalog: one collects the UI fallback roots of an active pack, the
 * other settles which built-in UI profile that pack uses. Tests fill a TestCatalog, edit its
 * profiles by index and call runBoth, which gives each walk its own resolution so that their
 * diagnostics and failures stay apart. Changing the same catalog and running it again shows which
 * input decided the result. The last test calls the profile walk directly, because it needs a
 * prefilled output string.
 */
#include "resources/catalog/UiDependencyResolution.h"

#include "CatalogTestCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;
using Strings = std::vector<std::string>;
using TestSupport::TestCatalog;

struct UiRun {
    ResourceCatalogResolution resolution;
    bool collected = false;
    std::string profile;
    bool resolved = false;
    ResourceCatalogResolution profileResolution;
};

// Runs both walks for the active pack `index`.
UiRun runBoth(const TestCatalog& catalog, std::size_t index)
{
    UiRun run;
    // Both lists start empty for each run, so nothing carries over when a test runs the same
    // catalog again after changing it.
    Paths visiting;
    Paths finished;
    const ResourceCatalogEntry& active = catalog.entries[index];
    run.collected = collectUiDependencyRoots(catalog.entries, catalog.eligible, active.rootPath, active.profile,
                                             run.resolution, visiting, finished);
    // Runs even if the first walk returned false, so a test can compare how each walk ends on the
    // same input.
    run.resolved = resolveUiBaseProfile(catalog.entries, catalog.eligible, index, run.profileResolution, run.profile);
    return run;
}

// Keeps order and duplicates, so comparing the result with a list also pins how many diagnostics
// there are and their sequence.
Strings codesOf(const ResourceCatalogResolution& resolution)
{
    Strings codes;
    for (const ResourceCatalogDiagnostic& d : resolution.diagnostics)
        codes.push_back(d.code);
    return codes;
}

fs::path rootOf(const TestCatalog& catalog, std::size_t index)
{
    return catalog.entries[index].rootPath;
}

// The chain is active -> second -> third. IDs match regardless of case and surrounding blanks:
// "Second" finds "second" and " third " finds "third".
TEST(UiDependencyResolution, BaseIdChainGivesRootsInOrderAndTheBaseProfile)
{
    TestCatalog catalog;
    const std::size_t active = catalog.add("active", "dep");
    const std::size_t second = catalog.add("second");
    const std::size_t third = catalog.add("third");
    catalog.add("dep");
    catalog.profile(active).uiBaseId = "Second";
    catalog.profile(second).uiBaseId = " third ";
    catalog.profile(third).uiProfile = " tOlM ";

    const UiRun run = runBoth(catalog, active);
    EXPECT_TRUE(run.collected);
    // The base alone decides; the resource dependency plays no part.
    EXPECT_EQ(run.resolution.uiRoots, (Paths{rootOf(catalog, second), rootOf(catalog, third)}));
    EXPECT_TRUE(run.resolution.diagnostics.empty());
    EXPECT_TRUE(run.resolved);
    // The value is found two steps away from the active pack and comes back trimmed and in upper
    // case: " tOlM " becomes "TOLM".
    EXPECT_EQ(run.profile, "TOLM");

    // The active pack's own supported profile comes first; an unsupported
    // one ends the walk without a result.
    catalog.profile(active).uiProfile = "lorun";
    EXPECT_EQ(runBoth(catalog, active).profile, "LORUN");
    catalog.profile(active).uiProfile = "retro";
    const UiRun unsupported = runBoth(catalog, active);
    // The chain to third is still in place and would give TOLM, so a false result proves that the
    // bases are not tried after an unsupported own profile.
    EXPECT_FALSE(unsupported.resolved);
    EXPECT_EQ(unsupported.profile, "");
    // Finding no profile is a normal outcome: it is told by the return value and leaves the status
    // at Ok.
    EXPECT_EQ(unsupported.profileResolution.status, ResourceCatalogStatus::Ok);
}

// "Base" and "base" are the same ID once case is ignored, so "BASE" has two owners. For a UI base
// this is a failure, while the same situation in a resource dependency is only a warning.
TEST(UiDependencyResolution, BaseIdWithSeveralOwnersFailsBothWalks)
{
    TestCatalog catalog;
    const std::size_t active = catalog.add("active");
    catalog.add("Base");
    catalog.add("base");
    catalog.profile(active).uiBaseId = "BASE";

    const UiRun run = runBoth(catalog, active);
    for (const ResourceCatalogResolution* resolution : {&run.resolution, &run.profileResolution}) {
        EXPECT_EQ(resolution->status, ResourceCatalogStatus::UiDependencyAmbiguous);
        EXPECT_EQ(resolution->failureCode, "resource.catalog.ui_dependency_id_ambiguous");
        EXPECT_EQ(resolution->failureMessage, "Declared UI dependency ID has multiple owners");
        // The subject is the ID as the active pack wrote it, and the path is that pack's root, not
        // the root of either owner.
        EXPECT_EQ(resolution->failureSubject, "BASE");
        EXPECT_EQ(resolution->failurePath, rootOf(catalog, active));
    }
    EXPECT_FALSE(run.collected);
    EXPECT_FALSE(run.resolved);
    EXPECT_EQ(run.profile, "");

    // One of them ineligible: no longer ambiguous.
    catalog.eligible[2] = false;
    const UiRun single = runBoth(catalog, active);
    EXPECT_TRUE(single.collected);
    // Index 2 was "base", so "Base" at index 1 is the one owner left.
    EXPECT_EQ(single.resolution.uiRoots, Paths{rootOf(catalog, 1)});
}

// With no UI base set, the comma-separated resource dependencies serve as fallbacks. A bad ID
// among them adds a warning and the walk goes on to the next, so "found" is still reached.
TEST(UiDependencyResolution, MissingAndAmbiguousIdsAreWarnings)
{
    TestCatalog catalog;
    const std::size_t active = catalog.add("active", "missing, twin, found");
    catalog.add("twin");
    catalog.add("TWIN");
    const std::size_t found = catalog.add("found");

    const UiRun run = runBoth(catalog, active);
    EXPECT_TRUE(run.collected);
    EXPECT_EQ(run.resolution.uiRoots, Paths{rootOf(catalog, found)});
    // The codes follow the order of the declared list: "missing", then "twin". This has to be an
    // ASSERT because the lines below index into the diagnostics.
    ASSERT_EQ(codesOf(run.resolution),
              (Strings{"resource.catalog.dependency_not_found", "resource.catalog.dependency_id_ambiguous"}));
    const ResourceCatalogDiagnostic& missing = run.resolution.diagnostics[0];
    EXPECT_EQ(missing.severity, CatalogSeverity::Warning);
    EXPECT_EQ(missing.message, "Declared resource dependency ID was not found; local UI remains available");
    EXPECT_EQ(missing.gameId, "missing");
    EXPECT_EQ(missing.entryKey, "");
    EXPECT_EQ(missing.path, rootOf(catalog, active));
    EXPECT_EQ(run.resolution.diagnostics[1].message,
              "Declared resource dependency ID has multiple owners; the ambiguous UI fallback was ignored");
    EXPECT_EQ(run.resolution.diagnostics[1].gameId, "twin");

    // A BaseId nobody owns: the default UI, or the built-in profile it names.
    catalog.profile(active).uiBaseId = "Vesk2";
    const UiRun base = runBoth(catalog, active);
    // "found" is still declared as a resource dependency, yet no root is listed: a UI base
    // replaces those fallbacks even when nobody owns its ID.
    EXPECT_TRUE(base.resolution.uiRoots.empty());
    ASSERT_EQ(codesOf(base.resolution), Strings{"resource.catalog.ui_dependency_not_found"});
    EXPECT_EQ(base.resolution.diagnostics[0].message,
              "Declared UI dependency ID was not found; the default UI will be used");
    EXPECT_EQ(base.resolution.diagnostics[0].gameId, "Vesk2");
    EXPECT_TRUE(base.resolved);
    EXPECT_EQ(base.profile, "VESK2");
}

TEST(UiDependencyResolution, MutualBasesAndSelfNamedBases)
{
    TestCatalog catalog;
    const std::size_t a = catalog.add("a");
    const std::size_t b = catalog.add("b");
    catalog.profile(a).uiBaseId = "b";
    catalog.profile(b).uiBaseId = "a";
    const UiRun run = runBoth(catalog, a);
    EXPECT_TRUE(run.collected);
    // Following b's base leads back to a, so a's own root is listed after b. The walk stops there
    // with one warning that names a.
    EXPECT_EQ(run.resolution.uiRoots, (Paths{rootOf(catalog, b), rootOf(catalog, a)}));
    ASSERT_EQ(codesOf(run.resolution), Strings{"resource.catalog.ui_dependency_cycle_ignored"});
    EXPECT_EQ(run.resolution.diagnostics[0].message, "Resource UI dependency cycle was ignored");
    EXPECT_EQ(run.resolution.diagnostics[0].gameId, "a");
    EXPECT_EQ(run.resolution.diagnostics[0].path, rootOf(catalog, a));
    EXPECT_FALSE(run.resolved);  // nothing in the cycle names a profile
    EXPECT_EQ(run.profileResolution.status, ResourceCatalogStatus::Ok);

    TestCatalog selfNamed;
    const std::size_t self = selfNamed.add("x");
    selfNamed.profile(self).uiBaseId = "x";
    // A pack does not count as the owner of its own base ID. With no other "x" around, the base is
    // reported as not found rather than as a cycle.
    EXPECT_EQ(codesOf(runBoth(selfNamed, self).resolution), Strings{"resource.catalog.ui_dependency_not_found"});
    const std::size_t other = selfNamed.add("X");
    selfNamed.profile(other).uiProfile = "Lorun";
    const UiRun followed = runBoth(selfNamed, self);
    // Now "X" matches too, but because the declaring pack is left out there is a single owner and
    // no ambiguity.
    EXPECT_EQ(followed.resolution.uiRoots, Paths{rootOf(selfNamed, other)});
    EXPECT_EQ(followed.profile, "LORUN");
}

// The packs form one chain, p0 -> p1 -> ... -> p129, with no profile set at first.
TEST(UiDependencyResolution, LongBaseChainsAreCutAtTheDepthLimit)
{
    TestCatalog catalog;
    for (std::size_t i = 0; i < 130; ++i) {
        const std::size_t index = catalog.add("p" + std::to_string(i));
        if (i + 1 < 130)
            catalog.profile(index).uiBaseId = "p" + std::to_string(i + 1);
    }
    const UiRun run = runBoth(catalog, 0);
    EXPECT_TRUE(run.collected);
    // The roots run from p1 to p128, since the active p0 is not listed. The branch is cut at p128,
    // so p129 never appears.
    ASSERT_EQ(run.resolution.uiRoots.size(), 128u);
    EXPECT_EQ(run.resolution.uiRoots.front(), rootOf(catalog, 1));
    EXPECT_EQ(run.resolution.uiRoots.back(), rootOf(catalog, 128));
    ASSERT_EQ(codesOf(run.resolution), Strings{"resource.catalog.ui_dependency_depth_ignored"});
    EXPECT_EQ(run.resolution.diagnostics[0].message,
              "Resource UI dependency branch exceeded the depth limit and was ignored");
    EXPECT_EQ(run.resolution.diagnostics[0].gameId, "p128");
    EXPECT_EQ(run.resolution.diagnostics[0].path, rootOf(catalog, 128));

    EXPECT_FALSE(run.resolved);
    // The two walks treat the same cut differently: collecting roots warns and succeeds, while the
    // profile walk fails, with p128 as the subject in both.
    EXPECT_EQ(run.profileResolution.status, ResourceCatalogStatus::DependencyDepthExceeded);
    EXPECT_EQ(run.profileResolution.failureCode, "editor_run.resource.dependency_depth_limit_exceeded");
    EXPECT_EQ(run.profileResolution.failureSubject, "p128");
    EXPECT_EQ(run.profileResolution.failurePath, rootOf(catalog, 128));

    // A profile within reach ends the walk before the limit.
    catalog.profile(127).uiProfile = "vesk2";
    // p127 lies one step before the cut at p128, so its profile is still read.
    const UiRun reached = runBoth(catalog, 0);
    EXPECT_EQ(reached.profile, "VESK2");
    EXPECT_EQ(reached.profileResolution.status, ResourceCatalogStatus::Ok);
}

TEST(UiDependencyResolution, ProfileFallsBackToGameIdAndGameType)
{
    struct Case {
        const char* name;
        void (*setUp)(TestCatalog&);  // entry 0 is active with BaseId "owner", entry 1 the owner
        const char* expected;
    };
    // In the first case the owner's "retro" also rules out its type 1, which would give TOLM, so
    // the active pack's type 2 decides. In the third, the owner's ID wins over its type 0; the
    // active's base ID changes with it so that the two still match. In the fourth, type 9 maps to
    // no profile and the active's own ID is used.
    const Case cases[] = {
        {"owner with an unsupported profile; active of type 2",
         [](TestCatalog& c) {
             c.profile(1).uiProfile = "retro";
             c.profile(1).hasGameType = true;
             c.profile(1).gameType = 1;
             c.profile(0).hasGameType = true;
             c.profile(0).gameType = 2;
         },
         "LORUN"},
        {"owner inherits type 1 through its dependency",
         [](TestCatalog& c) {
             c.profile(1).dependencyId = "typed";
             c.addTyped("typed", 1);
         },
         "TOLM"},
        {"owner's Game.Id names a profile",
         [](TestCatalog& c) {
             c.profile(0).uiBaseId = "Lorun";
             c.profile(1).id = "lorun";
             c.profile(1).hasGameType = true;
             c.profile(1).gameType = 0;
         },
         "LORUN"},
        {"owner of an unknown type; active's Game.Id", [](TestCatalog& c) {
             c.profile(1).hasGameType = true;
             c.profile(1).gameType = 9;
             c.profile(0).id = "Tolm";
         },
         "TOLM"},
        {"nothing anywhere", [](TestCatalog&) {}, ""},
    };
    for (const Case& c : cases) {
        TestCatalog catalog;
        catalog.add("active");
        catalog.add("owner");
        catalog.profile(0).uiBaseId = "owner";
        c.setUp(catalog);
        ResourceCatalogResolution resolution;
        // Prefilled to show that the output is cleared when no profile is found.
        std::string profile = "stale";
        // The call must return true exactly when a profile is expected. Wrapping the expected text
        // in std::string compares contents instead of pointers.
        EXPECT_EQ(resolveUiBaseProfile(catalog.entries, catalog.eligible, 0, resolution, profile),
                  std::string(c.expected) != "")
            << c.name;
        EXPECT_EQ(profile, c.expected) << c.name;
        EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok) << c.name;
    }
}

}  // namespace
