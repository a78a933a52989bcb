/*
 * Covers the manager's start-up and refresh: scanning the collection, logging the findings,
 * keeping or dropping the active pack, and dealing with an install left over from an earlier run.
 * If something exists at the staging path, the install handler is asked to recover before the
 * scan; its report lets the scan go on, blocks it, or asks for a verdict on the new group, which
 * goes back through complete(). The handler must be set before initialize(), and since that works
 * once per manager, a test with several outcomes makes a new manager for each. Results are read
 * from the entries, the routing snapshot and the log.
 */
#include "resources/collection/InstalledGroupValidation.h"
#include "resources/ResourceManager.h"

#include "ManagerFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Access = ResourceManagerTestAccess;

class ResourceManagerStartup : public TestSupport::ManagerTest {};

// An install transaction that answers with scripted reports and records
// what it was asked.
struct ScriptedTransaction : InstallTransactionHandler {
    // The staging path is not overridden here, so the tests create ".vesk-update/current" in the
    // collection to make the manager believe that an install is staged.
    ResourceInstallReport recovery;
    std::vector<ResourceInstallReport> completions;  // answered in turn
    int recoveries = 0;
    std::vector<bool> verdicts;
    std::size_t entriesSeenAtRecovery = 99;
    const ResourceManager* manager = nullptr;

    ResourceInstallReport recover(const fs::path&) override
    {
        ++recoveries;
        if (manager)
            entriesSeenAtRecovery = manager->entries().size();
        return recovery;
    }
    ResourceInstallReport complete(const fs::path&, bool accepted) override
    {
        verdicts.push_back(accepted);
        // The verdict just stored makes the size one more than the index wanted: the second call
        // sees size 2 and reads completions[1]. More calls than answers make at() throw.
        ResourceInstallReport report = completions.at(verdicts.size() - 1);
        return report;
    }
};

// The id and the path are fixed because log lines quote them. The path does not lie in the test's
// collection, so finding it in the log proves that it was taken from the report.
ResourceInstallReport reportOf(int32_t status, int32_t state = 0, bool rolledBack = false)
{
    ResourceInstallReport report;
    report.status = status;
    report.state = state;
    report.rolledBack = rolledBack;
    report.gameId = "pkg";
    report.path = "/w/.vesk-update/current";
    return report;
}

TEST_F(ResourceManagerStartup, AnEmptyCollectionLeavesSelectionToThePlayer)
{
    // These leftovers must be gone after start-up, even though no pack takes their place.
    File::setDependencyRoots({"/stale/"});
    File::setSaveNamespace("stale");
    std::string log = logOf([&] { EXPECT_TRUE(manager->initialize(collection.root().generic_string())); });
    EXPECT_TRUE(contains(log, "ResourceManager: --assets = " + rootKey() + "\n")) << log;
    EXPECT_TRUE(contains(log, "ResourceManager: shared catalog discovered 0 retained resource entries\n")) << log;
    EXPECT_TRUE(contains(log, "ResourceManager: collection root has no valid game_profile.ini; deferring to resource "
                              "selection/import UI\n"))
        << log;
    EXPECT_TRUE(manager->entries().empty());
    EXPECT_TRUE(manager->needsSelection());
    // An empty collection is still writable, which sets it apart from a blocked scan, where this
    // root is empty as well.
    EXPECT_EQ(manager->writableCollectionRoot(), rootKey());
    const RoutingState state = File::snapshotRoutingState();
    EXPECT_EQ(state.collectionRoot, rootKey());
    EXPECT_TRUE(state.dependencyRoots.empty());
    EXPECT_EQ(state.saveNamespace, "");

    // Once only, whatever the argument.
    collection.pack("late", "Late", "Type=0\n");
    // The new pack is on disk by now, but a second initialize() neither scans nor logs. Picking it
    // up would take refreshCatalog().
    EXPECT_EQ(logOf([&] { EXPECT_TRUE(manager->initialize("/somewhere/else")); }), "");
    EXPECT_TRUE(manager->entries().empty());
}

