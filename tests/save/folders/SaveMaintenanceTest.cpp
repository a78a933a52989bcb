/*
 * Checks two jobs done across the save folders: recovering from interrupted folder copies, and
 * clearing the manual slots. The recovery tests plant hidden staging, backup and marker entries
 * beside the folders, call recoverSaveDirectories once and compare whole trees. The clearing tests
 * plant a full set of saves, call clearAllSaves and check both what must go and what must stay. In
 * both jobs a failure in one place must turn the answer to false without stopping the rest.
 */
#include "save/folders/SaveMaintenance.h"

#include "SlotFolderFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The two trees differ in both file names and contents, so a result mixed from old and new matches
// neither.
const SlotTree previousSave{{"game.ini", "previous"}, {"memo.txt", "previous memo"}};
const SlotTree copiedSave{{"game.ini", "copied"}, {"player0.ini", "copied player"}};

// How an interrupted copy into a folder N can be found at the next start,
// and what the folder must hold once recovery is done (nothing: absent).
struct InterruptedState {
    const char* name;
    std::function<void(const SlotFolderFixture&, const std::string&)> plant;
    // An absent folder is nullopt, which is not the same as an empty SlotTree: that one stands for
    // a folder that exists and holds nothing.
    std::optional<SlotTree> recovered;
};

// For example, rpg3 with "-backup" gives ".vesk-rpg3-backup", which lies next to rpg3 in the save
// tree. The names must match those recovery looks for, or the planted states would go unnoticed.
std::string sibling(const std::string& folder, const char* suffix)
{
    return ".vesk-" + folder + suffix;
}

// The order of the rows matters, since a later test picks the second one by its index.
const InterruptedState interruptedStates[] = {
    {"leftovers beside a whole folder",
     [](const SlotFolderFixture& f, const std::string& n) {
         // While the folder itself is present it wins, even over a staging copy that is marked
         // ready. The older backup and the copy are both dropped.
         f.plantTree(n, previousSave);
         f.plantTree(sibling(n, "-staging"), copiedSave);
         f.plantTree(sibling(n, "-backup"), {{"game.ini", "older"}});
         f.writeSave(sibling(n, "-staging-ready"), "ready");
     },
     previousSave},
    {"moved aside, copy not yet published",
     [](const SlotFolderFixture& f, const std::string& n) {
         // The folder is missing and the copy has no ready marker, so it cannot be known to be
         // complete. Recovery must put the backup back.
         f.plantTree(sibling(n, "-backup"), previousSave);
         f.plantTree(sibling(n, "-staging"), copiedSave);
     },
     previousSave},
    {"complete copy with its ready marker",
     [](const SlotFolderFixture& f, const std::string& n) {
         // The marker vouches for the staging copy, and there is neither a folder nor a backup to
         // return to, so the copy becomes the folder.
         f.plantTree(sibling(n, "-staging"), copiedSave);
         f.writeSave(sibling(n, "-staging-ready"), "ready");
     },
     copiedSave},
    {"incomplete copy of a new folder",
     [](const SlotFolderFixture& f, const std::string& n) {
         // Without a marker, folder or backup there is nothing whole to keep. The half copy is
         // removed and the folder stays absent.
         f.plantTree(sibling(n, "-staging"), {{"game.ini", "half"}});
     },
     std::nullopt},
    {"stray ready marker",
     [](const SlotFolderFixture& f, const std::string& n) {
         // A marker with no staging copy beside it must not lead recovery to touch the folder.
         f.plantTree(n, previousSave);
         f.writeSave(sibling(n, "-staging-ready"), "ready");
     },
     previousSave},
};

using SaveRecoveryTest = SlotFolderFixture;

TEST_F(SaveRecoveryTest, OneCallRecoversAllElevenFoldersInEachInterruptedState)
{
    for (const InterruptedState& state : interruptedStates) {
        // The states use the same folder names, so entries left from one row would change what the
        // next row means.
        std::filesystem::remove_all(savePath(""));
        for (const std::string& folder : recoveredFolders())
            state.plant(*this, folder);
        // Starts at the opposite of the expected answer, so true can only come from the call.
        bool recovered = false;
        const std::string log = capturedLog([&recovered] { recovered = SaveFileManager::recoverSaveDirectories(); });
        EXPECT_TRUE(recovered) << state.name << "\n" << log;
        for (const std::string& folder : recoveredFolders())
            EXPECT_EQ(readTree(folder), state.recovered) << state.name << ": " << folder;
        // Comparing with an empty list, rather than asking whether it is empty, makes a failure
        // print the names that were left.
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << state.name;
    }
}

TEST_F(SaveRecoveryTest, NothingToRecoverIsSuccess)
{
    // The first call runs before the test has planted anything; the second finds a whole folder
    // with no siblings and must leave it unchanged.
    EXPECT_TRUE(SaveFileManager::recoverSaveDirectories());
    plantTree("rpg1", previousSave);
    EXPECT_TRUE(SaveFileManager::recoverSaveDirectories());
    EXPECT_EQ(readTree("rpg1"), previousSave);
}

