// A save killed at any durable step, of the writes into the current save or
// of the slot copy: after the next start's recovery the slot holds the old
// save or the new one, never a mix.
#include "SaveCommitFixture.h"

#include "KilledAtStep.h"

#include "player/core/Player.h"
#include "save/folders/SaveMaintenance.h"
#include "world/state/Memo.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace SaveTest;

void plantFolder(const std::filesystem::path& folder, const FolderContents& contents)
{
    for (const auto& [name, bytes] : contents) {
        const std::filesystem::path path = folder / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
}

TEST_F(SaveCommitTest, AKillAtAnyDurableStepLeavesTheSlotOldOrNew)
{
    // The old save, with a file the new one no longer has.
    world->addNpc({4, 1});
    plantFolder(savePath("game"), {{"extra.ini", "[Old]\r\n"}});
    ASSERT_TRUE(manager->saveGame(4));
    const FolderContents oldSlot = folder("rpg4");
    std::filesystem::remove(savePath("game/extra.ini"));
    const FolderContents oldCurrent = folder("game");

    // The world moves on in nearly every file.
    world->addNpc({5, 2});
    manager->player()->Money = 4321;
    manager->player()->Level = 7;
    manager->variableList()->setInt("chapter", 3);
    manager->memo()->add("the bridge is down");

    std::vector<std::pair<int, FolderContents>> recovered;
    std::optional<FolderContents> newSlot;
    for (int crashAt = 1; !newSlot; ++crashAt) {
        ASSERT_LT(crashAt, 2000) << "the save never finished";
        std::filesystem::remove_all(savePath(""));
        plantFolder(savePath("game"), oldCurrent);
        plantFolder(savePath("rpg4"), oldSlot);
        bool killed = false;
        capturedLog([&] { killed = TestSupport::runKilledAtStep(crashAt, [&] { manager->saveGame(4); }); });
        if (!killed) {
            newSlot = folder("rpg4");
            break;
        }
        bool recoveredOk = false;
        capturedLog([&] { recoveredOk = SaveFileManager::recoverSaveDirectories(); });
        EXPECT_TRUE(recoveredOk) << "killed at step " << crashAt;
        recovered.emplace_back(crashAt, folder("rpg4"));
    }
    ASSERT_NE(*newSlot, oldSlot);
    EXPECT_EQ(*newSlot, folder("game"));
    int sawOld = 0;
    int sawNew = 0;
    for (const auto& [crashAt, slot] : recovered) {
        sawOld += slot == oldSlot;
        sawNew += slot == *newSlot;
        EXPECT_TRUE(slot == oldSlot || slot == *newSlot) << "killed at step " << crashAt;
    }
    // Both the writes into the current save and the copy were cut short.
    EXPECT_GE(sawOld, 20);
    EXPECT_GE(sawNew, 1);
}

}  // namespace
