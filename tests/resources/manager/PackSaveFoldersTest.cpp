/*
 * Exercises how a ResourceManager lists and deletes save folders, against a real directory tree in
 * a temporary home. The fixture points the file routing at "assets" in that home and creates
 * "save" beside it; a test then builds folders and links there, calls enumerateSaveSlots() or
 * deleteSaveFolders(), and compares the returned report as well as what is left on disk. The
 * routing root, the user data root and the removal hook live outside the manager, so the fixture
 * resets them when a test ends.
 */
#include "resources/manager/PackSaveFolders.h"

#include "platform/files/directories/FolderTreeRemoval.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "resources/ResourceManager.h"

#include "ResourceManagerTestAccess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class PackSaveFoldersTest : public testing::Test {
protected:
    PackSaveFoldersTest() : manager(ResourceManagerTestAccess::make())
    {
        forgetUserDataRootForTesting();
        // The save folder is a sibling of the collection root, not a child: with home "/t" the
        // root is "/t/assets/" and the saves lie in "/t/save".
        File::setCollectionRoot((home.path() / "assets").generic_string() + "/");
        fs::create_directories(saves());
    }
    ~PackSaveFoldersTest() override
    {
        // The empty hook replaces the one that refuses "beta"; left in place, it would make later
        // deletions of a folder with that name fail.
        setFolderTreeRemovalHookForTesting({});
        File::setCollectionRoot("");
        forgetUserDataRootForTesting();
    }

    fs::path saves() const { return home.path() / "save"; }
    void addSlot(const std::string& folder, const std::string& slot) const
    {
        // The file body "[Save]\n" is 7 bytes long. The size expected by the counting test depends
        // on that, so changing the text means changing the sum there.
        home.writeFile("save/" + folder + "/" + slot + "/game.ini", "[Save]\n");
    }

    // Members are destroyed in reverse order, so the manager goes away before the directory it was
    // working on.
    TestSupport::TempDir home;
    std::unique_ptr<ResourceManager> manager;
};

TEST(SaveFolderNameTest, AcceptsOnlySafeNamesOtherThanSystem)
{
    // "SyStem" shows that the reserved name is matched without regard to case, while hyphen,
    // underscore and digits are accepted inside a name.
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {{"default", true}, {"Game-1_x", true}, {"", false}, {"system", false},
                 {"SyStem", false}, {".hidden", false}, {"a b", false}, {"a/b", false}};
    for (const Case& c : cases) EXPECT_EQ(isValidSaveFolderName(c.name), c.valid) << c.name;
}

TEST_F(PackSaveFoldersTest, ListingSkipsFilesSystemHiddenAndLinks)
{
    // Six items end up under "save": a file, the reserved folder, a hidden folder, a link to a
    // real directory and two ordinary folders. The last two are expected back.
    home.writeFile("save/config.ini", "x");
    fs::create_directories(saves() / "system");
    fs::create_directories(saves() / ".hidden");
    fs::create_directories(home.path() / "elsewhere");
    fs::create_directory_symlink(home.path() / "elsewhere", saves() / "linked");
    fs::create_directories(saves() / "default");
    fs::create_directories(saves() / "Beta");

    const std::vector<SaveFolderInfo> folders = manager->enumerateSaveSlots();
    ASSERT_EQ(folders.size(), 2u);
    // The folders were created in the opposite order, so the result is sorted by name. "Beta"
    // comes first whether or not case is taken into account.
    EXPECT_EQ(folders[0].folderName, "Beta");
    EXPECT_EQ(folders[1].folderName, "default");
    EXPECT_EQ(folders[1].packName, "");
    EXPECT_EQ(folders[1].sizeBytes, 0);
}

TEST_F(PackSaveFoldersTest, CountsOnlySlotsOneToNineAndAutosave)
{
    for (const char* slot : {"rpg0", "rpg1", "rpg9", "rpg10", "rpg_auto"}) addSlot("game", slot);
    fs::create_directories(saves() / "game" / "rpg2" / "game.ini");  // a folder, not a save

    ResourceEntry entry;
    entry.profile.name = "The Game";
    // The namespace differs in case from the folder "game", yet the pack name must still be found
    // for it.
    entry.saveNamespace = "GAME";
    ResourceManagerTestAccess::entries(*manager).push_back(entry);

    const std::vector<SaveFolderInfo> folders = manager->enumerateSaveSlots();
    ASSERT_EQ(folders.size(), 1u);
    // Of the five files written, rpg1, rpg9 and rpg_auto count. rpg0 and rpg10 fall outside the
    // range, and rpg2 has a directory where the file should be.
    EXPECT_EQ(folders[0].slotCount, 3);
    EXPECT_EQ(folders[0].packName, "The Game");
    // The size covers the whole folder, uncounted slots included: five files of 7 bytes make 35.
    EXPECT_EQ(folders[0].sizeBytes, 5 * 7);
}

