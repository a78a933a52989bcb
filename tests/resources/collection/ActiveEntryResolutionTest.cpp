/*
 * Checks how one active pack is resolved from a whole collection: its lookup, ordered search
 * roots, inherited rules, UI profile, warnings and failure fields. Most tests write small packs
 * through DiskCollection, then resolve by entry key or by game ID; the depth and exception tests
 * pass in a MemoryCatalogFiles adapter instead. Where the plain listing should agree with or
 * differ from the resolution, listResourceCatalog is run on the same root. Expected warnings are
 * picked out by code with withCode, since a resolution may carry unrelated ones too.
 */
#include "resources/collection/ActiveEntryResolution.h"
#include "resources/catalog/CatalogListing.h"

#include "DiskCollection.h"
#include "MemoryCatalogFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TestSupport::DiskCollection;
using TestSupport::withCode;

// The parts of a catalog root that the tests compare. In the expected lists kind 0 is the active
// pack, 1 a dependency and 2 the common root. The defaulted comparison lets whole vectors be
// checked at once.
struct RootView {
    uint32_t kind;
    fs::path root;
    std::string id;
    bool operator==(const RootView&) const = default;
};

// Keeps the order of the roots, because the tests pin that order as well as the contents.
std::vector<RootView> rootsOf(const ResourceCatalogResolution& r)
{
    std::vector<RootView> roots;
    for (const ResourceCatalogRoot& root : r.roots)
        roots.push_back({root.kind, root.root, root.id});
    return roots;
}

// Builds manifest text with the type in front. The Type line has to precede `more`, which may open
// a new section that would otherwise swallow it: typed(2, "[UI]\nProfile=retro\n") gives
// "Type=2\n[UI]\nProfile=retro\n".
std::string typed(int type, const std::string& more = "")
{
    return "Type=" + std::to_string(type) + "\n" + more;
}

// A pack's entry key is "pack." plus its folder name. Lookup by key ignores case and surrounding
// white space, so " \tPACK.Alpha\r\n" finds pack.alpha. Lookup by game ID ignores case only:
// "aLPHA" is found, " Alpha" is not.
TEST(ActiveEntryResolution, LookupByKeyAndByIdWithTheirFailures)
{
    DiskCollection c;
    c.pack("alpha", "Alpha", typed(1));
    c.pack("beta", "Beta", typed(1));
    // Serves as the reference for the failing cases, which must report the same collection root
    // and as many diagnostics as the listing.
    const ResourceCatalogListing listing = listResourceCatalog(c.root());
    ASSERT_EQ(listing.status, ResourceCatalogStatus::Ok);

    const struct {
        const char* requested;
        CatalogLookup lookup;
        ResourceCatalogStatus status;
        const char* key;  // resolved entry, or the failure message
    } cases[] = {
        {" \tPACK.Alpha\r\n", CatalogLookup::EntryKey, ResourceCatalogStatus::Ok, "pack.alpha"},
        {"pack.beta", CatalogLookup::EntryKey, ResourceCatalogStatus::Ok, "pack.beta"},
        {"aLPHA", CatalogLookup::GameId, ResourceCatalogStatus::Ok, "pack.alpha"},
        {"", CatalogLookup::EntryKey, ResourceCatalogStatus::NotFound, kResolutionKeyNotFoundMessage},
        {"  ", CatalogLookup::EntryKey, ResourceCatalogStatus::NotFound, kResolutionKeyNotFoundMessage},
        {"pack.gamma", CatalogLookup::EntryKey, ResourceCatalogStatus::NotFound, kResolutionKeyNotFoundMessage},
        {" Alpha", CatalogLookup::GameId, ResourceCatalogStatus::NotFound, kResolutionIdNotFoundMessage},
        {"", CatalogLookup::GameId, ResourceCatalogStatus::NotFound, kResolutionIdNotFoundMessage},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.requested);
        const ResourceCatalogResolution r = resolveCatalogEntry({c.root(), {}}, k.requested, k.lookup, nullptr);
        ASSERT_EQ(r.status, k.status);
        // `key` is read in two ways: as the entry key on success and, after the `continue`, as the
        // message of a failed lookup.
        if (k.status == ResourceCatalogStatus::Ok) {
            EXPECT_EQ(r.activeEntryKey, k.key);
            EXPECT_TRUE(r.failureCode.empty());
            continue;
        }
        EXPECT_EQ(r.failureCode, kResolutionNotFoundCode);
        EXPECT_EQ(r.failureMessage, k.key);
        EXPECT_EQ(r.failureSubject, k.requested);  // untrimmed
        EXPECT_EQ(r.failurePath, listing.collectionRoot);
        EXPECT_EQ(r.diagnostics.size(), listing.diagnostics.size());  // all of the catalog's
    }
}