TEST_F(ResourceManagerStartup, EntriesCarryTheirCompatibilityAndQuietFindingsStayUnlogged)
{
    // The three requirements cover the three results: "abc" cannot be read, 9.0.0 is beyond the
    // running engine, and 1.2.7 is met.
    collection.pack("old", "Old", "Type=0\n[Release]\nMinimumEngineVersion=abc\n");
    collection.pack("new", "New", "Type=0\n[Release]\nMinimumEngineVersion=9.0.0\n");
    // The namespace "Old" collides with the one the pack Old receives without declaring any. The
    // declared use wins, and the other pack has to move.
    collection.pack("fine", "Fine", "Type=0\n[Release]\nMinimumEngineVersion=1.2.7\n[Save]\nNamespace=Old\n");
    collection.resources("[Collection]\nUpdateSourceUrl=https://u\n");
    const std::string log = logOf([&] { manager->initialize(collection.root().generic_string()); });
    ASSERT_EQ(manager->entries().size(), 3u);
    EXPECT_TRUE(contains(log, "ResourceManager: found 3 resource pack(s), explicit selection required\n")) << log;
    EXPECT_EQ(manager->updateSourceUrl(), "https://u");

    // Entries come in the order fine, new, old, although the packs were written the other way
    // round, so index 0 is the pack written last.
    const ResourceEntry& fine = manager->entries()[0];
    EXPECT_EQ(fine.rootPath, keyOf("fine"));
    // The manifest path is relative to the pack, while the root paths are complete.
    EXPECT_EQ(fine.manifestPath, "game_profile.ini");
    EXPECT_EQ(fine.profile.rootPath, keyOf("fine"));
    EXPECT_EQ(fine.collectionRoot, rootKey());
    EXPECT_EQ(fine.entryKey, "pack.fine");
    EXPECT_EQ(fine.selectionKey, "pack.fine");
    EXPECT_EQ(fine.catalogIndex, 0);
    EXPECT_EQ(fine.engineCompatibility.status, EngineCompatibilityStatus::Compatible);
    // A pack that needs a newer engine stays in the list with its status; whether it may be
    // started is decided on selection.
    EXPECT_EQ(manager->entries()[1].engineCompatibility.status, EngineCompatibilityStatus::EngineTooOld);
    EXPECT_EQ(manager->entries()[2].engineCompatibility.status, EngineCompatibilityStatus::RequirementInvalid);
    EXPECT_TRUE(contains(log, "ResourceManager: resource pack Old has invalid MinimumEngineVersion=abc; allowing "
                              "launch with unknown compatibility\n"))
        << log;
    // The namespace clash moved Old's saves aside.
    EXPECT_TRUE(manager->entries()[2].saveNamespaceChanged);
    EXPECT_TRUE(contains(log, "ResourceManager: catalog diagnostic [resource.catalog.save_namespace_conflict]"))
        << log;

    // The finding must exist among the diagnostics, or its absence from the log would prove
    // nothing.
    bool quietPresent = false;
    for (const ResourceCatalogDiagnostic& d : manager->diagnostics())
        quietPresent = quietPresent || d.code == "resource.catalog.release_metadata_defaulted";
    EXPECT_TRUE(quietPresent);
    // These four kinds of finding are kept out of the start-up log, although a selection does log
    // the defaulted release metadata.
    for (const char* code : {"release_metadata_defaulted", "cover_defaulted", "description_defaulted", "ui_defaulted"})
        EXPECT_FALSE(contains(log, std::string("[resource.catalog.") + code + "]")) << code;
}

TEST_F(ResourceManagerStartup, RefreshKeepsTheActivePackOrDropsIt)
{
    collection.pack("hero", "Hero", "Type=0\n[Resource]\nDependencyId=Base\n");
    collection.pack("base", "Base", "Type=0\n");
    collection.pack("other", "Other", "Type=0\n");
    ASSERT_TRUE(manager->initialize(collection.root().generic_string()));
    ASSERT_TRUE(manager->selectById("Hero"));

    collection.pack("newer", "Newer", "Type=0\n");
    // Unlike initialize(), a refresh scans every time it is asked.
    manager->refreshCatalog();
    // The three packs from start-up plus the new one.
    EXPECT_EQ(manager->entries().size(), 4u);
    EXPECT_EQ(manager->activeRoot(), keyOf("hero"));
    // The dependency root must still be in place for the active pack after the list has been
    // rebuilt.
    EXPECT_EQ(File::snapshotRoutingState().dependencyRoots, std::vector<std::string>{keyOf("base")});

    fs::remove_all(collection / "hero");
    // With its folder gone, the active pack cannot be found again. The manager drops it and clears
    // its routing, so neither its dependencies nor its save namespace stay in effect.
    manager->refreshCatalog();
    EXPECT_FALSE(manager->hasActivePack());
    EXPECT_EQ(manager->activeRoot(), "");
    const RoutingState state = File::snapshotRoutingState();
    EXPECT_EQ(state.activePackRoot, "");
    EXPECT_TRUE(state.dependencyRoots.empty());
    EXPECT_EQ(state.saveNamespace, "");
}

