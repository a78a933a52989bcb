// Deleting games and the saves of a game from the selection scene: the
// refusals before any dialog, the confirmation and its saves choice, the
// results of keeping or deleting the saves, a plan the collection no longer
// matches, and save management's "删除全部存档".
#include "SceneFixture.h"

#include "platform/routing/UserDataRoot.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>

namespace SceneTest {
namespace {

namespace fs = std::filesystem;

// The read-only collection "packs" holds "ro", which needs "lib"; the
// writable collection holds "lib", "base" and "exp", which needs "base".
// The user-data root is "home", so saves lie in "home/save".
class ResourceSelectDeletion : public SceneLoopTest {
protected:
    // Packs are written before the manager starts, and the writable root is set before the rescan,
    // because only refreshCatalog turns the folders into entries. The scene comes last, so that it
    // opens on all four packs: "ro", "lib", "base" and "exp".
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        // The user-data root is set through free functions and so outlives a fixture. It is
        // dropped before this test sets its own, and again in TearDown, so that no test works on
        // the save folder of another.
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot((folder / "home").generic_string(), ""));
        pack("ro", manifest("ro", "Type=0\n[Resource]\nDependencyId=lib\n"));
        writablePack("lib", "");
        writablePack("base", "");
        writablePack("exp", "[Resource]\nDependencyId=base\n");
        ASSERT_TRUE(startManager());
        ResourceManager& manager = ResourceManager::instance();
        // The root is stored in the form that directoryKey gives, not as the plain path. It has to
        // be in place before refreshCatalog below, or the packs under "writable" would be missing
        // from the count of four.
        ResourceManagerTestAccess::writableCollectionRoot(manager) =
            ResourceManager::directoryKey((folder / "writable").generic_string());
        // googletest allows one stderr capture at a time, so each capture here is ended before the
        // next one starts. The captured text is dropped, as no test checks it.
        testing::internal::CaptureStderr();
        manager.refreshCatalog();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(manager.entries().size(), 4u);
        s = startedScene();
    }
    // Undoes SetUp in reverse: the scene goes first, while the user-data root and the base
    // fixture's state are still there.
    void TearDown() override
    {
        s.reset();
        forgetUserDataRootForTesting();
        SceneLoopTest::TearDown();
    }
    // "Type=0" comes before the caller's text, so that text may add keys or open a section of its
    // own, as "[Resource]" does. Writing an id again restores a pack that a test has deleted.
    void writablePack(const std::string& id, const std::string& more)
    {
        folder.writeFile("writable/" + id + "/game_profile.ini", manifest(id, "Type=0\n" + more));
    }
    void saveSlot(const std::string& name) { folder.writeFile("home/save/" + name + "/rpg1/game.ini", "[Save]\n"); }
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // present.
    bool exists(const std::string& relative) const { return fs::exists(fs::symlink_status(folder / relative)); }
    // The position of the row in rows() is used as the index in the pack list, so the two must be
    // in step. A failed ASSERT leaves only this helper: the test goes on with the earlier
    // selection.
    void selectPack(const std::string& id)
    {
        const auto& rows = s->rows();
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const ResourceListRow& row) { return row.id == id; });
        ASSERT_NE(found, rows.end()) << id;
        Access::packList(*s)->select(static_cast<std::int32_t>(found - rows.begin()));
    }
    // Asks for the deletion of "base" and makes the saves choice.
    void confirmBase(int choice)
    {
        selectPack("base");
        s->requestGameDeletion();
        ASSERT_EQ(s->dialogMode(), Access::Mode::Confirm);
        // Paging back (-1) chooses to delete the saves, recorded as 2; paging forward (1) keeps
        // them, recorded as 1.
        s->pageDialog(choice == 2 ? -1 : 1);
        ASSERT_EQ(Access::deleteSavesChoice(*s), choice);
    }

    std::shared_ptr<ResourceSelectScene> s;
};

