/*
 * Checks how an install is staged, and how a folder is matched to the pack its package names. The
 * staging tests set up an InstallCollection with prepareStandardInstall, pass its root and a
 * package list to stageInstallTransaction, then compare the report with what is on disk. The
 * accepted case also reads the record back through readInstallTransaction, while the refused cases
 * look for a missing install.ini or an unchanged workspace. Preparation has to come before
 * staging, since the prepared folders are part of what staging judges.
 */
#include "update/install/InstallRecordFile.h"
#include "update/install/InstallTransaction.h"
#include "update/install/PackVerification.h"

#include "InstallCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace OnlineUpdate {
namespace {

namespace fs = std::filesystem;
using Packages = std::vector<ResourceInstallPackage>;

// The standard install has three packages, and the first and third already have something at their
// target, so hadExisting has to come out as true, false, true. Those flags must be in the returned
// report and, for the first two, in the record read back from disk.
TEST(InstallStage, RecordsReadyWithWhatStoodThereAndTouchesNothingLive)
{
    InstallCollection collection;
    const Packages packages = collection.prepareStandardInstall();
    const ResourceInstallReport staged = stageInstallTransaction(collection.root(), "alpha", packages);
    EXPECT_EQ(staged.status, ResourceInstallStatus::Success);
    EXPECT_EQ(staged.state, ResourceInstallState::Ready);
    EXPECT_EQ(staged.path, collection.staging());
    // gameId names the package at fault in a refusal, so a successful report leaves it empty.
    EXPECT_TRUE(staged.gameId.empty());
    // This has to be an ASSERT, because the lines below index the list and would read past the end
    // of a shorter one.
    ASSERT_EQ(staged.packages.size(), 3u);
    EXPECT_TRUE(staged.packages[0].hadExisting);
    EXPECT_FALSE(staged.packages[1].hadExisting);
    EXPECT_TRUE(staged.packages[2].hadExisting);
    EXPECT_EQ(collection.live(), collection.before);

    // This report is built from the root alone, so it shows that the state, the requested id and
    // the flags were really written out and not just returned by the staging call.
    const ResourceInstallReport record = readInstallTransaction(collection.root());
    EXPECT_EQ(record.status, ResourceInstallStatus::Success);
    EXPECT_EQ(record.state, ResourceInstallState::Ready);
    EXPECT_EQ(record.requestedGameId, "alpha");
    ASSERT_EQ(record.packages.size(), 3u);
    EXPECT_TRUE(record.packages[0].hadExisting);
    EXPECT_FALSE(record.packages[1].hadExisting);
}

TEST(InstallStage, BadInputNamesThePreparedPackage)
{
    // badIndex is a position in packages, and both expected values belong to that entry. In the
    // first row entry 0, "alpha", is accepted and entry 1, "ALPHA", repeats it in another case, so
    // the report must give prepared(1) and "ALPHA" exactly as it was spelled.
    const struct {
        const char* label;
        Packages packages;
        std::size_t badIndex;
        const char* gameId;
    } cases[] = {
        {"ids differing in case", {{"alpha", "alpha", false}, {"ALPHA", "gamma", false}}, 1, "ALPHA"},
        {"folders differing in case", {{"alpha", "alpha", false}, {"gamma", "ALPHA", false}}, 1, "gamma"},
        {"a manifest naming another id", {{"alpha", "alpha", false}, {"delta", "gamma", false}}, 1, "delta"},
        {"common for another package", {{"alpha", "common", false}}, 0, "alpha"},
        {"an invalid package id", {{"al,pha", "alpha", false}}, 0, "al,pha"},
        {"a reserved folder", {{"alpha", "save", false}}, 0, "alpha"},
    };
    for (const auto& c : cases) {
        InstallCollection collection;
        // The returned list is dropped because the row supplies its own, but the prepared folders
        // are still needed: the "delta" row fails on what the manifest in prepared folder 1 says.
        collection.prepareStandardInstall();
        const ResourceInstallReport staged = stageInstallTransaction(collection.root(), "alpha", c.packages);
        EXPECT_EQ(staged.status, ResourceInstallStatus::InvalidInput) << c.label;
        EXPECT_EQ(staged.path, collection.prepared(c.badIndex)) << c.label;
        EXPECT_EQ(staged.gameId, c.gameId) << c.label;
        // A record left behind by a refusal would block the next attempt, since an existing
        // install.ini counts as an unfinished transaction.
        EXPECT_FALSE(fs::exists(collection.staging() / "install.ini")) << c.label;
    }

    InstallCollection collection;
    const Packages packages = collection.prepareStandardInstall();
    // The copies also repeat one id, which alone would be blamed on a prepared package. The
    // staging path expected below shows that the count is judged first.
    const Packages tooMany(513, packages.front());
    // These faults belong to the request as a whole, so the path is the staging folder. The
    // elements must share one tuple type for the braced list to work, hence Packages{} and not a
    // bare {}.
    for (const auto& [label, id, list] : {std::tuple{"no package", "alpha", Packages{}},
                                         std::tuple{"513 packages", "alpha", tooMany},
                                         std::tuple{"an invalid requested id", "[alpha]", packages}}) {
        const ResourceInstallReport staged = stageInstallTransaction(collection.root(), id, list);
        EXPECT_EQ(staged.status, ResourceInstallStatus::InvalidInput) << label;
        EXPECT_EQ(staged.path, collection.staging()) << label;
        // A refused report still lists the packages it was given, here 0, 513 or 3 of them.
        EXPECT_EQ(staged.packages.size(), list.size()) << label;
    }
    EXPECT_EQ(stageInstallTransaction("", "alpha", packages).status, ResourceInstallStatus::InvalidInput);
}

TEST(InstallStage, AnUnfinishedTransactionOrALinkedStagingFolderIsAConflict)
{
    // Three of these are leftovers inside the staging folder; the other two replace or remove the
    // folder itself.
    for (const char* leftover : {"previous", "install.ini", "install.ini.tmp", "linked staging", "no staging"}) {
        InstallCollection collection;
        const Packages packages = collection.prepareStandardInstall();
        const std::string name = leftover;
        if (name == "previous")
            fs::create_directory(collection.staging() / "previous");
        else if (name == "linked staging" || name == "no staging") {
            // Both folder cases start by moving the real folder away. With the link in place the
            // same contents can still be reached, so only the link itself can cause the refusal.
            fs::rename(collection.staging(), collection.root() / "moved");
            if (name == "linked staging")
                fs::create_directory_symlink(collection.root() / "moved", collection.staging());
        } else
            collection.temp.writeFile(".vesk-update/current/" + name, "left over");
        // Taken after the leftover is planted and before staging runs, so equality means that
        // staging neither cleaned up the leftover nor added anything beside it.
        const TestSupport::FolderContents workspace = TestSupport::contentsOf(collection.root() / ".vesk-update");
        const ResourceInstallReport staged = stageInstallTransaction(collection.root(), "alpha", packages);
        EXPECT_EQ(staged.status, ResourceInstallStatus::WorkspaceConflict) << leftover;
        EXPECT_EQ(staged.path, collection.staging()) << leftover;
        EXPECT_EQ(TestSupport::contentsOf(collection.root() / ".vesk-update"), workspace) << leftover;
        EXPECT_EQ(collection.live().count("alpha/game_profile.ini"), 1u) << leftover;
    }
}

// A target may be replaced only if it is a real folder holding the same pack. The three kinds
// break this by being a link, by holding another id, and by having no manifest.
TEST(InstallStage, ALinkedOrForeignTargetIsATargetConflict)
{
    for (const char* kind : {"linked", "foreign", "no manifest"}) {
        InstallCollection collection;
        const Packages packages = collection.prepareStandardInstall();
        const std::string which = kind;
        fs::remove_all(collection.root() / "alpha");
        if (which == "linked") {
            // The linked pack carries the right id, so the refusal can come only from the link.
            InstallCollection::writePack(collection.root() / "elsewhere", "alpha", "1.0.0", "x.txt");
            fs::create_directory_symlink(collection.root() / "elsewhere", collection.root() / "alpha");
        } else if (which == "foreign") {
            InstallCollection::writePack(collection.root() / "alpha", "zeta", "1.0.0", "x.txt");
        } else {
            collection.temp.writeFile("alpha/notes.txt", "the player's own folder");
        }
        // The alpha folder was just replaced, so the collection's earlier snapshot no longer fits
        // and a new one is needed.
        const TestSupport::FolderContents live = collection.live();
        const ResourceInstallReport staged = stageInstallTransaction(collection.root(), "alpha", packages);
        EXPECT_EQ(staged.status, ResourceInstallStatus::TargetConflict) << kind;
        EXPECT_EQ(staged.path, collection.root() / "alpha") << kind;
        EXPECT_EQ(staged.gameId, "alpha") << kind;
        EXPECT_EQ(collection.live(), live) << kind;
        EXPECT_FALSE(fs::exists(collection.staging() / "install.ini")) << kind;
    }
}

TEST(PackVerification, AFolderHoldsThePackItsPackageNames)
{
    InstallCollection collection;
    collection.temp.writeFile("empty-manifest/game_profile.ini", "");
    collection.temp.writeFile("no-id/game_profile.ini", "[Game]\nName=Nameless\n");
    fs::create_directory_symlink(collection.root() / "alpha", collection.root() / "alpha-link");
    // folder is what is looked at on disk, and package is what it is claimed to be. Ids match in
    // any case, as "ALPHA" does for alpha, but the common exemption needs the target directory
    // spelled exactly "common". The alpha-link row differs from a valid one only in being a link.
    const struct {
        const char* folder;
        ResourceInstallPackage package;
        bool holds;
    } cases[] = {
        {"alpha", {"ALPHA", "alpha", false}, true},
        {"alpha", {"beta", "alpha", false}, false},
        {"alpha-link", {"alpha", "alpha", false}, false},
        {"empty-manifest", {"alpha", "x", false}, false},
        {"no-id", {"alpha", "x", false}, false},
        {"missing", {"alpha", "x", false}, false},
        {"common", {"Common", "common", false}, true},
        {"common", {"common", "Common", false}, false},  // not the common package: needs a manifest
        {"alpha", {"common", "common", false}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verifyPackDirectory(collection.root() / c.folder, c.package), c.holds)
            << c.folder << " as " << c.package.gameId << "/" << c.package.targetDirectory;
}

}  // namespace
}  // namespace OnlineUpdate
