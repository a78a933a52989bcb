/*
 * Exercises the two walks over pack dependencies: inheritGameType, which looks for one value, and
 * inheritContentRules, which gathers settings and effects into a profile. Each case builds a
 * TestCatalog in memory, runs a walk from a starting index and checks both the value and the
 * resolution status. Dependencies are named by id and resolved without regard to case among
 * eligible entries. Finding nothing is an ordinary outcome with status Ok; only exceeding the
 * depth limit is recorded as a failure. The tests often alter the catalog between walks, so the
 * order of their steps matters.
 */
#include "resources/catalog/DependencyInheritance.h"

#include "CatalogTestCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using TestSupport::TestCatalog;

// The subject is the id of the pack at which the limit was hit, and root is that pack's own root,
// not those of the pack where the walk started.
void expectDepthFailure(const ResourceCatalogResolution& resolution, const std::string& subject, const fs::path& root)
{
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::DependencyDepthExceeded);
    EXPECT_EQ(resolution.failureCode, "editor_run.resource.dependency_depth_limit_exceeded");
    EXPECT_EQ(resolution.failureMessage, "Resource dependency graph depth limit was exceeded");
    EXPECT_EQ(resolution.failureSubject, subject);
    EXPECT_EQ(resolution.failurePath, root);
}

TEST(DependencyInheritance, GameTypeComesFromTheFirstPackDepthFirst)
{
    TestCatalog catalog;
    const std::size_t start = catalog.add("start", "first, second");
    catalog.add("first");
    catalog.addTyped("second", 2);
    ResourceCatalogResolution resolution;
    int32_t type = -1;
    // "first" has neither a type nor dependencies, so the walk moves on to "second" and returns
    // its 2.
    ASSERT_TRUE(inheritGameType(catalog.entries, catalog.eligible, start, resolution, type));
    EXPECT_EQ(type, 2);

    // A type below the first dependency is found before the second one.
    catalog.profile(1).dependencyId = "deep";
    // Becomes index 3. The walk now goes start, first, Deep and stops at 1 before it looks at
    // "second" with its 2; the differing case of "deep" does not matter.
    catalog.addTyped("Deep", 1);
    ASSERT_TRUE(inheritGameType(catalog.entries, catalog.eligible, start, resolution, type));
    EXPECT_EQ(type, 1);

    // The pack's own type comes first; an ineligible or ambiguous owner is
    // passed over.
    catalog.profile(start).hasGameType = true;
    catalog.profile(start).gameType = 0;
    ASSERT_TRUE(inheritGameType(catalog.entries, catalog.eligible, start, resolution, type));
    EXPECT_EQ(type, 0);
    catalog.profile(start).hasGameType = false;
    catalog.eligible[3] = false;  // "Deep"
    // Now "second" is owned by entries 2 and 4, so neither is followed. With Deep ineligible as
    // well, both branches from start are dead ends.
    catalog.add("SECOND");        // "second" has two owners now
    EXPECT_FALSE(inheritGameType(catalog.entries, catalog.eligible, start, resolution, type));
    // No type found is reported through the return value alone; the resolution gets neither a
    // failure nor a warning.
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);
    EXPECT_TRUE(resolution.diagnostics.empty());
}

TEST(DependencyInheritance, CyclesAndSelfReferencesEndTheWalk)
{
    TestCatalog catalog;
    const std::size_t a = catalog.add("a", "b");
    // Closes a loop a, b, a and adds a self-reference on b. A walk that did not remember the packs
    // it had visited would run on to the depth limit and report a failure instead of Ok.
    catalog.add("b", "a, b");
    ResourceCatalogResolution resolution;
    int32_t type = -1;
    EXPECT_FALSE(inheritGameType(catalog.entries, catalog.eligible, a, resolution, type));
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);
    GameProfile effective = catalog.profile(a);
    inheritContentRules(catalog.entries, catalog.eligible, a, resolution, effective);
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);

    // A pack that names its own Game.Id follows the one other pack of it.
    TestCatalog selfNamed;
    // The starting pack is not counted as an owner of its own dependency, so with no other "x"
    // there is nothing to follow.
    const std::size_t self = selfNamed.add("x", "x");
    EXPECT_FALSE(inheritGameType(selfNamed.entries, selfNamed.eligible, self, resolution, type));
    selfNamed.addTyped("X", 1);
    ASSERT_TRUE(inheritGameType(selfNamed.entries, selfNamed.eligible, self, resolution, type));
    EXPECT_EQ(type, 1);
    // Two other packs now own the id, at indexes 1 and 2, so the reference is ambiguous and the
    // type found a moment ago is no longer inherited.
    selfNamed.addTyped("x", 2);
    EXPECT_FALSE(inheritGameType(selfNamed.entries, selfNamed.eligible, self, resolution, type));
}