// A link among a folder's transaction siblings stops that folder's
// recovery; the other folders are still recovered.
TEST_F(SaveRecoveryTest, AFolderThatCannotBeRecoveredCostsOnlyItself)
{
    // This is the "moved aside, copy not yet published" row, in which every folder depends on its
    // backup to come back.
    const InterruptedState& moved = interruptedStates[1];
    for (const std::string& folder : recoveredFolders())
        moved.plant(*this, folder);
    // The real backup has to go first, because the link takes over its name. The link leads to a
    // valid save, so the refusal rests on its being a link and not on what it holds.
    std::filesystem::remove_all(savePath(".vesk-rpg3-backup"));
    plantTree("outside", previousSave);
    std::filesystem::create_directory_symlink(savePath("outside"), savePath(".vesk-rpg3-backup"));

    bool recovered = true;
    const std::string log = capturedLog([&recovered] { recovered = SaveFileManager::recoverSaveDirectories(); });
    EXPECT_FALSE(recovered);
    // The message names the root with its closing backslash and then ends the line, so this search
    // matches rpg3 exactly.
    EXPECT_NE(log.find("SaveFileManager: save directory recovery failed save\\rpg3\\\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("recovery failed save\\rpg4"), std::string::npos) << log;
    for (const std::string& folder : recoveredFolders()) {
        if (folder != "rpg3") {
            EXPECT_EQ(readTree(folder), previousSave) << folder;
        }
    }
    // Recovery must neither move the target's files through the link nor delete them, and the link
    // itself stays where it was.
    EXPECT_EQ(readTree("outside"), previousSave) << "the link's target is never touched";
    EXPECT_TRUE(std::filesystem::is_symlink(savePath(".vesk-rpg3-backup")));
}

class ClearAllSavesTest : public SlotFolderFixture {
protected:
    // Nine filled slots with both thumbnails each, the autosave with its
    // thumbnail, and the current save.
    void plantSaves() const
    {
        // Slots 1 to 9 are the manual ones; the autosave is planted apart from them because
        // clearing must pass it by.
        for (int slot = 1; slot <= 9; ++slot) {
            const std::string folder = "rpg" + std::to_string(slot);
            plantTree(folder, previousSave);
            writeSave("shot/" + folder + ".png", "png");
            writeSave("shot/" + folder + ".bmp", "bmp");
        }
        plantTree("rpg_auto", previousSave);
        writeSave("shot/rpg_auto.png", "auto png");
        // The current save gets the other tree, so a mix-up between it and a slot would show in
        // the comparison.
        plantTree("game", copiedSave);
    }
    void expectUntouchedAutosaveAndCurrentSave() const
    {
        EXPECT_EQ(readTree("rpg_auto"), previousSave);
        EXPECT_EQ(readSave("shot/rpg_auto.png"), "auto png");
        EXPECT_EQ(readTree("game"), copiedSave);
    }
};

TEST_F(ClearAllSavesTest, EmptiesTheManualSlotsAndRemovesTheirThumbnails)
{
    plantSaves();
    // Shares the shot folder with the thumbnails, which shows that clearing goes by slot names and
    // does not empty the whole folder.
    writeSave("shot/notes.txt", "not a slot thumbnail");
    EXPECT_TRUE(SaveFileManager::clearAllSaves());
    for (int slot = 1; slot <= 9; ++slot) {
        const std::string folder = "rpg" + std::to_string(slot);
        // An emptied slot folder remains in place: the expected value is an empty tree, not an
        // absent one.
        EXPECT_EQ(readTree(folder), SlotTree{}) << folder;
        EXPECT_FALSE(saveExists("shot/" + folder + ".png")) << folder;
        EXPECT_FALSE(saveExists("shot/" + folder + ".bmp")) << folder;
    }
    EXPECT_EQ(readSave("shot/notes.txt"), "not a slot thumbnail");
    expectUntouchedAutosaveAndCurrentSave();
}

TEST_F(ClearAllSavesTest, NoThumbnailsAndNoSlotsIsSuccess)
{
    // Missing thumbnails are no failure, nor are missing slot folders: in the second call just
    // rpg2 exists.
    EXPECT_TRUE(SaveFileManager::clearAllSaves());
    plantTree("rpg2", previousSave);
    EXPECT_TRUE(SaveFileManager::clearAllSaves());
    EXPECT_EQ(readTree("rpg2"), SlotTree{});
}

// One of the 27 steps fails; the other 26 still run and the answer is false.
TEST_F(ClearAllSavesTest, AFailedStepLetsTheOthersRun)
{
    // The 27 steps are nine slots times three: empty the folder, remove the .png, remove the .bmp.
    // One row blocks a thumbnail step and the other a folder step.
    const struct {
        const char* label;
        const char* blocked;  // planted as the wrong kind of entry
        bool asFolder;
    } cases[] = {
        {"a thumbnail name held by a folder", "shot/rpg4.png", true},
        {"a slot name held by a file", "rpg6", false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(savePath(""));
        plantSaves();
        // The entry planted a moment ago must make room for one of the wrong kind under the same
        // name. The folder variant holds a file, so a plain remove, which takes just empty
        // folders, cannot delete it.
        std::filesystem::remove_all(savePath(c.blocked));
        if (c.asFolder)
            plantTree(c.blocked, {{"keep.txt", "kept"}});
        else
            writeSave(c.blocked, "a file, not a folder");

        // Starts at true, so the false expected below has to come from the call.
        bool cleared = true;
        capturedLog([&cleared] { cleared = SaveFileManager::clearAllSaves(); });
        EXPECT_FALSE(cleared) << c.label;
        for (int slot = 1; slot <= 9; ++slot) {
            const std::string folder = "rpg" + std::to_string(slot);
            // Just the blocked entry is exempt. With rpg6 blocked, its two thumbnails must still
            // be gone, and with shot/rpg4.png blocked, the rpg4 folder must still be emptied.
            if (folder != c.blocked) {
                EXPECT_EQ(readTree(folder), SlotTree{}) << c.label << ": " << folder;
            }
            for (const char* extension : {".png", ".bmp"}) {
                const std::string thumbnail = "shot/" + folder + extension;
                if (thumbnail != c.blocked) {
                    EXPECT_FALSE(saveExists(thumbnail)) << c.label << ": " << thumbnail;
                }
            }
        }
        expectUntouchedAutosaveAndCurrentSave();
    }
}

}  // namespace
