/*
 * Runs ResourceCatalogBuilder::checkConflicts on entries built in memory and checks what it leaves
 * in the builder: completed keys, effective save namespaces and diagnostics. entry() makes a
 * record that gives no finding by itself, a test spoils the fields it cares about, and
 * builderWith() hands the list over in order. That order matters, because the first entry of a
 * conflict is named in the messages and keeps its namespace. withCode() and namespacesOf() then
 * pull out the results to compare.
 */
#include "resources/catalog/ResourceCatalogBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// An entry whose release metadata and UI are complete, so that only the
// findings a test provokes are reported.
ResourceCatalogEntry entry(const std::string& key, const std::string& id, const std::string& saveNamespace = "")
{
    ResourceCatalogEntry e;
    e.key = key;
    // Key "pack.a" gives "/c/pack.a" and the manifest "/c/pack.a/game_profile.ini", which the
    // diagnostics are expected to carry as their path. An empty key still needs a folder, since
    // the check has to derive a key from it.
    e.rootPath = fs::path("/c") / (key.empty() ? "loose" : key);
    e.manifestPath = e.rootPath / "game_profile.ini";
    e.profile.id = id;
    e.profile.saveNamespace = saveNamespace;
    // The metadata test empties these five fields to provoke its warnings, so a value missing here
    // would add findings to each of its rows.
    e.profile.version = "1.0.0";
    e.profile.releaseDate = "2026-01-01";
    e.profile.cover = "cover.png";
    e.profile.descriptionFile = "description.txt";
    e.profile.uiProfile = "TOLM";
    return e;
}

ResourceCatalogBuilder builderWith(std::vector<ResourceCatalogEntry> entries)
{
    ResourceCatalogBuilder builder;
    // Has to match the prefix used in entry(): the expected key "path:loose" holds just the part
    // of "/c/loose" below this root.
    builder.collectionRoot = "/c";
    builder.entries = std::move(entries);
    return builder;
}

// Keeps the order in which the findings were reported, so callers may index the result or compare
// it as a list.
std::vector<ResourceCatalogDiagnostic> withCode(const ResourceCatalogBuilder& builder, const std::string& code)
{
    std::vector<ResourceCatalogDiagnostic> found;
    for (const ResourceCatalogDiagnostic& d : builder.diagnostics) {
        if (d.code == code)
            found.push_back(d);
    }
    return found;
}

// Reads the effective namespace that the check stores on the entry, not the requested one in the
// profile, which may be blank.
Strings namespacesOf(const ResourceCatalogBuilder& builder)
{
    Strings names;
    for (const ResourceCatalogEntry& e : builder.entries)
        names.push_back(e.saveNamespace);
    return names;
}

TEST(CatalogConflicts, SharedGameIdsAreErrorsNamingTheFirstEntryAndStayListed)
{
    // " hero\t" has to match "Hero", so ids are compared without outer blanks and without regard
    // to letter case.
    ResourceCatalogBuilder builder =
        builderWith({entry("pack.a", "Hero"), entry("pack.b", " hero\t"), entry("pack.c", "other"), entry("", "")});
    builder.checkConflicts();

    // Entries in conflict are reported but not removed.
    EXPECT_EQ(builder.entries.size(), 4u);
    EXPECT_EQ(builder.entries[3].key, "path:loose");  // keyless entries get a path key
    // Both sides of the conflict get an error. The first one's message names its own key, so the
    // two texts are identical and only entryKey tells them apart.
    const auto errors = withCode(builder, "resource.catalog.duplicate_game_id");
    ASSERT_EQ(errors.size(), 2u);
    const std::string message =
        "Duplicate Game.Id conflicts with entry pack.a; neither resource can be activated until the conflict is "
        "resolved";
    EXPECT_EQ(errors[0].severity, CatalogSeverity::Error);
    EXPECT_EQ(errors[0].message, message);
    EXPECT_EQ(errors[0].entryKey, "pack.a");
    EXPECT_EQ(errors[1].message, message);
    EXPECT_EQ(errors[1].entryKey, "pack.b");
    EXPECT_EQ(errors[1].gameId, " hero\t");  // as written
    EXPECT_EQ(errors[1].path, fs::path("/c/pack.b/game_profile.ini"));
}