// "Same" and "sAME" collide because IDs ignore case. An entry key is unique, but selecting by key
// fails as well if the chosen pack shares its ID with another.
TEST(ActiveEntryResolution, SharedGameIdIsAmbiguousByIdAndByKey)
{
    DiskCollection c;
    c.pack("one", "Same", typed(0));
    c.pack("two", "sAME", typed(0));
    c.pack("other", "Other", typed(0));

    const ResourceCatalogResolution byId = resolveCatalogEntryById(c.root(), "same");
    EXPECT_EQ(byId.status, ResourceCatalogStatus::Ambiguous);
    EXPECT_EQ(byId.failureCode, kResolutionAmbiguousCode);
    EXPECT_EQ(byId.failureMessage, kResolutionRequestAmbiguousMessage);
    // Here the subject is the ID as requested. For the lookup by key below, it is the ID written
    // in the selected pack, "sAME", and not the key.
    EXPECT_EQ(byId.failureSubject, "same");
    EXPECT_FALSE(withCode(byId.diagnostics, "resource.catalog.duplicate_game_id").empty());

    const ResourceCatalogResolution byKey = resolveCatalogEntryByKey(c.root(), "pack.two");
    EXPECT_EQ(byKey.status, ResourceCatalogStatus::Ambiguous);
    EXPECT_EQ(byKey.failureMessage, kResolutionSelectedAmbiguousMessage);
    EXPECT_EQ(byKey.failureSubject, "sAME");
    EXPECT_EQ(byKey.failurePath, c.root());

    // The pack with an id of its own is unaffected.
    EXPECT_EQ(resolveCatalogEntryByKey(c.root(), "pack.other").status, ResourceCatalogStatus::Ok);
}

TEST(ActiveEntryResolution, SuccessfulResolutionFillsEveryField)
{
    DiskCollection c;
    // Hero sets no DamageProfile and no UI profile, so the results below show both ways of filling
    // a gap: the damage profile comes from Base, and LORUN follows from type 2.
    c.pack("hero", "Hero", typed(2, "[Resource]\nDependencyId=Base\n[Save]\nNamespace=hero-saves\n"
                                       "[UI]\nPreferLocal=false\n"));
    c.pack("base", "Base", typed(2, "[Combat]\nDamageProfile=lorun\n"));
    c.pack("common", "Ignored");  // the common folder is no pack
    // An unrelated pack, there so that the loop at the end can show that findings about other
    // packs are left out.
    c.pack("loner", "Loner", typed(0));

    const ResourceCatalogResolution r = resolveCatalogEntryByKey(c.root(), "pack.hero");
    ASSERT_EQ(r.status, ResourceCatalogStatus::Ok) << r.failureMessage;
    EXPECT_EQ(r.collectionRoot, c.root());
    EXPECT_EQ(r.activeRoot, c / "hero");
    EXPECT_EQ(r.activeId, "Hero");
    EXPECT_EQ(r.activeEntryKey, "pack.hero");
    EXPECT_EQ(r.saveNamespace, "hero-saves");
    EXPECT_FALSE(r.preferLocalUi);
    EXPECT_EQ(r.profile.uiProfile, "LORUN");
    EXPECT_EQ(r.profile.damageProfile(), DamageProfile::Lorun);
    EXPECT_EQ(r.commonRoot, c / "common");
    // The order is the active pack, its dependency, then the common root. The last has an empty ID
    // even though its manifest declares "Ignored".
    EXPECT_EQ(rootsOf(r), (std::vector<RootView>{{0, c / "hero", "Hero"}, {1, c / "base", "Base"},
                                                 {2, c / "common", ""}}));
    // Without a UI base, the resource dependencies are the UI fallbacks.
    EXPECT_EQ(r.uiRoots, std::vector<fs::path>{c / "base"});
    // Only findings of this pack or of the collection as a whole.
    for (const ResourceCatalogDiagnostic& d : r.diagnostics)
        EXPECT_TRUE(d.entryKey.empty() || d.entryKey == "pack.hero") << d.code << " " << d.entryKey;
    EXPECT_FALSE(r.diagnostics.empty());  // the defaulted release metadata of pack.hero at least
}

