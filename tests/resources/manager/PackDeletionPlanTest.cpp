/*
 * Checks what would be deleted together with a pack, before anything is removed. The first test
 * runs orderPackDeletion on small hand-made graphs; the others write real packs and save folders,
 * start the manager and ask it for a plan. In a plan, dependants come before the pack they need,
 * and libraries that nothing needs any more come after it. Status 0 is a usable plan, 1 a bad
 * index or no writable collection, 2 a pack outside that collection and 3 a dependant that cannot
 * be deleted.
 */
#include "platform/routing/RoutingState.h"
#include "platform/routing/SavePathMapping.h"
#include "resources/ResourceManager.h"
#include "resources/manager/PackDeletionPlan.h"

#include "PackCollectionFixture.h"
#include "ResourceManagerTestAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The defaults describe a playable pack that may be deleted, so the table below spells out only
// what differs.
PackDeletionNode node(const std::string& id, std::vector<std::string> needs = {}, bool resourceOnly = false,
                      bool deletable = true)
{
    return PackDeletionNode{id, std::move(needs), resourceOnly, deletable};
}

// Results are positions in the node list, in order of removal. In the chain, "c" needs "b" and "b"
// needs "a": choosing "a" at index 1 gives 0, 2, 1, so at no point does a remaining pack lack what
// it needs.
TEST(PackDeletionOrder, CascadesToDependantsAndTakesUnneededLibrariesAlong)
{
    // A dependant is taken along only if the last provider of its need goes, and a needed pack
    // only if it is a library, deletable and without other users. In a cycle no order satisfies
    // both packs, so the highest index goes first. In the blocked case "y" depends on "base" only
    // through "x", yet both are listed and the order stays empty.
    const struct {
        const char* label;
        std::vector<PackDeletionNode> nodes;
        std::size_t chosen;
        int32_t status;
        std::vector<std::size_t> order;
        std::vector<std::size_t> blocked;
    } cases[] = {
        {"an expansion goes first", {node("base"), node("exp", {"base"})}, 0, 0, {1, 0}, {}},
        {"another provider keeps the expansion",
         {node("base"), node("exp", {"base"}), node("base")}, 0, 0, {0}, {}},
        {"a need nobody provides changes nothing", {node("a", {"ghost"}), node("b", {"ghost"})}, 0, 0, {0}, {}},
        {"a chain of dependants", {node("c", {"b"}), node("a"), node("b", {"a"})}, 1, 0, {0, 2, 1}, {}},
        {"an unneeded library follows", {node("lib", {}, true), node("game", {"lib"})}, 1, 0, {1, 0}, {}},
        {"a library another pack needs stays",
         {node("lib", {}, true), node("game", {"lib"}), node("other", {"lib"})}, 1, 0, {1}, {}},
        {"a kept library keeps what it needs",
         {node("game", {"lib1"}), node("lib1", {"lib2"}, true), node("lib2", {}, true), node("other", {"lib1"})},
         0, 0, {0}, {}},
        {"a library elsewhere stays", {node("game", {"lib"}), node("lib", {}, true, false)}, 0, 0, {0}, {}},
        {"a playable needed pack stays", {node("game", {"base"}), node("base")}, 0, 0, {0}, {}},
        {"packs needing each other: highest index first", {node("a", {"b"}), node("b", {"a"})}, 0, 0, {1, 0}, {}},
        {"a dependant outside the collection blocks",
         {node("base"), node("x", {"base"}, false, false), node("y", {"x"}, false, false)}, 0, 3, {}, {1, 2}},
    };
    for (const auto& c : cases) {
        const PackDeletionOrder result = orderPackDeletion(c.nodes, c.chosen);
        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.order, c.order) << c.label;
        EXPECT_EQ(result.blocked, c.blocked) << c.label;
    }
}

class PackDeletionPlanTest : public TestSupport::PackCollectionTest {};