TEST(CatalogConflicts, LaterPacksOfANamespaceGetTheirOwnFolders)
{
    struct Case {
        const char* name;
        std::vector<ResourceCatalogEntry> entries;
        // One effective namespace for each entry, by position; `adjusted` runs parallel to it.
        Strings namespaces;
        std::vector<bool> adjusted;
        Strings warnings;  // messages of the namespace warnings, in order
    };
    // An adjusted name is the requested namespace, "--" and the entry key with dots turned into
    // underscores: "save1" for "pack.b" becomes "save1--pack_b". Names are compared ignoring case,
    // so "n--PACK_K" and "n--PACK_K-2" count as taken after "n--pack_k" and "n--pack_k-2", which
    // leads to "-3". Without a namespace the Game.Id is used, and without that the key. In the row
    // about an earlier group, pack.z is adjusted but gets no warning, because nobody else asked
    // for the same namespace.
    const Case cases[] = {
        {"letter case",
         {entry("root", "r", "Save1"), entry("pack.b", "b", "save1"), entry("pack.c", "c", "SAVE1")},
         {"Save1", "save1--pack_b", "SAVE1--pack_c"},
         {false, true, true},
         {"Save namespace conflict retained; first entry keeps namespace Save1",
          "Save namespace conflict retained with effective namespace save1--pack_b",
          "Save namespace conflict retained with effective namespace SAVE1--pack_c"}},
        {"Game.Ids that name one folder",
         {entry("pack.x", "a.b"), entry("pack.y", "a_b")},
         {"a.b", "a_b--pack_y"},
         {false, true},
         {"Save namespace conflict retained; first entry keeps namespace a.b",
          "Save namespace conflict retained with effective namespace a_b--pack_y"}},
        {"numbered when the adjusted name is taken",
         {entry("root", "r", "n"), entry("pack.k", "k1", "n"), entry("pack_k", "k2", "n"), entry("PACK.K", "k3", "n")},
         {"n", "n--pack_k", "n--pack_k-2", "n--PACK_K-3"},
         {false, true, true, true},
         {"Save namespace conflict retained; first entry keeps namespace n",
          "Save namespace conflict retained with effective namespace n--pack_k",
          "Save namespace conflict retained with effective namespace n--pack_k-2",
          "Save namespace conflict retained with effective namespace n--PACK_K-3"}},
        {"a namespace handed out by an earlier group",
         {entry("pack.x", "x", "n"), entry("pack.y", "y", "n"), entry("pack.z", "z", "n--pack_y")},
         {"n", "n--pack_y", "n--pack_y--pack_z"},
         {false, true, true},
         {"Save namespace conflict retained; first entry keeps namespace n",
          "Save namespace conflict retained with effective namespace n--pack_y"}},
        {"distinct namespaces",
         {entry("pack.x", "x"), entry("pack.y", "y", "Y space"), entry("pack.z", "")},
         {"x", "Y space", "pack.z"},
         {false, false, false},
         {}},
    };
    for (const Case& c : cases) {
        ResourceCatalogBuilder builder = builderWith(c.entries);
        builder.checkConflicts();
        EXPECT_EQ(namespacesOf(builder), c.namespaces) << c.name;
        // The bound is the number of flags, so a row needs exactly one flag for each entry: fewer
        // would leave entries unchecked, more would index past the end.
        for (std::size_t i = 0; i < c.adjusted.size(); ++i)
            EXPECT_EQ(builder.entries[i].saveNamespaceAdjusted, c.adjusted[i]) << c.name << " " << i;
        // Filtering by code keeps other findings out of the list, and comparing it whole also
        // catches a missing, surplus or misplaced message.
        Strings warnings;
        for (const ResourceCatalogDiagnostic& d : withCode(builder, "resource.catalog.save_namespace_conflict")) {
            EXPECT_EQ(d.severity, CatalogSeverity::Warning);
            warnings.push_back(d.message);
        }
        EXPECT_EQ(warnings, c.warnings) << c.name;
    }
}