TEST(ActiveEntryResolution, GameTypeAndUiProfileAreSettled)
{
    // Each row lists a manifest, the settled type and profile, and how many "defaulted" warnings
    // are expected. Without a type, 0 is used with one warning and gives VESK2. An unsupported
    // "retro" with type 2 falls back to LORUN and warns once. A UI base that does not exist also
    // ends at LORUN through the type, but without that UI warning.
    const struct {
        const char* label;
        const char* manifest;
        int32_t gameType;
        const char* uiProfile;
        std::size_t typeDefaulted;
        std::size_t uiDefaulted;
    } cases[] = {
        {"no type, no UI", "", 0, "VESK2", 1, 0},
        {"declared type", "Type=1\n", 1, "TOLM", 0, 0},
        {"inherited type", "[Resource]\nDependencyId=lorun-base\n", 2, "LORUN", 0, 0},
        {"profile in any case", "Type=0\n[UI]\nProfile= tOlM \n", 0, "TOLM", 0, 0},
        {"unsupported profile", "Type=2\n[UI]\nProfile=retro\n", 2, "LORUN", 0, 1},
        {"UI base gives the profile", "Type=0\n[UI]\nBaseId=TolmUi\n", 0, "TOLM", 0, 0},
        {"UI base without profile", "Type=2\n[UI]\nBaseId=Missing\n", 2, "LORUN", 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        // A new collection for each row keeps the manifests apart; only the manifest of "Pack"
        // varies, while its two possible targets stay the same.
        DiskCollection c;
        c.pack("pack", "Pack", k.manifest);
        c.pack("lorunbase", "lorun-base", typed(2));
        // Its type 0 alone would lead to VESK2, so TOLM in the UI base row can only have come from
        // this Profile line.
        c.pack("tolmui", "TolmUi", typed(0, "[UI]\nProfile=Tolm\n"));
        const ResourceCatalogResolution r = resolveCatalogEntryById(c.root(), "Pack");
        ASSERT_EQ(r.status, ResourceCatalogStatus::Ok) << r.failureMessage;
        EXPECT_EQ(r.profile.gameType, k.gameType);
        // Holds for the defaulted type too, so code that reads the resolved profile finds a type
        // in every row.
        EXPECT_TRUE(r.profile.hasGameType);
        EXPECT_EQ(r.profile.uiProfile, k.uiProfile);
        const auto defaulted = withCode(r.diagnostics, "resource.catalog.game_type_defaulted");
        ASSERT_EQ(defaulted.size(), k.typeDefaulted);
        if (!defaulted.empty()) {
            EXPECT_EQ(defaulted[0].message, "Game.Type could not be inherited; the VESK2 default was used");
            EXPECT_EQ(defaulted[0].entryKey, "pack.pack");
            EXPECT_EQ(defaulted[0].gameId, "Pack");
            EXPECT_EQ(defaulted[0].path, c / "pack");
        }
        const auto uiDefaulted = withCode(r.diagnostics, "resource.catalog.ui_profile_defaulted");
        ASSERT_EQ(uiDefaulted.size(), k.uiDefaulted);
        if (!uiDefaulted.empty()) {
            EXPECT_EQ(uiDefaulted[0].message, "Unsupported UI.Profile was ignored; a default UI profile was selected");
        }
    }
}

TEST(ActiveEntryResolution, DependencyRootsInDepthFirstOrderWithCyclesAndMissingIds)
{
    DiskCollection c;
    // The dependencies are walked depth first: A goes to B, B to C, C to D. Back in B, the ID A
    // closes a cycle; back in A, C is already done and "Nowhere" has no owner.
    c.pack("a", "A", typed(0, "[Resource]\nDependencyId=B, C, Nowhere\n"));
    c.pack("b", "B", typed(0, "[Resource]\nDependencyId=C,A\n"));
    c.pack("c", "C", typed(0, "[Resource]\nDependencyId=D\n"));
    c.pack("d", "D", typed(0));
    c.pack("e", "E", typed(0, "[Resource]\nDependencyId=Twin\n"));
    c.pack("twin1", "Twin", typed(0));
    c.pack("twin2", "twin", typed(0));

    const ResourceCatalogResolution r = resolveCatalogEntryByKey(c.root(), "pack.a");
    ASSERT_EQ(r.status, ResourceCatalogStatus::Ok) << r.failureMessage;
    EXPECT_EQ(rootsOf(r), (std::vector<RootView>{
                              {0, c / "a", "A"}, {1, c / "b", "B"}, {1, c / "c", "C"}, {1, c / "d", "D"}}));

    // B leads back to A: one cycle warning naming A. C is reached twice but
    // walked once, without a warning.
    const auto cycles = withCode(r.diagnostics, "resource.catalog.dependency_cycle_ignored");
    // An exact count, so that a second warning for C, which both A and B declare, would make the
    // test fail.
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles[0].message, "Resource dependency cycle was ignored");
    EXPECT_EQ(cycles[0].entryKey, "");
    EXPECT_EQ(cycles[0].gameId, "A");
    EXPECT_EQ(cycles[0].path, c / "a");

    const auto missing = withCode(r.diagnostics, "resource.catalog.dependency_not_found");
    // The UI fallback walk uses the same code for a missing dependency but another message, so the
    // content warning has to be found by its text and not by its position.
    const auto content = std::find_if(missing.begin(), missing.end(), [](const ResourceCatalogDiagnostic& d) {
        return d.message == "Declared resource dependency ID was not found; local content remains available";
    });
    ASSERT_NE(content, missing.end());
    EXPECT_EQ(content->gameId, "Nowhere");
    EXPECT_EQ(content->path, c / "a");

    // An id with two owners is ignored with a warning; E itself resolves.
    const ResourceCatalogResolution e = resolveCatalogEntryByKey(c.root(), "pack.e");
    ASSERT_EQ(e.status, ResourceCatalogStatus::Ok);
    // With the ambiguous "Twin" ignored, only the active pack is left as a root.
    EXPECT_EQ(rootsOf(e), (std::vector<RootView>{{0, c / "e", "E"}}));
    const auto ambiguous = withCode(e.diagnostics, "resource.catalog.dependency_id_ambiguous");
    // Checks just that there is at least one, because the UI fallbacks can report the same ID
    // under this code. The first one is the content warning.
    ASSERT_FALSE(ambiguous.empty());
    EXPECT_EQ(ambiguous[0].message,
              "Declared resource dependency ID has multiple owners; the ambiguous dependency was ignored");
    EXPECT_EQ(ambiguous[0].gameId, "Twin");
}

