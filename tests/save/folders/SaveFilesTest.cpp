/*
 * Checks where a save file is read from and what the caller gets back. A read tries the current
 * save root first and then the pack's ini/save folder, and reports the path it used. The tests
 * plant files in one or both places and go through the fixture's read helper, which also checks
 * the outputs of a failed read.
 */
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"

#include "SaveFolderFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t limit = 1 << 20;

class SaveFilesTest : public TestSupport::SaveFolderFixture {
protected:
    // Reads through readSaveFile and answers the bytes, or "<none>".
    std::string read(std::string_view name, std::string* usedPath = nullptr, int32_t cap = limit)
    {
        // Buffer and size start with junk, so a failed read passes only if it clears both itself.
        FileBuffer buffer = makeFileBuffer(1);
        buffer[0] = 'x';
        int32_t size = 77;
        if (!SaveFileManager::readSaveFile(name, buffer, size, usedPath, cap)) {
            EXPECT_FALSE(buffer);
            EXPECT_EQ(size, 0);
            return "<none>";
        }
        return std::string(buffer.get(), static_cast<size_t>(size));
    }
};

TEST_F(SaveFilesTest, ReadsTheCurrentSaveBeforeTheBaseSave)
{
    writeSave("game/town.npc", "saved");
    writePack("ini/save/town.npc", "base");
    std::string used;
    EXPECT_EQ(read("town.npc", &used), "saved");
    EXPECT_EQ(used, "save\\game\\town.npc");
}

TEST_F(SaveFilesTest, FallsBackToThePacksBaseSave)
{
    writePack("ini/save/town.npc", "base");
    std::string used;
    EXPECT_EQ(read("town.npc", &used), "base");
    EXPECT_EQ(used, "ini\\save\\town.npc");
}

TEST_F(SaveFilesTest, FailsWithoutEitherFile)
{
    // A failed read must leave the caller's path as it was.
    std::string used = "untouched";
    EXPECT_EQ(read("nowhere.npc", &used), "<none>");
    EXPECT_EQ(used, "untouched");
}

TEST_F(SaveFilesTest, EmptyNameFailsWithoutReading)
{
    writeSave("game/x", "x");
    EXPECT_EQ(read(""), "<none>");
}

TEST_F(SaveFilesTest, ReadsTheRedirectedRoot)
{
    writeSave("rpg3/town.npc", "slot three");
    writeSave("game/town.npc", "current");
    // Only the first place to look moves with the scope; the file in save/game must not win here.
    SaveFileManager::ScopedSaveRoot scope("save\\rpg3\\");
    ASSERT_TRUE(scope.isActive());
    std::string used;
    EXPECT_EQ(read("town.npc", &used), "slot three");
    EXPECT_EQ(used, "save\\rpg3\\town.npc");
}

TEST_F(SaveFilesTest, OverTheLimitIsRefusedNeverCut)
{
    writeSave("game/big.npc", std::string(64, 'a'));
    // 64 bytes against a cap of 16 fail as a whole instead of giving the first 16.
    EXPECT_EQ(read("big.npc", nullptr, 16), "<none>");
    // The base save is still asked when the save's copy is refused.
    writePack("ini/save/big.npc", "small");
    EXPECT_EQ(read("big.npc", nullptr, 16), "small");
}

TEST_F(SaveFilesTest, AnEmptySaveFileIsRead)
{
    writeSave("game/empty.npc", "");
    writePack("ini/save/empty.npc", "base");
    std::string used;
    // An existing file of zero bytes is a successful read, so the base save must not replace it.
    EXPECT_EQ(read("empty.npc", &used), "");
    EXPECT_EQ(used, "save\\game\\empty.npc");
}

}  // namespace