TEST(CatalogConflicts, MetadataWarningsInTheirOrder)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(GameProfile&);
        Strings codes;
    };
    // A missing version and a missing release date share one warning, so the bare manifest yields
    // four codes for five empty fields. Each rejected frame ratio key gets a warning of its own. "
    // lorun " passes, so the profile name is matched without outer blanks and in any letter case.
    const Case cases[] = {
        {"complete", [](GameProfile&) {}, {}},
        {"bare manifest",
         [](GameProfile& p) { p.version = p.releaseDate = p.cover = p.descriptionFile = p.uiProfile = ""; },
         {"resource.catalog.release_metadata_defaulted", "resource.catalog.cover_defaulted",
          "resource.catalog.description_defaulted", "resource.catalog.ui_defaulted"}},
        {"release date only missing", [](GameProfile& p) { p.releaseDate.clear(); },
         {"resource.catalog.release_metadata_defaulted"}},
        {"unsupported profile without base",
         [](GameProfile& p) { p.uiProfile = "Classic"; },
         {"resource.catalog.ui_profile_unsupported"}},
        {"base without profile",
         [](GameProfile& p) {
             p.uiProfile.clear();
             // The base id is what silences the warning here: the bare manifest, with neither
             // profile nor base, gets ui_defaulted.
             p.uiBaseId = "other";
         },
         {}},
        {"profile in another case", [](GameProfile& p) { p.uiProfile = " lorun "; }, {}},
        {"rejected frame ratios",
         [](GameProfile& p) { p.invalidFrameRatioKeys = {"AttackReleaseFrameRatio", "MagicReleaseFrameRatio"}; },
         {"resource.catalog.action_release_frame_ratio_invalid",
          "resource.catalog.action_release_frame_ratio_invalid"}},
    };
    for (const Case& c : cases) {
        // A single entry can't conflict with another, so whatever is reported comes from the
        // change made to its profile.
        ResourceCatalogEntry e = entry("pack.a", "a");
        c.change(e.profile);
        ResourceCatalogBuilder builder = builderWith({e});
        builder.checkConflicts();
        Strings codes;
        for (const ResourceCatalogDiagnostic& d : builder.diagnostics) {
            codes.push_back(d.code);
            EXPECT_EQ(d.severity, CatalogSeverity::Warning);
            EXPECT_EQ(d.entryKey, "pack.a");
            EXPECT_EQ(d.gameId, "a");
            EXPECT_EQ(d.path, fs::path("/c/pack.a/game_profile.ini"));
        }
        EXPECT_EQ(codes, c.codes) << c.name;
    }

    // The fields are spoiled in a different order from the one expected in the report: frame ratio
    // first, then cover, then UI. This part also pins the message texts, which the table leaves
    // out.
    ResourceCatalogEntry e = entry("pack.a", "a");
    e.profile.invalidFrameRatioKeys = {"MagicReleaseFrameRatio"};
    e.profile.cover.clear();
    e.profile.uiProfile = "Classic";
    ResourceCatalogBuilder builder = builderWith({e});
    builder.checkConflicts();
    // Stops the test on a wrong count, since the lines below index the list.
    ASSERT_EQ(builder.diagnostics.size(), 3u);
    EXPECT_EQ(builder.diagnostics[0].message,
              "Invalid Combat.MagicReleaseFrameRatio; content dependency inheritance or the universal default will be "
              "used");
    EXPECT_EQ(builder.diagnostics[1].message, "Release cover is missing; the default cover will be shown");
    EXPECT_EQ(builder.diagnostics[2].message,
              "Unsupported UI.Profile will be ignored and the default UI will be used");
}

}  // namespace