TEST(ActiveEntryResolution, ChainDeeperThanTheLimitIsCutAndFailsTheContentRules)
{
    // In memory: 130 packs p000 -> p001 -> ... -> p129, each with a type.
    TestSupport::MemoryCatalogFiles files;
    files.addFolder("/col");
    for (int i = 0; i < 130; ++i) {
        char name[16];
        // Three digits give every name the same length, from "p000" to "p129", and fit easily into
        // the 16 bytes.
        std::snprintf(name, sizeof name, "p%03d", i);
        char next[16];
        std::snprintf(next, sizeof next, "p%03d", i + 1);
        files.childNames.push_back(name);
        // The last pack, p129, gets no DependencyId. The name p130 is formed for it but never
        // written, so the chain has no missing ID at its end.
        files.addFile(std::string("/col/") + name, "game_profile.ini",
                      std::string("[Game]\nId=") + name + "\nType=0\n" +
                          (i < 129 ? std::string("[Resource]\nDependencyId=") + next + "\n" : ""));
    }
    const ResourceCatalogResolution r = resolveCatalogEntryById("/col", "p000", files.adapter());
    // The cut itself is only a warning in the diagnostics, yet the resolution as a whole ends with
    // this status. The roots gathered up to the cut are still returned.
    EXPECT_EQ(r.status, ResourceCatalogStatus::DependencyDepthExceeded);
    // The active p000 plus the 128 dependencies p001 to p128. p129 lies beyond the cut and is not
    // a root.
    ASSERT_EQ(r.roots.size(), 129u);
    EXPECT_EQ(r.roots.back().id, "p128");
    const auto cut = withCode(r.diagnostics, "resource.catalog.dependency_depth_ignored");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].gameId, "p128");
    // Unlike the cycle warning, which leaves the entry key empty, this one names the pack at which
    // the branch was cut.
    EXPECT_EQ(cut[0].entryKey, "pack.p128");
    EXPECT_EQ(cut[0].message, "Resource dependency branch exceeded the depth limit and was ignored");
}