TEST_F(PackDeletionPlanTest, PlansDependantsWithTheSaveFoldersTheGameWrites)
{
    // The ids deliberately differ in spelling: "base" and " Base " must both match "Base". Skin
    // depends through its BaseId in [UI], Exp through its DependencyId in [Resource].
    pack("base", "Base", "Name=The Base\nVersion=1.0\n");
    pack("exp", "Exp", "Name=Expansion\n[Resource]\nDependencyId=base\n");
    pack("skin", "Skin", "[UI]\nBaseId= Base \n");
    pack("other", "Other");
    // The save layer writes lower-case folder names whatever the namespace's
    // letter case; the folder of "Exp" is "exp".
    saveSlot("exp");
    saveSlot("exp", "rpg_auto");
    fs::create_directories(collection / "elsewhere");
    // The save folder of "skin" exists but is a link leading out of the save root.
    fs::create_directory_symlink(collection / "elsewhere", saves() / "skin");
    start();

    const ResourceDeletionPlan plan = manager->planPackDeletion(indexOf("base"));
    ASSERT_EQ(plan.status, 0);
    // "Other" needs nothing from Base and must not appear.
    ASSERT_EQ(plan.items.size(), 3u);
    EXPECT_EQ(plan.items[0].gameId, "Exp");
    EXPECT_EQ(plan.items[1].gameId, "Skin");
    const ResourceDeletionItem& base = plan.items[2];
    EXPECT_EQ(base.gameId, "Base");
    EXPECT_EQ(base.packName, "The Base");
    EXPECT_EQ(base.version, "1.0");
    EXPECT_EQ(base.rootPath, assetsKey() + "base/");
    EXPECT_EQ(base.saveFolder, "base");
    // No save was written for this pack. The missing folder still counts as a real child, since
    // nothing stands at that path that would lead elsewhere.
    EXPECT_FALSE(base.saveFolderExists);
    EXPECT_TRUE(base.saveFolderIsRealChild);
    EXPECT_EQ(base.saveBytes, 0);

    const ResourceDeletionItem& exp = plan.items[0];
    EXPECT_EQ(exp.saveFolder, "exp");
    EXPECT_TRUE(exp.saveFolderExists);
    EXPECT_TRUE(exp.saveFolderIsRealChild);
    // Two slots with one game.ini each, and "[Save]" with its line end is 7 bytes, so 2 * 7 = 14.
    EXPECT_EQ(exp.saveBytes, 14);
    // The very folder the save layer writes for that pack.
    File::setSaveNamespace(manager->entries()[static_cast<std::size_t>(indexOf("exp"))].saveNamespace);
    // Ties the plan to the path mapping: if the two formed folder names differently, a deletion
    // would miss the saves or hit those of another pack.
    EXPECT_EQ(mapSavePath("save/rpg1/game.ini"), "save/" + exp.saveFolder + "/rpg1/game.ini");

    const ResourceDeletionItem& skin = plan.items[1];
    EXPECT_TRUE(skin.saveFolderExists);
    // The flag lets deletion tell a link from a folder it may empty.
    EXPECT_FALSE(skin.saveFolderIsRealChild);
    EXPECT_EQ(skin.saveBytes, 0);
    EXPECT_TRUE(plan.blockedPackNames.empty());
}

TEST_F(PackDeletionPlanTest, ResourceOnlyPacksHaveNoSaveFolder)
{
    pack("lib", "Lib", "[Resource]\nResourceOnly=1\n");
    pack("game", "Game", "[Resource]\nDependencyId=Lib\n");
    // A folder of the matching name does exist. The plan must still leave it out, because a
    // library has no saves of its own.
    saveSlot("lib");
    start();
    const ResourceDeletionPlan plan = manager->planPackDeletion(indexOf("game"));
    ASSERT_EQ(plan.status, 0);
    ASSERT_EQ(plan.items.size(), 2u);
    // The library follows the game, its only user, and so takes the second place.
    EXPECT_EQ(plan.items[1].gameId, "Lib");
    EXPECT_TRUE(plan.items[1].resourceOnly);
    EXPECT_EQ(plan.items[1].saveFolder, "");
    EXPECT_FALSE(plan.items[1].saveFolderExists);
}

TEST_F(PackDeletionPlanTest, RefusesPacksOutsideTheWritableCollection)
{
    pack("base", "Base");
    pack("exp", "Exp", "Name=Expansion\n[Resource]\nDependencyId=Base\n");
    pack("solo", "Solo");
    // A complete pack outside the assets folder, which the blocked case below uses as the new
    // place of the expansion.
    collection.pack("elsewhere/exp", "Exp");
    fs::create_directory_symlink(assets() / "solo", assets() / "alias");
    EXPECT_EQ(manager->planPackDeletion(0).status, 1);  // no writable collection yet
    start();
    // The entries are changed in place to imitate packs found elsewhere, as the scan of the assets
    // folder would not list them with these paths.
    std::vector<ResourceEntry>& entries = ResourceManagerTestAccess::entries(*manager);

    EXPECT_EQ(manager->planPackDeletion(-1).status, 1);
    EXPECT_EQ(manager->planPackDeletion(static_cast<int32_t>(entries.size())).status, 1);
    EXPECT_TRUE(manager->isEntryDeletable(indexOf("base")));
    EXPECT_FALSE(manager->isEntryDeletable(-1));

    // A pack reached through a link, or found below another folder.
    const int32_t solo = indexOf("solo");
    // "alias" is a link to the real "solo" folder. The path lies directly in the collection, so
    // only a check for links can refuse it.
    entries[static_cast<std::size_t>(solo)].rootPath = assetsKey() + "alias/";
    EXPECT_EQ(manager->planPackDeletion(solo).status, 2);
    EXPECT_FALSE(manager->isEntryDeletable(solo));
    // This path begins with the collection's folder but is one level too deep, so comparing
    // prefixes would not be enough.
    entries[static_cast<std::size_t>(solo)].rootPath = assetsKey() + "base/inner/";
    EXPECT_EQ(manager->planPackDeletion(solo).status, 2);

    // An expansion that would have to go along but lies elsewhere.
    entries[static_cast<std::size_t>(indexOf("exp"))].rootPath = (collection / "elsewhere/exp").generic_string() + "/";
    const ResourceDeletionPlan blocked = manager->planPackDeletion(indexOf("base"));
    EXPECT_EQ(blocked.status, 3);
    // The list carries the name shown to the player, "Expansion", not the id "Exp". No items are
    // returned, so a blocked plan cannot be carried out in part.
    EXPECT_EQ(blocked.blockedPackNames, std::vector<std::string>{"Expansion"});
    EXPECT_TRUE(blocked.items.empty());
}

}  // namespace