TEST_F(ResourceManagerStartup, RecoveryRunsOnlyForAStagedInstall)
{
    auto transaction = std::make_shared<ScriptedTransaction>();
    // This answer lets the scan go on, so the number of recoveries is what tells the two start-ups
    // apart.
    transaction->recovery = reportOf(ResourceInstallStatus::NoTransaction);
    setInstallTransactionHandler(transaction);
    collection.pack("a", "A", "Type=0\n");

    EXPECT_TRUE(manager->initialize(collection.root().generic_string()));
    // Nothing exists at the staging path yet, so the handler is not asked.
    EXPECT_EQ(transaction->recoveries, 0);
    EXPECT_EQ(manager->entries().size(), 1u);

    // Anything at the staging path counts, a plain file too.
    collection.temp.writeFile(".vesk-update/current", "x");
    // The first manager would ignore another initialize(), so a second one is needed. The handler
    // stays the same, and its count goes from 0 to 1.
    auto second = ResourceManagerTestAccess::make();
    EXPECT_TRUE(second->initialize(collection.root().generic_string()));
    EXPECT_EQ(transaction->recoveries, 1);
    EXPECT_EQ(second->entries().size(), 1u);
}

TEST_F(ResourceManagerStartup, RecoveryOutcomesWarnOrBlockTheScan)
{
    collection.pack("a", "A", "Type=0\n");
    // The folder's presence alone triggers recovery; what recovery found comes from the script.
    fs::create_directories(collection / ".vesk-update/current");
    // The status does not decide by itself: CleanupFailed is a mere warning once the install is
    // committed, but blocks the scan while it is still switching. A conflict that was rolled back
    // does not block either, because the previous files are back.
    const struct {
        const char* label;
        ResourceInstallReport report;
        bool blocked;
        const char* line;
    } cases[] = {
        {"committed, cleanup pending", reportOf(ResourceInstallStatus::CleanupFailed, ResourceInstallState::Committed),
         false, "ResourceManager: resource install recovery completed with warning [cleanup_failed] "
                "path=/w/.vesk-update/current\n"},
        {"rolled back", reportOf(ResourceInstallStatus::TargetConflict, 1, true), false,
         "recovery completed with warning [target_conflict]"},
        {"switching, not restored", reportOf(ResourceInstallStatus::CleanupFailed, ResourceInstallState::Switching),
         true, "ResourceManager: resource install recovery failed [cleanup_failed] id=pkg "
               "path=/w/.vesk-update/current; resource scan blocked\n"},
        {"unreadable record", reportOf(ResourceInstallStatus::RecordUnavailable), true, "[record_unavailable] id=pkg"},
    };
    for (const auto& k : cases) {
        auto transaction = std::make_shared<ScriptedTransaction>();
        transaction->recovery = k.report;
        setInstallTransactionHandler(transaction);
        auto m = ResourceManagerTestAccess::make();
        // A blocked scan still returns true from initialize(). The block shows in the empty list
        // and the empty writable root.
        const std::string log = logOf([&] { EXPECT_TRUE(m->initialize(collection.root().generic_string())); });
        EXPECT_TRUE(contains(log, k.line)) << k.label << ": " << log;
        EXPECT_EQ(m->entries().empty(), k.blocked) << k.label;
        EXPECT_EQ(m->writableCollectionRoot().empty(), k.blocked) << k.label;
        if (k.blocked) {
            // When blocked, the collection does not enter the routing either, and the profile
            // stays the built-in default.
            EXPECT_EQ(File::snapshotRoutingState().collectionRoot, "") << k.label;
            EXPECT_EQ(m->activeGameProfile().id, GameProfile::builtInDefault("").id) << k.label;
        }
    }
}