// The active pack has type 1 and no rules of its own, so each rule is sought along Other, Helper
// and Base in that order. Other is skipped because its type is 2, and Helper because it is
// resource-only, which leaves Base to supply "shared".
TEST(ActiveEntryResolution, RulesAreInheritedAlongTheRootsInOrder)
{
    DiskCollection c;
    c.pack("a", "A", typed(1, "[Resource]\nDependencyId=Other,Helper,Base\n"));
    c.pack("other", "Other", typed(2, "[Combat]\nDamageProfile=lorun\n"));  // another game's damage rules
    c.pack("helper", "Helper",
           "[Combat]\nDamageProfile=vesk2\n[Resource]\nResourceOnly=true\n");  // not playable
    // Carries one acceptable and one refused ratio, 1/2 and 7/3, to show that a bad value does not
    // spoil the pack's other rules.
    c.pack("base", "Base",
           typed(1, "[Combat]\nDamageProfile=shared\nMagicTimingMode=LogicFrames\n"
                    "AttackReleaseFrameRatio=1/2\nMagicReleaseFrameRatio=7/3\n[Script]\nMoveScreenProfile=native\n"));

    const ResourceCatalogResolution r = resolveCatalogEntryByKey(c.root(), "pack.a");
    ASSERT_EQ(r.status, ResourceCatalogStatus::Ok) << r.failureMessage;
    const GameProfile& p = r.profile;
    EXPECT_TRUE(p.damageProfileRule.given);
    EXPECT_EQ(p.damageProfile(), DamageProfile::Shared);
    // The second member of the pair says that the value was given, so this checks both the
    // inherited value and its flag.
    EXPECT_EQ(p.magicTimingMode, (OptionalInteger{MagicTimingMode::LogicFrames, true}));
    EXPECT_EQ(p.moveScreenProfile, (OptionalInteger{MoveScreenProfile::Native, true}));
    EXPECT_TRUE(p.attackReleaseFrameRatioGiven);
    EXPECT_EQ(p.attackReleaseFrameRatio, (FrameRatio{1, 2}));
    // The source is the game ID of the pack that supplied the ratio, not that of the active pack.
    EXPECT_EQ(p.attackReleaseFrameRatioSource, "Base");
    EXPECT_FALSE(p.magicReleaseFrameRatioGiven);  // Base's value was refused
    const auto ratio = withCode(r.diagnostics, "resource.catalog.action_release_frame_ratio_invalid");
    ASSERT_EQ(ratio.size(), 1u);
    // The warning is charged to the pack that holds the bad value, even though pack.a is the one
    // being resolved.
    EXPECT_EQ(ratio[0].entryKey, "pack.base");

    // The pack's own values come first.
    DiskCollection own;
    own.pack("a", "A", typed(1, "[Combat]\nMagicTimingMode=NativeAnimationFrames\n[Resource]\nDependencyId=Base\n"));
    // Has the same type as A, so its LogicFrames could be inherited. The result below therefore
    // shows that A's own value wins.
    own.pack("base", "Base", typed(1, "[Combat]\nMagicTimingMode=LogicFrames\n"));
    const ResourceCatalogResolution mine = resolveCatalogEntryByKey(own.root(), "pack.a");
    ASSERT_EQ(mine.status, ResourceCatalogStatus::Ok);
    EXPECT_EQ(mine.profile.magicTimingMode.value, MagicTimingMode::NativeAnimationFrames);
}

