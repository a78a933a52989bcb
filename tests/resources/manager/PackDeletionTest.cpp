/*
 * Checks deletePacks, which carries out a plan on real folders in a temporary home. The second
 * argument chooses the extent: 0 does nothing, 1 removes the packs and 2 also their saves. The
 * plan is compared with the disk again first, and a mismatch gives status 4 before anything is
 * deleted. A removal that fails midway gives status 5 with the path concerned, and the result
 * lists what had already gone.
 */
#include "platform/files/directories/FolderTreeRemoval.h"
#include "resources/ResourceManager.h"
#include "resources/collection/FileBelowFolder.h"

#include "PackCollectionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Strings = std::vector<std::string>;

// Sets up "base", its dependant "exp" and the unrelated "keep", each with a save. The files are
// written in the constructor, but the manager starts only in the tests, so these can add links or
// files first.
class PackDeletionTest : public TestSupport::PackCollectionTest {
protected:
    PackDeletionTest()
    {
        pack("base", "Base");
        pack("exp", "Exp", "[Resource]\nDependencyId=Base\n");
        pack("keep", "Keep");
        saveSlot("base");
        saveSlot("exp");
        saveSlot("keep");
        collection.temp.writeFile("outside/target.txt", "keep me");
    }
    // Takes the hook out again, so that a removal refused on purpose does not carry over into
    // later tests.
    ~PackDeletionTest() override { setFolderTreeRemovalHookForTesting({}); }

    // The plan holds two items: index 0 is Exp, the dependant, and index 1 is Base. Tests rely on
    // these positions.
    ResourceDeletionPlan planBase()
    {
        const ResourceDeletionPlan plan = manager->planPackDeletion(indexOf("base"));
        EXPECT_EQ(plan.status, 0);
        EXPECT_EQ(plan.items.size(), 2u);
        return plan;
    }
    // Looks at the entry itself without following it, so a link whose target is gone still counts
    // as present.
    bool has(const std::string& relative) const { return fs::exists(fs::symlink_status(collection / relative)); }
    bool nothingDeleted() const
    {
        return has("assets/base/game_profile.ini") && has("assets/exp/game_profile.ini") &&
               has("save/base/rpg1/game.ini") && has("save/exp/rpg1/game.ini");
    }
};

TEST_F(PackDeletionTest, RemovesPacksAndSavesWithoutFollowingLinksOut)
{
    // One link to a folder and one to a file, placed in a pack and in a save. The links must go
    // with their folders while the target outside keeps its content.
    fs::create_directory_symlink(collection / "outside", assets() / "exp" / "escape");
    fs::create_symlink(collection / "outside/target.txt", saves() / "base" / "rpg1" / "link.txt");
    start();
    const ResourceDeletionPlan plan = planBase();

    const ResourceValidationResult result = manager->deletePacks(plan, 2);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.message, "");
    // Both lists follow the order of the plan, so Exp is reported before the pack it needs.
    EXPECT_EQ(result.deletedPackIds, (Strings{"Exp", "Base"}));
    EXPECT_EQ(result.deletedSaveFolders, (Strings{"exp", "base"}));
    EXPECT_FALSE(has("assets/exp"));
    EXPECT_FALSE(has("assets/base"));
    EXPECT_FALSE(has("save/exp"));
    EXPECT_FALSE(has("save/base"));
    EXPECT_TRUE(has("assets/keep/game_profile.ini"));
    EXPECT_TRUE(has("save/keep/rpg1/game.ini"));
    EXPECT_EQ(collection.temp.readFile("outside/target.txt"), "keep me");
    // The list no longer shows the removed packs.
    EXPECT_EQ(indexOf("base"), -1);
    EXPECT_EQ(indexOf("exp"), -1);
    EXPECT_GE(indexOf("keep"), 0);
}

TEST_F(PackDeletionTest, KeepsSavesOrDoesNothingAsAsked)
{
    start();
    const ResourceDeletionPlan plan = planBase();
    const ResourceValidationResult none = manager->deletePacks(plan, 0);
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(nothingDeleted());
    // Any status other than 0 marks a plan that must not be carried out, even if its items are
    // still correct.
    ResourceDeletionPlan stale = plan;
    stale.status = 4;
    EXPECT_EQ(manager->deletePacks(stale, 2).status, 1);
    // Status 0 with no items is refused as well, not reported as a successful deletion of nothing.
    EXPECT_EQ(manager->deletePacks(ResourceDeletionPlan{0, {}, {}}, 2).status, 1);
    EXPECT_TRUE(nothingDeleted());

    // The refused calls did not use up the plan; the same one still works.
    const ResourceValidationResult kept = manager->deletePacks(plan, 1);
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(kept.deletedPackIds, (Strings{"Exp", "Base"}));
    EXPECT_TRUE(kept.deletedSaveFolders.empty());
    EXPECT_FALSE(has("assets/base"));
    EXPECT_TRUE(has("save/base/rpg1/game.ini"));
    EXPECT_TRUE(has("save/exp/rpg1/game.ini"));
}

TEST_F(PackDeletionTest, ASharedSaveFolderGoesOnce)
{
    start();
    ResourceDeletionPlan plan = planBase();
    // Both items now name "exp". The second must not fail on a folder that is already gone, and
    // "save/base" stays because no item names it any longer.
    plan.items[1].saveFolder = plan.items[0].saveFolder;
    const ResourceValidationResult result = manager->deletePacks(plan, 2);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.deletedSaveFolders, Strings{"exp"});
    EXPECT_TRUE(has("save/base/rpg1/game.ini"));
}