TEST_F(ResourceManagerStartup, AnInstallAwaitingValidationGetsTheVerdict)
{
    collection.pack("a", "A", "Type=0\n");
    fs::create_directories(collection / ".vesk-update/current");
    // The starting point of the three parts below: recovery succeeded, but the new files still
    // await a verdict. Each part copies the report and adds its own packages.
    ResourceInstallReport awaiting = reportOf(ResourceInstallStatus::Success, ResourceInstallState::AwaitingValidation);
    awaiting.validationPending = true;

    // Valid: committed; a pending clean-up is only reported.
    {
        auto transaction = std::make_shared<ScriptedTransaction>();
        transaction->recovery = awaiting;
        // Pack A is on disk in folder "a", so the scan confirms the group and the verdict is true.
        transaction->recovery.packages = {{"A", "a", false}};
        transaction->completions = {reportOf(ResourceInstallStatus::CleanupFailed, ResourceInstallState::Committed)};
        setInstallTransactionHandler(transaction);
        auto m = ResourceManagerTestAccess::make();
        const std::string log = logOf([&] { m->initialize(collection.root().generic_string()); });
        // A single verdict means that the failed clean-up did not lead to a rollback, because the
        // state is already Committed.
        EXPECT_EQ(transaction->verdicts, std::vector<bool>{true});
        EXPECT_TRUE(contains(log, "ResourceManager: installed resource group is valid, but transaction cleanup is "
                                  "pending [cleanup_failed] path=/w/.vesk-update/current\n"))
            << log;
        EXPECT_EQ(m->entries().size(), 1u);
    }
    // Invalid (the installed pack is missing): rolled back and listed again.
    {
        auto transaction = std::make_shared<ScriptedTransaction>();
        transaction->recovery = awaiting;
        // No folder "missing" exists, so validation fails after the scan and the group is rejected
        // without trying a commit.
        transaction->recovery.packages = {{"Missing", "missing", false}};
        transaction->completions = {reportOf(ResourceInstallStatus::Success, 0, true)};
        setInstallTransactionHandler(transaction);
        auto m = ResourceManagerTestAccess::make();
        const std::string log = logOf([&] { m->initialize(collection.root().generic_string()); });
        EXPECT_EQ(transaction->verdicts, std::vector<bool>{false});
        EXPECT_TRUE(contains(log, "ResourceManager: installed resource validation failed for Missing; restored "
                                  "previous resource group\n"))
            << log;
        // Pack A does not belong to the rejected group and is listed again after the rollback.
        EXPECT_EQ(m->entries().size(), 1u);
    }
    // A commit that fails falls back to a rollback, which fails too.
    {
        auto transaction = std::make_shared<ScriptedTransaction>();
        transaction->recovery = awaiting;
        transaction->recovery.packages = {{"A", "a", false}};
        // The first answer fails the commit, the second the rollback that follows it. Neither
        // reports the old files as restored.
        transaction->completions = {reportOf(ResourceInstallStatus::RecordUnavailable, 3),
                                    reportOf(ResourceInstallStatus::RollbackFailed, 2)};
        setInstallTransactionHandler(transaction);
        auto m = ResourceManagerTestAccess::make();
        const std::string log = logOf([&] { m->initialize(collection.root().generic_string()); });
        // The order matters: the group was judged valid first, and the rollback was requested only
        // after the commit had failed.
        EXPECT_EQ(transaction->verdicts, (std::vector<bool>{true, false}));
        EXPECT_TRUE(contains(log, "ResourceManager: installed resource commit failed for  and rollback failed "
                                  "[rollback_failed] path=/w/.vesk-update/current; resource scan blocked\n"))
            << log;
        // Pack A was found by the scan, yet the list must end up empty, because after a failed
        // rollback the files on disk may be a mixture of old and new.
        EXPECT_TRUE(m->entries().empty());
    }
}

}  // namespace