TEST(ActiveEntryResolution, CommonRootConfiguredMissingSharedOrAbsent)
{
    // Configured but missing: reported by the resolution, listed as is.
    DiskCollection missing;
    missing.resources("[Collection]\nCommonPath=Shared\n");
    missing.pack("a", "A", typed(0));
    const ResourceCatalogResolution r = resolveCatalogEntryByKey(missing.root(), "pack.a");
    ASSERT_EQ(r.status, ResourceCatalogStatus::Ok);
    // The resolution leaves the common root empty and adds no search root for it, while the
    // listing further down still returns the configured path.
    EXPECT_TRUE(r.commonRoot.empty());
    EXPECT_EQ(r.roots.size(), 1u);
    const auto unavailable = withCode(r.diagnostics, "resource.catalog.common_root_unavailable");
    ASSERT_EQ(unavailable.size(), 1u);
    EXPECT_EQ(unavailable[0].message,
              "Configured collection Common resource root is unavailable; local content remains available");
    // The warning is tied to the pack being resolved, although the setting belongs to the whole
    // collection.
    EXPECT_EQ(unavailable[0].entryKey, "pack.a");
    EXPECT_EQ(unavailable[0].gameId, "A");
    // CommonPath was written as "Shared", but the reported path has it in lower case.
    EXPECT_EQ(unavailable[0].path, missing / "shared");
    const ResourceCatalogListing listing = listResourceCatalog(missing.root());
    EXPECT_EQ(listing.commonRoot, missing / "shared");
    EXPECT_TRUE(withCode(listing.diagnostics, "resource.catalog.common_root_unavailable").empty());

    // No CommonPath and no "common" folder: nothing, silently.
    DiskCollection absent;
    absent.pack("a", "A", typed(0));
    const ResourceCatalogResolution none = resolveCatalogEntryByKey(absent.root(), "pack.a");
    ASSERT_EQ(none.status, ResourceCatalogStatus::Ok);
    EXPECT_TRUE(none.commonRoot.empty());
    EXPECT_TRUE(withCode(none.diagnostics, "resource.catalog.common_root_unavailable").empty());
    EXPECT_TRUE(listResourceCatalog(absent.root()).commonRoot.empty());

    // A common folder that is also a dependency (offered as a supplemental
    // root) is searched once, as the dependency.
    DiskCollection shared;
    shared.pack("a", "A", typed(0, "[Resource]\nDependencyId=Shared\n"));
    shared.pack("common", "Shared", typed(0));
    // The common folder is not treated as a pack by itself, so offering it as a supplemental root
    // is what gives the ID "Shared" an owner for A to depend on.
    ResourceCatalogRequest request{shared.root(), {{shared / "common", "extra:common", "test", false}}};
    const ResourceCatalogResolution once = resolveCatalogEntryByKey(request, "pack.a");
    ASSERT_EQ(once.status, ResourceCatalogStatus::Ok) << once.failureMessage;
    // The folder is still known as the common root, even though the list below holds it just once,
    // with kind 1 and its ID, and has no entry of kind 2.
    EXPECT_EQ(once.commonRoot, shared / "common");
    EXPECT_EQ(rootsOf(once), (std::vector<RootView>{{0, shared / "a", "A"}, {1, shared / "common", "Shared"}}));
}

TEST(ActiveEntryResolution, BuildFailuresAndExceptionsBecomeStatuses)
{
    // The path must not exist on the machine that runs the test. Both functions then report the
    // unavailable root by status alone, with no diagnostics.
    const fs::path nowhere = "/nonexistent/veskara/collection";
    const ResourceCatalogResolution r = resolveCatalogEntryById(nowhere, "x");
    EXPECT_EQ(r.status, ResourceCatalogStatus::AssetsRootUnavailable);
    EXPECT_TRUE(r.diagnostics.empty());
    const ResourceCatalogListing l = listResourceCatalog(nowhere);
    EXPECT_EQ(l.status, ResourceCatalogStatus::AssetsRootUnavailable);
    EXPECT_TRUE(l.entries.empty());
    EXPECT_TRUE(l.diagnostics.empty());

    // A file access that throws: the boundary turns it into status 2.
    TestSupport::MemoryCatalogFiles files;
    files.addFolder("/col");
    // Only readFile is replaced. The rest of the adapter still serves "/col", so the failure comes
    // from the exception and not from a missing folder.
    ResourceCatalogFileAccess throwing = files.adapter();
    throwing.readFile = [](const fs::path&, const std::string&, uint64_t) -> CatalogFileBytes {
        throw std::runtime_error("unrepresentable");
    };
    const ResourceCatalogRequest request{"/col/./", {}};
    const ResourceCatalogResolution thrown = resolveCatalogEntryByKey(request, "root", throwing);
    EXPECT_EQ(thrown.status, ResourceCatalogStatus::ConfigurationInvalid);
    EXPECT_EQ(thrown.failureCode, "editor_run.resource.configuration_invalid");
    // The text is fixed; the exception's own "unrepresentable" does not show up in it.
    EXPECT_EQ(thrown.failureMessage, "Resource catalog could not be represented on this platform");
    EXPECT_EQ(thrown.failureSubject, "");
    // The path comes back exactly as requested. Paths compare element by element, so a normalized
    // "/col" would not be equal to "/col/./".
    EXPECT_EQ(thrown.failurePath, fs::path("/col/./"));
    const ResourceCatalogListing listed = listResourceCatalog(request, throwing);
    EXPECT_EQ(listed.status, ResourceCatalogStatus::ConfigurationInvalid);
    // The listing turns the same exception into the same status and message, but its failure code
    // has the prefix "resource.catalog" where the resolution uses "editor_run.resource".
    EXPECT_EQ(listed.failureCode, "resource.catalog.configuration_invalid");
    EXPECT_EQ(listed.failureMessage, "Resource catalog could not be represented on this platform");
    EXPECT_EQ(listed.failurePath, fs::path("/col/./"));
}

}  // namespace