TEST_F(ResourceSelectDeletion, RefusalsNeedNoDialog)
{
    struct Case {
        const char* pack;
        std::int32_t localIndex;  // -2 keeps the row's own
        const char* status;
    } cases[] = {
        {"base", -1, "所选游戏尚未安装，不能删除"},
        {"ro", -2, "此游戏位于只读资源中，不能删除"},
        {"lib", -2, "存在不可删除的依赖游戏，未执行删除"},
        {"base", 99, "资源目录已变化，请重新选择后再删除"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        // Rebuilds the rows, so that a localIndex overwritten by one case does not reach the next;
        // "base" is used with -1 and again with 99.
        s->refreshResourceList();
        selectPack(c.pack);
        // Changes the row behind the scene's back: -1 makes it look not installed, while 99 lies
        // past the four entries and stands for a row the collection no longer matches. "lib" keeps
        // its index and is refused because "ro", which needs it, is read-only.
        if (c.localIndex != -2)
            Access::rows(*s)[static_cast<std::size_t>(Access::packList(*s)->selectedIndex())].localIndex = c.localIndex;
        // Cleared so that the message of an earlier case cannot pass for this one.
        Access::statusText(*s).clear();
        s->requestGameDeletion();
        EXPECT_EQ(s->statusText(), c.status);
        EXPECT_EQ(s->dialogMode(), Access::Mode::None);
    }
}

TEST_F(ResourceSelectDeletion, TheConfirmationWaitsForTheSavesChoice)
{
    // A running download or import: "删除游戏" does nothing.
    std::atomic<bool> release{false};
    s->setInstallRunner(busyInstallRunner(release));
    selectPack("base");
    s->requestGameDeletion();
    EXPECT_EQ(s->dialogMode(), Access::Mode::None);
    release = true;
    s->setInstallRunner(nullptr);

    ASSERT_TRUE(s->onHandleUIAction(UIAction::Right));  // focus mode on
    s->requestGameDeletion();
    ASSERT_EQ(s->dialogMode(), Access::Mode::Confirm);
    EXPECT_EQ(s->dialogOperation(), Access::Operation::DeleteGames);
    const auto& plan = Access::deletionPlan(*s);
    // "exp" needs "base", so asking for "base" plans both. With the dependant first, a deletion
    // that stops midway leaves no pack without the one it needs.
    ASSERT_EQ(plan.items.size(), 2u);
    EXPECT_EQ(plan.items[0].gameId, "exp") << "dependants first";
    EXPECT_EQ(plan.items[1].gameId, "base");
    // Index 0 is the primary button, 3 chooses to delete the saves and 4 to keep them; a leading
    // "●" marks the current choice.
    const auto& buttons = Access::dialogButtons(*s);
    EXPECT_EQ(buttons[0]->caption.text, "确认删除");
    EXPECT_TRUE(buttons[0]->visible);
    EXPECT_FALSE(buttons[0]->inputEnabled) << "no choice made";
    EXPECT_EQ(Access::focusScope(*s).focusedName(), "install-secondary");
    // Called directly, past the disabled button, to show that the scene itself also refuses to go
    // on without a choice.
    s->dialogPrimary();
    EXPECT_EQ(s->dialogMode(), Access::Mode::Confirm) << "nothing deleted without a choice";
    EXPECT_TRUE(exists("writable/base"));

    // The page button and the page action choose alike.
    EXPECT_TRUE(s->onHandleUIAction(UIAction::PageUp));
    EXPECT_EQ(buttons[3]->caption.text, "● 删除存档");
    EXPECT_TRUE(buttons[0]->inputEnabled);
    // The second choice replaces the first: PageUp had chosen deletion, and this button turns it
    // to 1, keeping the saves.
    ASSERT_TRUE(Access::focusScope(*s).focusByName("install-next"));
    EXPECT_TRUE(s->onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(buttons[4]->caption.text, "● 保留存档");
    EXPECT_EQ(Access::deleteSavesChoice(*s), 1);
    // Cancel backs out without deleting anything.
    EXPECT_TRUE(s->onHandleUIAction(UIAction::Cancel));
    EXPECT_EQ(s->dialogMode(), Access::Mode::None);
    EXPECT_TRUE(exists("writable/base") && exists("writable/exp"));
}

TEST_F(ResourceSelectDeletion, KeepingOrDeletingTheSaves)
{
    struct Case {
        const char* name;
        int choice;
        bool saveFolder;
        const char* text;
        bool saveLeft;
    } cases[] = {
        {"keep", 1, true, "已删除 2 个资源包；相关存档已保留，可稍后从存档管理清理。", true},
        {"delete", 2, true, "已删除 2 个资源包，并删除 1 个相关存档目录。", false},
        {"delete without saves", 2, false, "已删除 2 个资源包，并删除 0 个相关存档目录。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has deleted both packs, so they are written again; the catalog is then
        // rescanned before the rows are rebuilt from it.
        writablePack("base", "");
        writablePack("exp", "[Resource]\nDependencyId=base\n");
        // The saves belong to "exp", not to the selected "base", so the cases show that the choice
        // also covers dependants. That is why the text counts two packs but one save folder.
        if (c.saveFolder)
            saveSlot("exp");
        testing::internal::CaptureStderr();
        ResourceManager::instance().refreshCatalog();
        s->refreshResourceList();
        s->configureFocus();
        testing::internal::GetCapturedStderr();
        confirmBase(c.choice);
        testing::internal::CaptureStderr();
        s->dialogPrimary();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(s->dialogMode(), Access::Mode::Succeeded);
        EXPECT_EQ(s->dialogText(), c.text);
        EXPECT_FALSE(exists("writable/base"));
        EXPECT_FALSE(exists("writable/exp"));
        EXPECT_TRUE(exists("writable/lib"));
        EXPECT_EQ(exists("home/save/exp"), c.saveLeft);
        // Sorted because the order of the rows is not what is checked here.
        std::vector<std::string> left = rowIds(*s);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"lib", "ro"})) << "the list shows the rescanned collection";
        EXPECT_EQ(Access::focusScope(*s).focusedName(), "install-primary");
        EXPECT_FALSE(Access::packList(*s)->visible) << "the main controls stay hidden";
        EXPECT_TRUE(s->onHandleUIAction(UIAction::Confirm));
        EXPECT_EQ(s->dialogMode(), Access::Mode::None);
        EXPECT_EQ(Access::focusScope(*s).focusedName(), "resource-list");
        if (c.saveLeft) {
            // The kept saves belong to no installed game any more.
            s->openSaveManagement();
            const auto& games = Access::saveGames(*s);
            ASSERT_EQ(games.size(), 1u);
            EXPECT_EQ(games[0].folderName, "exp");
            EXPECT_EQ(games[0].packName, "");
            s->closeDialog();
            // Removed so that the next case starts without saves left over from this one.
            fs::remove_all(folder / "home/save/exp");
        }
    }
}

