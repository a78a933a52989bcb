/*
 * Checks the copies between the current save in save/game and the slots, in both directions.
 * Saving replaces a slot with the current save, loading replaces the current save with a slot or
 * the pack's base save, and list.ini is left out. The tests compare whole trees, because a
 * replaced folder must hold nothing of its former content, and they read the log for the outcome.
 * Further tests cover cancelling a copy midway and the recursive saveMutex that copies share with
 * a surrounding commit.
 */
#include "save/folders/SaveRoot.h"
#include "save/folders/SlotCopies.h"

#include "SlotFolderFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>

namespace {

class SlotCopiesTest : public SlotFolderFixture {
protected:
    // The trees share just game.ini, and with different content, so a merge of the old slot and
    // the new save matches neither.
    const SlotTree currentSave{{"game.ini", "new game"}, {"player0.ini", "new player"}, {"town.npc", "npcs"}};
    const SlotTree oldSlot{{"game.ini", "old game"}, {"memo.txt", "old memo"}, {"shots/x.ini", "old sub"}};
};

TEST_F(SlotCopiesTest, SaveExistsAsksEachSlotsOwnGameIni)
{
    writeSave("game/game.ini", "current");
    // rpg11, rpg0 and rpg-1 are bait: they are what joining "rpg" and the index would give for 11,
    // 0 and -1. The answer for those indexes must not come from such folders.
    for (const char* folder : {"rpg2", "rpg9", "rpg_auto", "rpg11", "rpg0", "rpg-1"})
        writeSave(std::string(folder) + "/game.ini", "g");
    writeSave("rpg3/player0.ini", "a slot without game.ini");

    // Both game/game.ini and rpg0/game.ini exist here, and neither may count for slot 0.
    EXPECT_FALSE(SaveFileManager::saveExists(0)) << "slot 0 is the pack's base save only";
    writePack("ini/save/game.ini", "base");
    EXPECT_TRUE(SaveFileManager::saveExists(0));

    // Index 10 is true through rpg_auto, and index 3 is false because its folder holds no
    // game.ini.
    const struct {
        int index;
        bool exists;
    } cases[] = {{1, false}, {2, true}, {3, false}, {9, true}, {10, true}, {11, false}, {-1, false}, {-10, false}};
    for (const auto& c : cases)
        EXPECT_EQ(SaveFileManager::saveExists(c.index), c.exists) << c.index;
}

TEST_F(SlotCopiesTest, DirectSaveReplacesTheSlotWithTheCurrentSave)
{
    plantTree("game", currentSave);
    plantTree("rpg3", oldSlot);
    // An empty callback means that the save cannot be cancelled.
    const std::string log = capturedLog([] { EXPECT_TRUE(SaveFileManager::directSaveToSlot(3, {})); });
    EXPECT_EQ(readTree("rpg3"), currentSave);
    EXPECT_EQ(readTree("game"), currentSave);
    EXPECT_NE(log.find("SaveFileManager: direct save save\\rpg3\\ ok\n"), std::string::npos) << log;
    EXPECT_TRUE(leftovers().empty());

    // Here a callback is given that never cancels, and rpg_auto did not exist before, so this also
    // covers a copy into a new slot.
    const std::string autoLog = capturedLog([] { EXPECT_TRUE(SaveFileManager::directSaveToAutoSlot([] { return false; })); });
    EXPECT_EQ(readTree("rpg_auto"), currentSave);
    EXPECT_NE(autoLog.find("SaveFileManager: direct save save\\rpg_auto\\ ok\n"), std::string::npos) << autoLog;
}

TEST_F(SlotCopiesTest, DirectSaveRefusesOtherSlotsAndACurrentSaveWithoutGameIni)
{
    plantTree("game", currentSave);
    // 10 is refused although it names the autosave elsewhere: that slot is written through
    // directSaveToAutoSlot alone.
    for (int slot : {0, 10, -1, 11}) {
        const std::string log = capturedLog([slot] { EXPECT_FALSE(SaveFileManager::directSaveToSlot(slot, {})); });
        // A refused slot number logs nothing, unlike a copy that starts and fails.
        EXPECT_EQ(log, "") << slot;
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    for (const char* folder : {"rpg0", "rpg10", "rpg_auto", "rpg11"})
        EXPECT_FALSE(saveExists(folder)) << folder;

    // Without "game.ini" the current save is no save: nothing moves, and
    // nothing is logged.
    std::filesystem::remove(savePath("game/game.ini"));
    plantTree("rpg3", oldSlot);
    plantTree("rpg_auto", oldSlot);
    const std::string log = capturedLog([] {
        EXPECT_FALSE(SaveFileManager::directSaveToSlot(3, {}));
        EXPECT_FALSE(SaveFileManager::directSaveToAutoSlot({}));
    });
    EXPECT_EQ(log, "");
    EXPECT_EQ(readTree("rpg3"), oldSlot);
    EXPECT_EQ(readTree("rpg_auto"), oldSlot);
}

TEST_F(SlotCopiesTest, ListIniNeverReachesASlot)
{
    // The name is matched without regard to case, so each spelling must be dropped.
    for (const char* listName : {"list.ini", "List.INI", "LIST.ini"}) {
        SlotTree withList = currentSave;
        withList[listName] = "reserved";
        std::filesystem::remove_all(savePath(""));
        plantTree("game", withList);
        // The slot's own old list.ini must vanish too, since the slot is replaced as a whole.
        plantTree("rpg4", {{"game.ini", "old"}, {"list.ini", "old list"}});
        capturedLog([] {
            EXPECT_TRUE(SaveFileManager::directSaveToSlot(4, {}));
            EXPECT_TRUE(SaveFileManager::directSaveToAutoSlot({}));
        });
        EXPECT_EQ(readTree("rpg4"), currentSave) << listName;
        EXPECT_EQ(readTree("rpg_auto"), currentSave) << listName;
    }
}

// The save commit passes "stop" as a cancellation the copy asks at several
// points. Wherever it answers true, the slot keeps its old content, or,
// once the new one is in place, the copy reports success.
TEST_F(SlotCopiesTest, ACancelledSaveKeepsTheOldSlot)
{
    int cancelledRuns = 0;
    // Each pass cancels one question later than the pass before. If a full copy asks N times,
    // passes 1 to N cancel it at each question in turn, and pass N+1 is the first to run
    // undisturbed.
    for (int cancelAt = 1;; ++cancelAt) {
        std::filesystem::remove_all(savePath(""));
        plantTree("game", currentSave);
        plantTree("rpg5", oldSlot);
        int asked = 0;
        bool saved = false;
        const std::string log = capturedLog([&] {
            // Once it has answered true it keeps doing so: with cancelAt 3 the answers are false,
            // false, true, true.
            saved = SaveFileManager::directSaveToSlot(5, [&asked, cancelAt] { return ++asked >= cancelAt; });
        });
        EXPECT_TRUE(leftovers().empty()) << cancelAt;
        // Fewer questions than cancelAt means that the callback never answered true, so this is
        // the complete run and the loop can end.
        if (asked < cancelAt) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(readTree("rpg5"), currentSave);
            break;
        }
        // The cancellation came too late to undo anything: success goes together with the new
        // content, and such a pass is not counted as cancelled.
        if (saved) {
            EXPECT_EQ(readTree("rpg5"), currentSave) << cancelAt;
            continue;
        }
        ++cancelledRuns;
        EXPECT_EQ(readTree("rpg5"), oldSlot) << "cancelled at question " << cancelAt;
        EXPECT_NE(log.find("SaveFileManager: direct save save\\rpg5\\ failed\n"), std::string::npos) << log;
    }
    // Two cancelled runs show that the copy asks at more than one point before the new slot is in
    // place.
    EXPECT_GE(cancelledRuns, 2);
}

TEST_F(SlotCopiesTest, CopySaveFolderRefusesASourceWithoutGameIni)
{
    plantTree("rpg4", {{"player0.ini", "a half save"}});
    plantTree("game", currentSave);
    // The source comes first and the destination second. The check for game.ini must come before
    // the destination is touched.
    const std::string log = capturedLog([] { EXPECT_FALSE(SaveFileManager::copySaveFolder("save\\rpg4\\", "save\\game\\")); });
    EXPECT_NE(log.find("SaveFileManager: source save missing save\\rpg4\\game.ini\n"), std::string::npos) << log;
    EXPECT_EQ(readTree("game"), currentSave) << "the destination stays byte for byte";

    // The opposite direction works because the missing game.ini matters in the source, not in the
    // folder being replaced.
    const std::string copyLog = capturedLog([] { EXPECT_TRUE(SaveFileManager::copySaveFolder("save\\game\\", "save\\rpg4\\")); });
    EXPECT_NE(copyLog.find("SaveFileManager: copy save\\game\\ -> save\\rpg4\\ ok\n"), std::string::npos) << copyLog;
    EXPECT_EQ(readTree("rpg4"), currentSave);
}

TEST_F(SlotCopiesTest, LoadingCopiesTheChosenSlotIntoTheCurrentSave)
{
    writePack("ini/save/game.ini", "base game");
    writePack("ini/save/list.ini", "base list");
    writePack("ini/save/player0.ini", "base player");
    // stale.npc has no counterpart in the base save, so it reveals a load that merges instead of
    // replacing.
    plantTree("game", {{"game.ini", "stale"}, {"stale.npc", "stale"}});
    const std::string log = capturedLog([] { EXPECT_TRUE(SaveFileManager::copySlotToCurrent(0)); });
    EXPECT_NE(log.find("SaveFileManager: load save index 0\n"), std::string::npos) << log;
    // list.ini is left out when the base save is loaded, just as when a slot is saved.
    EXPECT_EQ(readTree("game"), (SlotTree{{"game.ini", "base game"}, {"player0.ini", "base player"}}));

    plantTree("rpg7", currentSave);
    const std::string slotLog = capturedLog([] { EXPECT_TRUE(SaveFileManager::copySlotToCurrent(7)); });
    EXPECT_NE(slotLog.find("SaveFileManager: load save index 7\n"), std::string::npos) << slotLog;
    EXPECT_EQ(readTree("game"), currentSave);

    const SlotTree autosave{{"game.ini", "auto game"}, {"memo.txt", "auto memo"}};
    plantTree("rpg_auto", autosave);
    const std::string autoLog = capturedLog([] { EXPECT_TRUE(SaveFileManager::copySlotToCurrent(10)); });
    // Loading the autosave writes the general copy line but not the "load save index" line that 0
    // and 7 produce.
    EXPECT_EQ(autoLog.find("load save index"), std::string::npos) << autoLog;
    EXPECT_NE(autoLog.find("SaveFileManager: copy save\\rpg_auto\\ -> save\\game\\ ok\n"), std::string::npos);
    EXPECT_EQ(readTree("game"), autosave);

    // Indexes outside 0 to 10 fail and leave the autosave loaded just before as the current save.
    for (int index : {11, -1}) {
        EXPECT_FALSE(SaveFileManager::copySlotToCurrent(index)) << index;
    }
    EXPECT_EQ(readTree("game"), autosave);
}

// The save commit holds saveMutex from its start to its end and copies into
// the slot inside it: the copy's own lock must be the same recursive one.
TEST_F(SlotCopiesTest, ASlotCopyInsideAHeldSaveMutexDoesNotDeadlock)
{
    plantTree("game", currentSave);
    // The commit runs on its own thread so that the test can put a limit of 30 seconds on waiting
    // for it.
    auto commit = std::async(std::launch::async, [] {
        const std::lock_guard held(SaveFileManager::saveMutex());
        bool copied = false;
        // Both kinds of slot copy lock inside the held mutex; the second runs just if the first
        // succeeded, so true covers both.
        capturedLog([&copied] { copied = SaveFileManager::directSaveToSlot(2, {}) && SaveFileManager::directSaveToAutoSlot({}); });
        return copied;
    });
    ASSERT_EQ(commit.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(commit.get());
    EXPECT_EQ(readTree("rpg2"), currentSave);
}

TEST_F(SlotCopiesTest, ASlotCopyWaitsWhileAnotherThreadHoldsSaveMutex)
{
    plantTree("game", currentSave);
    plantTree("rpg2", oldSlot);
    // Declared before the block because destroying the future waits for the copy, and the copy
    // needs the mutex that the block holds.
    std::future<bool> copy;
    {
        const std::lock_guard held(SaveFileManager::saveMutex());
        copy = std::async(std::launch::async, [] { return SaveFileManager::directSaveToSlot(2, {}); });
        EXPECT_EQ(copy.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        // The copy must not have changed the slot before it got the mutex.
        EXPECT_EQ(readTree("rpg2"), oldSlot);
    }
    // Leaving the block released the mutex, so the copy can now finish.
    EXPECT_TRUE(copy.get());
    EXPECT_EQ(readTree("rpg2"), currentSave);
}

}  // namespace
