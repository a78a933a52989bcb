/*
 * Checks which packs may be activated and what a selection changes. The refusal rules are tested
 * on entries put straight into the manager's list; the other tests write packs to disk, initialize
 * the manager and select by index or id. A selection passes the check, is resolved again from disk
 * and is then applied to the routing, so a pack can be listed and still fail. The outcome is read
 * from the manager, the routing snapshot and the log, whose lines are matched as exact text.
 */
#include "resources/ResourceManager.h"

#include "ManagerFixture.h"
#include "SampleCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Access = ResourceManagerTestAccess;
using Strings = std::vector<std::string>;

class ResourceManagerSelection : public TestSupport::ManagerTest {};

// Makes an entry without any files behind it, which is enough for checkActivatable() but not for a
// real selection.
ResourceEntry listed(const std::string& id, const std::string& dependencies = "", int32_t index = 0)
{
    ResourceEntry e;
    e.profile.id = id;
    e.profile.dependencyId = dependencies;
    e.rootPath = "/c/" + id + "/";
    e.entryKey = "pack." + id;
    e.selectionKey = e.entryKey;
    e.catalogIndex = index;
    return e;
}

TEST_F(ResourceManagerSelection, RefusalTextsInTheirOrder)
{
    // This is the manager's own list, so the assignments below change what it checks.
    std::vector<ResourceEntry>& entries = Access::entries(*manager);
    // Positions matter, since the cases refer to them: Self is 0, base 1, Twin 2, TWIN 3, Lacks 4,
    // Amb 5, Old 6, Helper 7 and Odd 8. That makes 9 the first index out of range.
    entries = {listed("Self", "self, Base"), listed("base"),      listed("Twin"),       listed("TWIN"),
               listed("Lacks", "Base,Gone"), listed("Amb", "twin"), listed("Old"),       listed("Helper"),
               listed("Odd")};
    entries[6].engineCompatibility.status = EngineCompatibilityStatus::EngineTooOld;
    // Helper has two reasons to be refused, being resource-only and needing a newer engine. The
    // text expected for index 7 shows that the first of these is tested earlier.
    entries[7].profile.resourceOnly = true;
    entries[7].engineCompatibility.status = EngineCompatibilityStatus::EngineTooOld;
    // A requirement that cannot be read does not block the pack; index 8 is accepted.
    entries[8].engineCompatibility.status = EngineCompatibilityStatus::RequirementInvalid;

    // Ids are compared without regard to case. For index 4, "Base" is met by "base" and only
    // "Gone" is reported; for index 5, "twin" matches both Twin and TWIN and is therefore
    // ambiguous.
    const struct {
        int32_t index;
        const char* reason;
    } cases[] = {
        {-1, "资源索引无效"},
        {9, "资源索引无效"},
        {0, ""},  // a pack depending on itself counts once; "Base" finds base
        {2, "Game.Id 重复"},
        {3, "Game.Id 重复"},
        {4, "缺少依赖：Gone"},
        {5, "依赖 ID 重复：twin"},
        {6, "当前引擎版本低于资源要求"},
        {7, "ResourceOnly 资源不能独立进入"},
        {8, ""},
    };
    for (const auto& k : cases) {
        // The preset text shows that an accepted pack also clears the reason.
        std::string reason = "stale";
        const bool accepted = manager->checkActivatable(k.index, &reason);
        EXPECT_EQ(accepted, reason.empty()) << k.index;
        EXPECT_EQ(reason, k.reason) << k.index;
    }
    // The reason is optional and may be left out.
    EXPECT_TRUE(manager->checkActivatable(0));
}

TEST_F(ResourceManagerSelection, ActivationInstallsTheRootsInOrder)
{
    collection.resources("[Collection]\nCommonPath=common\n");
    // The dependency is written "Base" while the folder is "base", and the namespace differs from
    // the id, so the routing below shows which of the values was used.
    collection.pack("hero", "Hero",
                    "Type=1\nName=The Hero\n[Resource]\nDependencyId=Base\n[Save]\nNamespace=hero-ns\n"
                    "[UI]\nPreferLocal=false\n");
    collection.pack("base", "Base", "Type=1\n");
    collection.temp.writeFile("common/version.ini", "[Common]\nVersion=1\n");
    ASSERT_TRUE(manager->initialize(collection.root().generic_string()));
    const int32_t hero = manager->indexOfId("hero");
    ASSERT_GE(hero, 0);

    EngineCompatibility compatibility;
    // A preset value shows that the selection really fills in the result.
    compatibility.status = 99;
    std::string log = logOf([&] { EXPECT_TRUE(manager->selectByIndex(hero, &compatibility)); });
    EXPECT_EQ(compatibility.status, EngineCompatibilityStatus::NotDeclared);
    EXPECT_TRUE(contains(log, "ResourceManager: user selected resource pack " + keyOf("hero") +
                                  " (Id=Hero, Name=The Hero)\n"))
        << log;
    EXPECT_TRUE(manager->hasActivePack());
    EXPECT_EQ(manager->activeRoot(), keyOf("hero"));
    EXPECT_EQ(Access::activeEntryKey(*manager), "pack.hero");
    EXPECT_EQ(manager->activeGameProfile().id, "Hero");

    const RoutingState state = File::snapshotRoutingState();
    EXPECT_EQ(state.collectionRoot, rootKey());
    EXPECT_EQ(state.activePackRoot, keyOf("hero"));
    EXPECT_EQ(state.dependencyRoots, Strings{keyOf("base")});
    // With PreferLocal=false the UI comes from the common folder, and the dependency follows it as
    // a further common root.
    EXPECT_EQ(state.uiRoot, keyOf("common"));
    EXPECT_EQ(state.furtherCommonRoots, Strings{keyOf("base")});
    EXPECT_EQ(state.commonRoot, keyOf("common"));
    EXPECT_FALSE(state.packFirst);
    EXPECT_EQ(state.saveNamespace, "hero-ns");
    // Warnings of the resolution are logged, the defaulted metadata among them.
    EXPECT_TRUE(contains(log, "ResourceManager: selection diagnostic [resource.catalog.release_metadata_defaulted] "
                              "entry=pack.hero id=Hero: "))
        << log;
}