TEST_F(PackDeletionTest, RefusesAChangedPlanBeforeDeletingAnything)
{
    fs::create_directories(collection / "elsewhere");
    start();
    // Made once, before any change, and reused in each round. This is the situation to detect: the
    // player agreed to a plan and the disk changed afterwards.
    const ResourceDeletionPlan plan = planBase();
    const std::string expRoot = plan.items[0].rootPath;
    const std::string baseRoot = plan.items[1].rootPath;
    const std::string saveRoot = saves().generic_string();

    const struct {
        const char* label;
        std::function<void()> change;
        std::string refused;
    } cases[] = {
        {"another pack now",
         [this] { collection.temp.writeFile("assets/base/game_profile.ini", "[Game]\nId=Other\n"); },
         baseRoot},
        {"manifest gone", [this] { fs::remove(assets() / "exp" / "game_profile.ini"); },
         expRoot},
        {"manifest empty", [this] { collection.temp.writeFile("assets/exp/game_profile.ini", ""); },
         expRoot},
        {"manifest too large",
         [this] {
             // The id is still right and only the size is wrong: the two lines before the padding
             // add 15 bytes to a padding that already fills the limit.
             collection.temp.writeFile("assets/base/game_profile.ini",
                                         "[Game]\nId=Base\n" + std::string(kFileBelowFolderLimit, ';'));
         },
         baseRoot},
        {"folder swapped for a link",
         [this] {
             // The folder moves with its manifest unchanged, so reading through the link would
             // find the expected id. The refusal must come from the link itself.
             fs::rename(assets() / "exp", collection / "elsewhere" / "exp");
             fs::create_directory_symlink(collection / "elsewhere" / "exp", assets() / "exp");
         },
         expRoot},
    };
    for (const auto& c : cases) {
        const fs::path backup = collection / "backup";
        // Links are copied as links, so the backup holds the same kind of entries as the original.
        fs::copy(assets(), backup, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        c.change();
        const ResourceValidationResult result = manager->deletePacks(plan, 2);
        EXPECT_EQ(result.status, 4) << c.label;
        // The message is the root path of the pack that no longer matches. Some rows name Base,
        // the second item, and no pack may have been deleted by then, so all items have to be
        // checked before the first removal.
        EXPECT_EQ(result.message, c.refused) << c.label;
        EXPECT_TRUE(result.deletedPackIds.empty()) << c.label;
        EXPECT_TRUE(has("save/base/rpg1/game.ini")) << c.label;
        // The changed assets must be gone before the backup can be renamed into place. "elsewhere"
        // is emptied too, since the last row moves a folder into it.
        fs::remove_all(assets());
        fs::remove_all(collection / "elsewhere");
        fs::create_directories(collection / "elsewhere");
        fs::rename(backup, assets());
        EXPECT_TRUE(nothingDeleted()) << c.label;
    }

    // A save folder that is a link out of the save root is refused with the
    // saves, and left alone without them.
    fs::remove_all(saves() / "exp");
    fs::create_directory_symlink(collection / "outside", saves() / "exp");
    const ResourceDeletionPlan linked = planBase();
    // The planned packs are in order, but the one bad save folder stops the whole deletion, packs
    // included.
    EXPECT_EQ(manager->deletePacks(linked, 2).message, saveRoot + "/exp");
    EXPECT_TRUE(has("assets/base/game_profile.ini") && has("assets/exp/game_profile.ini"));
    // Without the saves the link does not matter: the same plan goes through, and the file behind
    // the link is untouched.
    const ResourceValidationResult packsOnly = manager->deletePacks(linked, 1);
    EXPECT_EQ(packsOnly.status, 0);
    EXPECT_EQ(collection.temp.readFile("outside/target.txt"), "keep me");
}

TEST_F(PackDeletionTest, AFailedRemovalStopsAndReportsWhatWentBefore)
{
    // The name sorts before "game_profile.ini", so the removal stops at this file while the
    // manifest is still there.
    collection.temp.writeFile("assets/base/aa.txt", "listed before the manifest");
    start();
    const ResourceDeletionPlan plan = planBase();
    // Returning false makes the removal of that name fail. Exp comes first and has no such file,
    // so it is deleted completely before Base fails.
    setFolderTreeRemovalHookForTesting([](std::string_view name) { return name != "aa.txt"; });
    const ResourceValidationResult packs = manager->deletePacks(plan, 2);
    EXPECT_EQ(packs.status, 5);
    EXPECT_EQ(packs.message, plan.items[1].rootPath);
    EXPECT_EQ(packs.deletedPackIds, Strings{"Exp"});
    // Saves are removed only after the packs, so a failure among the packs leaves even the save of
    // the deleted Exp in place.
    EXPECT_TRUE(packs.deletedSaveFolders.empty());
    EXPECT_EQ(indexOf("exp"), -1);  // the list was rebuilt
    // Base kept its manifest and is therefore still listed, which lets the player try again.
    EXPECT_GE(indexOf("base"), 0);

    // Now the save folder of the pack cannot go.
    const ResourceDeletionPlan again = manager->planPackDeletion(indexOf("base"));
    // A new plan is needed because the old one still contains Exp. Base is now alone in it.
    ASSERT_EQ(again.items.size(), 1u);
    // "rpg1" is the slot folder inside the save, so this time the pack goes and its save fails.
    setFolderTreeRemovalHookForTesting([](std::string_view name) { return name != "rpg1"; });
    const ResourceValidationResult saveFailure = manager->deletePacks(again, 2);
    EXPECT_EQ(saveFailure.status, 5);
    EXPECT_EQ(saveFailure.message, fs::canonical(saves() / "base").generic_string());
    // Status 5 does not mean that nothing happened: the pack is reported as deleted although its
    // save folder could not be removed.
    EXPECT_EQ(saveFailure.deletedPackIds, Strings{"Base"});
    EXPECT_TRUE(saveFailure.deletedSaveFolders.empty());
}

}  // namespace