TEST_F(ResourceSelectDeletion, AManifestChangedAfterThePlanStopsTheDeletion)
{
    ASSERT_TRUE(s->onHandleUIAction(UIAction::Right));
    confirmBase(1);
    // The folder keeps its name but now declares the id "other", and no rescan follows, so the
    // plan made above still expects "exp" there.
    folder.writeFile("writable/exp/game_profile.ini", manifest("other", "Type=0\n"));
    testing::internal::CaptureStderr();
    s->dialogPrimary();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->dialogMode(), Access::Mode::Failed);
    const std::string& text = s->dialogText();
    const std::string head = "删除未完成：";
    const std::string tail = "。已停止后续删除并重新扫描资源。";
    // The text must hold something between head and tail. The check also keeps the subtraction
    // below from wrapping around on a shorter text.
    ASSERT_GT(text.size(), head.size() + tail.size());
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("exp"), std::string::npos) << text;
    // "exp" comes first in the plan, so stopping there leaves "base" untouched as well.
    EXPECT_TRUE(exists("writable/base/game_profile.ini") && exists("writable/exp/game_profile.ini"));
    EXPECT_EQ(s->rows().size(), 4u) << "the rescanned collection: the changed pack is listed as \"other\"";
    EXPECT_EQ(Access::focusScope(*s).focusedName(), "install-primary");
    EXPECT_TRUE(s->onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(s->dialogMode(), Access::Mode::None);
    EXPECT_EQ(Access::focusScope(*s).focusedName(), "resource-list");
}

TEST_F(ResourceSelectDeletion, TheSavesOfOneGame)
{
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        saveSlot("base");
        saveSlot("exp");
        selectPack("base");
        s->openSaveManagement();
        ASSERT_EQ(Access::saveGames(*s).size(), 2u);
        // Save management opens on the game selected in the pack list, so the deletion below is
        // aimed at "base" without paging.
        ASSERT_EQ(Access::saveGames(*s)[static_cast<std::size_t>(Access::saveGameIndex(*s))].folderName, "base");
        // The first press only asks for confirmation; the deletion runs on the second one, which
        // leaves time to change the folder in between.
        s->dialogPrimary();
        ASSERT_EQ(s->dialogMode(), Access::Mode::ConfirmDeleteSaves);
        if (blocked) {
            // A regular file where the listed folder was.
            fs::remove_all(folder / "home/save/base");
            folder.writeFile("home/save/base", "not a folder");
        }
        testing::internal::CaptureStderr();
        s->dialogPrimary();
        testing::internal::GetCapturedStderr();
        if (blocked) {
            EXPECT_EQ(s->dialogMode(), Access::Mode::Failed);
            // rfind from position 0 can match only at the start, so this checks the prefix and
            // leaves the reason after it open.
            EXPECT_EQ(s->dialogText().rfind("存档删除失败：", 0), 0u) << s->dialogText();
            EXPECT_NE(s->dialogText().find("base"), std::string::npos);
        } else {
            EXPECT_EQ(s->dialogMode(), Access::Mode::Succeeded);
            EXPECT_EQ(s->dialogText(), "已删除存档：base");
            EXPECT_FALSE(exists("home/save/base"));
        }
        // Holds in both rounds: whether the deletion succeeds or fails, the saves of the other
        // game stay.
        EXPECT_TRUE(exists("home/save/exp/rpg1/game.ini"));
        EXPECT_EQ(Access::focusScope(*s).focusedName(), "install-primary");
        s->dialogPrimary();  // "关闭" closes save management
        EXPECT_EQ(s->dialogMode(), Access::Mode::None);
        if (!blocked) {
            s->openSaveManagement();
            ASSERT_EQ(Access::saveGames(*s).size(), 1u) << "listed afresh";
            EXPECT_EQ(Access::saveGames(*s)[0].folderName, "exp");
            s->closeDialog();
        }
        // Clears what is left of both games, so that the next round again lists exactly two.
        fs::remove_all(folder / "home/save");
    }
}

}  // namespace
}  // namespace SceneTest
