/*
 * Checks that clearing a save folder removes the files directly in it while subfolders stay, and
 * that some targets are refused with their content left alone. Every test runs in both the path
 * and the descriptor mode, on a tree planted by the shared fixture.
 */
#include "DirectoryTransactionFixture.h"

#include "platform/transactions/DirectoryCopy.h"

namespace fs = std::filesystem;

namespace {

class DirectoryClearingTest : public DirectoryTransactionFixture {};

TEST_P(DirectoryClearingTest, RemovesTheFilesAndKeepsSubfolders)
{
    plantTree(saved("rpg4"), {{"game.ini", "g"}, {"map.dat", "m"}, {"sub/kept.ini", "k"}});
    ASSERT_TRUE(File::clearDirectoryFiles("Save\\RPG4\\"));
    EXPECT_EQ(readTree(saved("rpg4")), (Tree{{"sub/kept.ini", "k"}}));
    ASSERT_TRUE(File::clearDirectoryFiles("save/rpg4"));

    // A missing folder is already clear; an editor-run layout creates it.
    EXPECT_TRUE(File::clearDirectoryFiles("save/rpg5"));
    EXPECT_EQ(fs::is_directory(saved("rpg5")), descriptorMode());

    plantTree(saved("rpg0"), {{"game.ini", "g"}});
    EXPECT_FALSE(File::clearDirectoryFiles("save/rpg0"));
    // Doubled slashes and other letter case must not get round the refusal of this folder.
    EXPECT_FALSE(File::clearDirectoryFiles("save//RPG0/"));
    EXPECT_FALSE(File::clearDirectoryFiles("save/../rpg1"));
    EXPECT_EQ(readTree(saved("rpg0")), (Tree{{"game.ini", "g"}}));
}

TEST_P(DirectoryClearingTest, LeavesWhatALinkPointsAt)
{
    dir.writeFile("outside/keep.ini", "keep");
    // The parent has to exist before the link can be created in it.
    fs::create_directories(saved(""));
    fs::create_symlink(dir / "outside", saved("rpg6"));
    EXPECT_FALSE(File::clearDirectoryFiles("save/rpg6"));
    EXPECT_EQ(dir.readFile("outside/keep.ini"), "keep");
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectoryClearingTest,
                         testing::Values(TransactionMode::Path, TransactionMode::Descriptor), modeName);

}  // namespace