TEST_F(PackSaveFoldersTest, MissingSaveRootListsNothing)
{
    fs::remove_all(saves());
    EXPECT_TRUE(manager->enumerateSaveSlots().empty());
}

TEST_F(PackSaveFoldersTest, DeletionRefusesBeforeDeletingAnything)
{
    // "alpha" is deletable and stands first in each request below, so deleting while still
    // checking the names would remove it before the bad name is reached.
    addSlot("alpha", "rpg1");
    fs::create_directories(saves() / "system");
    fs::create_directories(home.path() / "outside");
    fs::create_directory_symlink(home.path() / "outside", saves() / "link");
    const std::string root = saves().generic_string();

    // "ALPHA" repeats the first name in other case, "System" is the reserved name in other case,
    // and "link" and "../outside" both lead to a directory that exists, so existence alone is not
    // enough to pass.
    struct Case {
        std::vector<std::string> names;
        std::string refused;
    } cases[] = {{{"alpha", "ALPHA"}, root + "/ALPHA"},
                 {{"alpha", "System"}, root + "/System"},
                 {{"alpha", "missing"}, root + "/missing"},
                 {{"alpha", "link"}, root + "/link"},
                 {{"alpha", "../outside"}, root + "/../outside"}};
    for (const Case& c : cases) {
        const ResourceValidationResult result = manager->deleteSaveFolders(c.names);
        EXPECT_EQ(result.status, 4) << c.refused;
        EXPECT_EQ(result.message, c.refused);
        EXPECT_TRUE(result.deletedSaveFolders.empty());
        EXPECT_TRUE(fs::exists(saves() / "alpha" / "rpg1" / "game.ini"));
    }
    // An empty request has a status of its own, neither success (0) nor the refusal of a name (4).
    EXPECT_EQ(manager->deleteSaveFolders({}).status, 1);
}

TEST_F(PackSaveFoldersTest, DeletionRemovesFoldersAndLinksInsideWithoutFollowingThem)
{
    addSlot("alpha", "rpg1");
    addSlot("beta", "rpg_auto");
    home.writeFile("outside/keep.txt", "keep");
    // The link sits inside a folder being deleted. The link itself must go, while keep.txt behind
    // it must survive.
    fs::create_directory_symlink(home.path() / "outside", saves() / "alpha" / "escape");

    const ResourceValidationResult result = manager->deleteSaveFolders({"alpha", "beta"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.deletedSaveFolders, (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_FALSE(fs::exists(saves() / "alpha"));
    EXPECT_FALSE(fs::exists(saves() / "beta"));
    EXPECT_TRUE(fs::exists(home.path() / "outside" / "keep.txt"));
}

TEST_F(PackSaveFoldersTest, AFailedRemovalReportsTheFolderAndKeepsWhatWentBefore)
{
    addSlot("alpha", "rpg1");
    addSlot("beta", "rpg1");
    addSlot("gamma", "rpg1");
    // A false answer from the hook makes the removal of that folder fail. With the request alpha,
    // beta, gamma, the first is deleted, the second fails and the third is not attempted.
    setFolderTreeRemovalHookForTesting([](std::string_view name) { return name != "beta"; });
    const ResourceValidationResult result = manager->deleteSaveFolders({"alpha", "beta", "gamma"});
    EXPECT_EQ(result.status, 5);
    // A failed removal reports the canonical path, whereas a refusal reports the save root with
    // the name appended. The two differ when the temporary directory is itself reached through a
    // link.
    EXPECT_EQ(result.message, fs::canonical(saves() / "beta").generic_string());
    EXPECT_EQ(result.deletedSaveFolders, std::vector<std::string>{"alpha"});
    EXPECT_FALSE(fs::exists(saves() / "alpha"));
    EXPECT_TRUE(fs::exists(saves() / "beta"));
    EXPECT_TRUE(fs::exists(saves() / "gamma" / "rpg1" / "game.ini"));
}

TEST_F(PackSaveFoldersTest, DeletionWithoutSaveRootRefuses)
{
    fs::remove_all(saves());
    const ResourceValidationResult result = manager->deleteSaveFolders({"alpha"});
    EXPECT_EQ(result.status, 4);
    // Without a save root the message names the root itself, not the folder that was asked for.
    EXPECT_EQ(result.message, saves().generic_string());
}

}  // namespace