TEST_F(ResourceManagerSelection, FailedActivationKeepsThePreviousPack)
{
    collection.pack("first", "First", "Type=0\n");
    collection.pack("second", "Second", "Type=0\n");
    ASSERT_TRUE(manager->initialize(collection.root().generic_string()));
    ASSERT_TRUE(manager->selectById("first"));
    // Taken while "first" is active, for comparison after the failed selection.
    const RoutingState before = File::snapshotRoutingState();

    // The listed pack vanished since the scan: its resolution fails.
    std::filesystem::remove_all(collection / "second");
    // The manager has not scanned again, so the removed pack keeps its index and passes the check
    // on the list. The failure comes later, when its entry is looked up on disk.
    const int32_t second = manager->indexOfId("second");
    const std::string log = logOf([&] { EXPECT_FALSE(manager->selectByIndex(second)); });
    EXPECT_TRUE(contains(log, "ResourceManager: shared selection failed [editor_run.resource.id_not_found] for "
                              "collection " +
                                  rootKey() + " entry pack.second: Requested stable resource entry key was not found\n"))
        << log;
    EXPECT_TRUE(contains(log, "ResourceManager: failed to apply shared resource routing for Second\n")) << log;
    EXPECT_EQ(manager->activeRoot(), keyOf("first"));
    EXPECT_EQ(manager->activeGameProfile().id, "First");
    const RoutingState after = File::snapshotRoutingState();
    // A failed selection must not leave the routing half switched to the second pack.
    EXPECT_EQ(after.activePackRoot, before.activePackRoot);
    EXPECT_EQ(after.saveNamespace, before.saveNamespace);

    // Out of range: nothing logged, nothing filled.
    EngineCompatibility untouched;
    // With two packs listed, index 7 is invalid, and the preset 42 must survive. For a valid index
    // the same argument is overwritten.
    untouched.status = 42;
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(manager->selectByIndex(7, &untouched)); }), "");
    EXPECT_EQ(untouched.status, 42u);
}

TEST_F(ResourceManagerSelection, SelectByIdTakesTheLowestCatalogIndex)
{
    collection.pack("a", "Dup", "Type=0\n");
    collection.pack("b", "dup", "Type=0\n");
    ASSERT_TRUE(manager->initialize(collection.root().generic_string()));
    // The first entry moves behind the second, so the lowest catalog index no longer agrees with
    // the position in the list.
    Access::entries(*manager)[0].catalogIndex = 5;  // the second listed now comes first

    // The second entry is picked and then refused as a duplicate; the search does not go on to the
    // other one. The log shows this by naming "dup", the second pack's spelling, and by quoting
    // the request as "DUP".
    std::string log = logOf([&] { EXPECT_FALSE(manager->selectById("DUP")); });
    EXPECT_TRUE(contains(log, "ResourceManager: resource pack cannot be activated: Game.Id 重复\n")) << log;
    EXPECT_TRUE(contains(log, "ResourceManager: failed to apply shared resource routing for dup\n")) << log;
    EXPECT_TRUE(contains(log, "ResourceManager: rejected resource pack id DUP\n")) << log;

    log = logOf([&] { EXPECT_FALSE(manager->selectById("nothing")); });
    EXPECT_TRUE(contains(log, "ResourceManager: resource pack id nothing not found\n")) << log;
}

TEST_F(ResourceManagerSelection, TheSamplePackIsFoundAndActivated)
{
    // The sample has to be on disk before initialize(), which does the scan.
    ASSERT_TRUE(SampleGen::writeSampleCollection(collection.root()).ok);
    ASSERT_TRUE(manager->initialize(collection.root().generic_string()));
    ASSERT_EQ(manager->entries().size(), 1u);
    const std::string log = logOf([&] { EXPECT_TRUE(manager->selectById(SampleGen::kSamplePackId)); });
    EXPECT_TRUE(contains(log, std::string("ResourceManager: selected resource pack by id ") +
                                  SampleGen::kSamplePackId + " -> " + keyOf("sample")))
        << log;
    EXPECT_EQ(File::snapshotRoutingState().activePackRoot, keyOf("sample"));
    EXPECT_EQ(manager->activeGameProfile().id, SampleGen::kSamplePackId);
}

}  // namespace