TEST(DependencyInheritance, ChainsOf128AreWalkedAnd129Fail)
{
    // The starting pack has depth 0, so a chain of 128 ends at p127 with depth 127, while a chain
    // of 129 reaches p128 at depth 128 and fails there.
    for (const std::size_t length : {std::size_t{128}, std::size_t{129}}) {
        TestCatalog catalog;
        const std::size_t first = catalog.addChain("p", length);
        // Placed on the far end, so its arrival in the starting profile proves that the whole
        // chain was walked.
        catalog.profile(first + length - 1).levelUpMaleEffect = "Last";
        ResourceCatalogResolution resolution;
        GameProfile effective = catalog.profile(first);
        inheritContentRules(catalog.entries, catalog.eligible, first, resolution, effective);
        if (length == 128) {
            EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);
            EXPECT_EQ(effective.resolvedMaleLevelUpEffects, Strings{"Last"});
        } else {
            expectDepthFailure(resolution, "p128", catalog.entries[128].rootPath);
        }

        ResourceCatalogResolution typeResolution;
        int32_t type = -1;
        // No pack in the chain has a type, so both lengths return false; the resolution status is
        // what tells a finished walk from one cut off by the limit.
        EXPECT_FALSE(inheritGameType(catalog.entries, catalog.eligible, first, typeResolution, type));
        if (length == 129)
            expectDepthFailure(typeResolution, "p128", catalog.entries[128].rootPath);
        else
            EXPECT_EQ(typeResolution.status, ResourceCatalogStatus::Ok);
    }

    // A type within the first 128 packs ends the walk before the limit.
    TestCatalog catalog;
    const std::size_t first = catalog.addChain("p", 129);
    // The chain starts at index 0, so this is p127, the deepest pack allowed. The walk returns
    // there and does not go on to p128.
    catalog.profile(127).hasGameType = true;
    catalog.profile(127).gameType = 2;
    ResourceCatalogResolution resolution;
    int32_t type = -1;
    ASSERT_TRUE(inheritGameType(catalog.entries, catalog.eligible, first, resolution, type));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);

    // True means the limit was exceeded and the failure has been recorded, so a caller has to stop
    // on true.
    EXPECT_FALSE(checkDependencyDepth(127, catalog.profile(0), "/x", resolution));
    EXPECT_TRUE(checkDependencyDepth(128, catalog.profile(0), "/x", resolution));
    expectDepthFailure(resolution, "p0", "/x");
}

TEST(DependencyInheritance, ContentRulesTakeTheFirstSettingAndMergeEffects)
{
    TestCatalog catalog;
    // Forms a diamond: start leads to b and c, and both lead to d. The visiting order is b, d, c,
    // d, which decides whose setting wins and where each effect lands in the lists.
    const std::size_t start = catalog.add("start", "b, c");
    const std::size_t b = catalog.add("b", "d");
    const std::size_t c = catalog.add("c", "d");
    const std::size_t d = catalog.add("d");
    catalog.profile(start).levelUpMaleEffect = "Fire";
    catalog.profile(start).levelUpFemaleEffect = "Wind";
    catalog.profile(b).levelUpMaleEffect = "FIRE";  // present in another case
    catalog.profile(b).levelUpFemaleEffect = "Heal";
    catalog.profile(b).levelUpEffectsReplace = true;  // nothing of b's dependencies through b
    // Competes with d's 3 below. b is visited first, so 2 is kept, whereas the threshold that only
    // d sets still comes through.
    catalog.profile(b).defeatedNpcExperienceModeRule = {2, true};
    catalog.profile(b).levelUpMessage = "b up";
    catalog.profile(b).levelUpMessageGiven = true;
    // Random effects join both lists: the male one gains Storm and Wind, the female one Storm
    // alone because it already has Wind.
    catalog.profile(c).levelUpRandomEffects = {"Storm", "Wind"};
    // A walk that marked d as finished after the settings-only visit below b would lose this
    // effect when c reaches d again.
    catalog.profile(d).levelUpMaleEffect = "Quake";
    catalog.profile(d).defeatedNpcExperienceModeRule = {3, true};
    catalog.profile(d).levelUpThresholdExclusive = {1, true};
    catalog.profile(d).supportMagicExperienceModeRule = {2, true};

    // Results go into this copy, so the catalog's profiles stay as set up and can be used for the
    // second run below.
    GameProfile effective = catalog.profile(start);
    effective.supportMagicExperienceModeRule = {1, true};  // the pack's own setting stays
    ResourceCatalogResolution resolution;
    inheritContentRules(catalog.entries, catalog.eligible, start, resolution, effective);
    EXPECT_EQ(resolution.status, ResourceCatalogStatus::Ok);
    EXPECT_TRUE(effective.levelUpEffectsResolved);
    // d is reached below b for its settings only, and below c for its effects.
    EXPECT_EQ(effective.resolvedMaleLevelUpEffects, (Strings{"Fire", "Storm", "Wind", "Quake"}));
    EXPECT_EQ(effective.resolvedFemaleLevelUpEffects, (Strings{"Wind", "Heal", "Storm"}));
    EXPECT_EQ(effective.levelUpEffects(1), effective.resolvedMaleLevelUpEffects);
    EXPECT_EQ(effective.defeatedNpcExperienceModeRule, (OptionalInteger{2, true}));
    EXPECT_EQ(effective.levelUpThresholdExclusive, (OptionalInteger{1, true}));
    EXPECT_EQ(effective.supportMagicExperienceModeRule, (OptionalInteger{1, true}));
    EXPECT_EQ(effective.levelUpMessage, "b up");
    EXPECT_TRUE(effective.levelUpMessageGiven);

    // A starting pack that replaces: its own effects only, settings still inherited.
    catalog.profile(start).levelUpEffectsReplace = true;
    GameProfile replacing = catalog.profile(start);
    // Must vanish: the resolved lists are rebuilt from the pack's own effects, not appended to
    // what the profile already held.
    replacing.resolvedMaleLevelUpEffects = {"stale"};
    inheritContentRules(catalog.entries, catalog.eligible, start, resolution, replacing);
    EXPECT_EQ(replacing.resolvedMaleLevelUpEffects, Strings{"Fire"});
    EXPECT_EQ(replacing.resolvedFemaleLevelUpEffects, Strings{"Wind"});
    EXPECT_EQ(replacing.defeatedNpcExperienceModeRule, (OptionalInteger{2, true}));
    // This copy was taken from the catalog without the override used in the first run, so d's
    // value 2 is inherited this time.
    EXPECT_EQ(replacing.supportMagicExperienceModeRule, (OptionalInteger{2, true}));
}

}  // namespace
