/*
 * Checks the naming and copy settings of SaveFileManager against tables of inputs and expected
 * results. The functions are called directly with plain values, so no save folder is needed and
 * the tests can run in any order. Together they tie a slot index to its label, folder and
 * thumbnail, and lead from a package entry back to the index.
 */
#include "save/folders/SlotCopies.h"
#include "save/folders/SlotNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Index 0 stands for all slots and 10 for the automatic one. The label does no range check: 11
// still gets a numbered label, although the next test shows that it has no folder.
TEST(SlotNames, LabelsForTheTransferDialogs)
{
    const struct {
        int index;
        const char* label;
    } cases[] = {
        {0, "全部档位"}, {10, "自动存档"}, {3, "手动存档 3"}, {1, "手动存档 1"}, {9, "手动存档 9"}, {11, "手动存档 11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveFileManager::slotLabel(c.index), c.label) << c.index;
}

TEST(SlotNames, FolderNamesExistOnlyForTheTenSlots)
{
    // An index outside 1 to 10 gives empty strings, so a caller must test for that before joining
    // paths.
    const struct {
        int index;
        const char* folder;
        const char* saveFolder;
    } cases[] = {
        {1, "rpg1", "save\\rpg1\\"},  {9, "rpg9", "save\\rpg9\\"}, {10, "rpg_auto", "save\\rpg_auto\\"},
        {0, "", ""},                  {11, "", ""},                {-1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveFileManager::slotFolderName(c.index), c.folder) << c.index;
        EXPECT_EQ(SaveFileManager::slotSaveFolder(c.index), c.saveFolder) << c.index;
    }
    EXPECT_EQ(SaveFileManager::slotThumbnailEntryName(10, ".png"), "shot/rpg_auto.png");
    EXPECT_EQ(SaveFileManager::slotThumbnailEntryName(2, ".bmp"), "shot/rpg2.bmp");
    EXPECT_EQ(SaveFileManager::slotThumbnailEntryName(0, ".png"), "");
}

TEST(SlotNames, PackageEntriesBelongToTheSlotOfTheirFolderOrThumbnail)
{
    // An entry inside a slot needs the folder name and a slash, so plain "rpg1" gives 0, as does
    // anything unknown.
    const struct {
        const char* entry;
        int slot;
    } cases[] = {
        {"rpg_auto/game.ini", 10}, {"shot/rpg2.bmp", 2},  {"shot/rpg2.png", 2},  {"rpg1/game.ini", 1},
        {"rpg9/sub/x.ini", 9},     {"shot/rpg_auto.png", 10},
        // rpg10 is no slot, and the comparison is exact.
        {"rpg10/game.ini", 0},     {"RPG1/a.ini", 0},     {"rpg1", 0},           {"shot/rpg2.jpg", 0},
        {"shot/rpg0.png", 0},      {"save_package.ini", 0}, {"rpg0/game.ini", 0}, {"x/rpg1/game.ini", 0},
        {"shot/rpg2.png/x", 0},    {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveFileManager::packageEntrySlot(c.entry), c.slot) << c.entry;
}

TEST(SlotNames, LoadCopyErrorNames)
{
    const struct {
        int kind;
        const char* name;
    } cases[] = {
        {0, "none"}, {1, "game.ini is invalid"}, {2, "operation cancelled"}, {3, "direct copy failed"},
        {7, "unknown"}, {-1, "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(SaveFileManager::loadCopyErrorName(c.kind), c.name) << c.kind;
}

TEST(SlotNames, LoadCopyLimitsCapTheSlotALoadCopies)
{
    const File::DirectoryCopyLimits limits = SaveFileManager::loadCopyLimits();
    EXPECT_EQ(limits.maxEntries, 2048u);
    // Four files of the largest permitted size fill the total: 4 * 16777216 = 67108864.
    EXPECT_EQ(limits.maxTotalBytes, 67108864u);
    EXPECT_EQ(limits.maxFileBytes, 16777216);
    EXPECT_FALSE(limits.cancellation);
    EXPECT_TRUE(areDirectoryCopyLimitsConsistent(limits));
}

TEST(SlotNames, OnlyListIniIsLeftOutOfCopies)
{
    EXPECT_EQ(SaveFileManager::copyExclusions(), std::vector<std::string>{"list.ini"});
}

}  // namespace
