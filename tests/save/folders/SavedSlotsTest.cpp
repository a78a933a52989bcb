/*
 * Checks how saved slots are found on disk and which folder trees count as plain. listSavedSlots
 * looks for a game.ini in the slot folders and follows links, so a linked save is listed.
 * isPlainSaveTree is stricter and refuses links and special files at any depth, including at the
 * root it is given. The tests build real trees in a temporary folder and use real links and FIFOs.
 */
#include "save/folders/SavedSlots.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(SavedSlots, ListsTheSlotsWhoseGameIniIsARegularFile)
{
    TestSupport::TempDir dir;
    dir.writeFile("rpg2/game.ini", "g");
    dir.writeFile("rpg_auto/game.ini", "g");
    dir.writeFile("rpg3/player.ini", "no game.ini");
    fs::create_directories(dir / "rpg4/game.ini");  // a folder is no save
    dir.writeFile("rpg10/game.ini", "no slot");
    dir.writeFile("rpg0/game.ini", "no slot");
    dir.writeFile("game/game.ini", "the current save is no slot");
    // The 10 stands for rpg_auto, not for the folder rpg10, whose name belongs to no slot. rpg3
    // lacks a game.ini and rpg4 has a folder under that name, so neither appears.
    EXPECT_EQ(SaveFileManager::listSavedSlots(dir.path()), (std::vector<int>{2, 10}));

    // A link to a save counts; a dangling one does not.
    dir.writeFile("elsewhere/game.ini", "g");
    fs::create_directories(dir / "rpg5");
    fs::create_symlink(dir / "elsewhere/game.ini", dir / "rpg5/game.ini");
    fs::create_directories(dir / "rpg6");
    fs::create_symlink(dir / "missing.ini", dir / "rpg6/game.ini");
    // rpg5 joins through its link, while rpg6 stays out because its link leads nowhere. The result
    // is in ascending order.
    EXPECT_EQ(SaveFileManager::listSavedSlots(dir.path()), (std::vector<int>{2, 5, 10}));

    // A missing save folder gives an empty list rather than an error.
    EXPECT_TRUE(SaveFileManager::listSavedSlots(dir / "absent").empty());
}

TEST(SavedSlots, APlainTreeHoldsOnlyFoldersAndRegularFiles)
{
    TestSupport::TempDir dir;
    dir.writeFile("tree/game.ini", "g");
    dir.writeFile("tree/deep/er/x.ini", "x");
    fs::create_directories(dir / "tree/empty");
    EXPECT_TRUE(SaveFileManager::isPlainSaveTree(dir / "tree"));
    EXPECT_TRUE(SaveFileManager::isPlainSaveTree(dir / "absent")) << "nothing there is nothing to follow";
    EXPECT_TRUE(SaveFileManager::isPlainSaveTree(dir / "absent/below"));

    dir.writeFile("file", "f");
    // The root has to be a folder; a regular file is fine within a tree but not as the tree
    // itself.
    EXPECT_FALSE(SaveFileManager::isPlainSaveTree(dir / "file"));

    // The target passed the same check above, so the link alone causes the refusal.
    fs::create_directory_symlink(dir / "tree", dir / "linkToTree");
    EXPECT_FALSE(SaveFileManager::isPlainSaveTree(dir / "linkToTree"));
}

TEST(SavedSlots, ALinkOrSpecialFileAnywhereBelowSpoilsTheTree)
{
    const struct {
        const char* label;
        // Returns void because ASSERT_EQ, used by the FIFO row, needs a function without a return
        // value.
        void (*plant)(const fs::path& tree, const fs::path& outside);
    } cases[] = {
        {"file link at the top",
         [](const fs::path& tree, const fs::path& outside) { fs::create_symlink(outside / "x", tree / "x.ini"); }},
        {"folder link deep down",
         [](const fs::path& tree, const fs::path& outside) {
             fs::create_directories(tree / "a/b");
             fs::create_directory_symlink(outside, tree / "a/b/c");
         }},
        {"dangling link",
         [](const fs::path& tree, const fs::path& outside) { fs::create_symlink(outside / "gone", tree / "d"); }},
        {"FIFO", [](const fs::path& tree, const fs::path&) { ASSERT_EQ(::mkfifo((tree / "pipe").c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh folder; otherwise the first link would spoil the tree for the
        // later cases and hide a wrong answer.
        TestSupport::TempDir dir;
        dir.writeFile("tree/game.ini", "g");
        dir.writeFile("outside/x", "x");
        c.plant(dir / "tree", dir / "outside");
        EXPECT_FALSE(SaveFileManager::isPlainSaveTree(dir / "tree")) << c.label;
    }
    // The FIFO is now the root itself, not an entry below it.
    TestSupport::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(SaveFileManager::isPlainSaveTree(dir / "pipe"));
}

}  // namespace
