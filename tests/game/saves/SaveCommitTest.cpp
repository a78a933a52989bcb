// The save commit: the live world into "save\game\" file by file, then the
// whole folder into the slot; refusals before any write, the runtime list
// names, the failure of single writers and what a slot keeps.
#include "SaveCommitFixture.h"

#include "actors/ObjectManager.h"
#include "npc/core/NPC.h"
#include "actors/objects/Object.h"
#include "player/partners/PartnerManager.h"
#include "save/folders/SlotCopies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace SaveTest;

TEST_F(SaveCommitTest, SlotZeroWritesOnlyTheCurrentSave)
{
    bool saved = false;
    const std::string log = capturedLog([&] { saved = manager->saveGame(0); });
    EXPECT_TRUE(saved);
    const FolderContents current = folder("game");
    EXPECT_TRUE(current.count("game.ini"));
    EXPECT_TRUE(current.count("variable.ini"));
    EXPECT_NE(log.find("phase=write-current"), std::string::npos) << log;
    EXPECT_EQ(log.find("write-slot"), std::string::npos) << log;
    for (const char* slot : {"rpg1", "rpg_auto"})
        EXPECT_FALSE(saveExists(slot)) << slot;
}

}  // namespace
