// Characters from character files: the three refusals with their log
// lines, the read cap, paths that leave the pack, and the character made,
// placed, added and refreshed. The characters read their section with the
// real attribute read.
#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"

#include "ManagerWorld.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ManagerTest::ManagerWorld;

// Checks addNpcFromFile from the file in the pack to the character in the list. Each test writes
// character files into a temporary pack, which SetUp makes the active root, calls add and compares
// the captured log with what the list then holds. An accepted file leaves an empty log and one
// more character; a refused one leaves one of three messages and an unchanged list. The list's
// limit is tested before the file is read, then the read itself, then the parsing.
class NPCManagerFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        File::setActivePackRoot(pack.path().string());
    }
    void TearDown() override { File::setActivePackRoot(""); }

    // The log of one addNpcFromFile.
    std::string add(const std::string& name, TileCoord tile = {10, 20}, std::int32_t direction = 3)
    {
        // Capturing starts right before the call and ends right after it, so the text holds
        // nothing from building the world or filling the list.
        testing::internal::CaptureStderr();
        world.list().addNpcFromFile(name, tile.x, tile.y, direction);
        return testing::internal::GetCapturedStderr();
    }

    // Declared before the world and so destroyed after it.
    TestSupport::TempDir pack;
    ManagerWorld world;
};

TEST_F(NPCManagerFilesTest, TheCharacterIsReadPlacedAndAdded)
{
    pack.writeFile("ini/npc/guard.ini", "[Init]\r\nName=Guard\r\nKind=1\r\n");
    EXPECT_EQ(add("guard.ini", {12, 30}, 5), "");
    ASSERT_EQ(world.list().npcs().size(), 1u);
    const std::shared_ptr<NPC> npc = world.list().npcs()[0];
    EXPECT_EQ(npc->Name, "Guard");  // read from "Init"
    // This is a separate field from Name, built from it with the prefix "npc-".
    EXPECT_EQ(npc->name, "npc-Guard");
    EXPECT_EQ(npc->Kind, NPCKind::Fighter);
    EXPECT_EQ(npc->tile(), (TileCoord{12, 30}));
    EXPECT_EQ(npc->direction, 5);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
    // The character is also entered in the index of who stands on which tile.
    EXPECT_EQ(world.standing({12, 30}), 1);
    EXPECT_EQ(world.list().refreshed, std::vector<const NPC*>{npc.get()}) << "active: its partner record refreshed";
}

TEST_F(NPCManagerFilesTest, AnAbsentCharacterIsAddedButNotRefreshed)
{
    // The file asks for the variable "seen" to be 1, and nothing here sets it, so the character is
    // loaded but not present.
    pack.writeFile("ini/npc/ghost.ini", "[Init]\nName=Ghost\nVisibleVariableName=seen\nVisibleVariableValue=1\n");
    EXPECT_EQ(add("ghost.ini"), "");
    ASSERT_EQ(world.list().npcs().size(), 1u);
    EXPECT_FALSE(world.list().npcs()[0]->isPresent);
    EXPECT_TRUE(world.list().refreshed.empty());
}

TEST_F(NPCManagerFilesTest, MissingAndInvalidFilesAreLogged)
{
    std::string log = add("none.ini");
    EXPECT_NE(log.find("NPCManager: NPC resource missing ini\\npc\\none.ini"), std::string::npos) << log;

    // A file that exists but is empty is reported as missing, not as invalid.
    pack.writeFile("ini/npc/empty.ini", "");
    log = add("empty.ini");
    EXPECT_NE(log.find("NPCManager: NPC resource missing ini\\npc\\empty.ini"), std::string::npos) << log;

    // One line without a separator refuses the whole file, although the section and name before it
    // are well formed.
    pack.writeFile("ini/npc/broken.ini", "[Init]\nName=x\nthis line has no separator\n");
    log = add("broken.ini");
    EXPECT_NE(log.find("NPCManager: invalid NPC resource ini\\npc\\broken.ini"), std::string::npos) << log;
    EXPECT_TRUE(world.list().npcs().empty());
}

TEST_F(NPCManagerFilesTest, ReadsAreCappedAtOneMebibyte)
{
    const std::string head = "[Init]\nName=Big\n";
    // The header, the filler and the final newline add up to exactly 1048576 bytes. The filler is
    // one long comment line, so the text still parses.
    std::string text = head + std::string(1024 * 1024 - head.size() - 1, ';') + "\n";
    ASSERT_EQ(text.size(), 1024u * 1024u);
    pack.writeFile("ini/npc/exact.ini", text);
    // One byte more is over the cap and is logged like a missing file.
    pack.writeFile("ini/npc/over.ini", text + ";");
    EXPECT_EQ(add("exact.ini"), "");
    EXPECT_EQ(world.list().npcs().size(), 1u);
    const std::string log = add("over.ini");
    EXPECT_NE(log.find("NPCManager: NPC resource missing ini\\npc\\over.ini"), std::string::npos) << log;
    EXPECT_EQ(world.list().npcs().size(), 1u);
}

TEST_F(NPCManagerFilesTest, NamesThatLeaveTheFolderReadNothing)
{
    // These two files lie where the names would lead from ini/npc: two levels up to x, one level
    // up to ini/x. The refusal is thus not for want of a file.
    pack.writeFile("x", "[Init]\nName=Outside\n");
    pack.writeFile("ini/x", "[Init]\nName=Outside\n");
    for (const char* name : {"..\\..\\x", "../../x", "..\\x"}) {
        SCOPED_TRACE(name);
        const std::string log = add(name);
        EXPECT_NE(log.find("NPCManager: NPC resource missing"), std::string::npos) << log;
    }
    EXPECT_TRUE(world.list().npcs().empty());
}

TEST_F(NPCManagerFilesTest, AFullListRefusesBeforeReading)
{
    for (std::size_t i = 0; i < NPCManager::kMaxNpcs; ++i)
        world.join({static_cast<std::int32_t>(i % 40), static_cast<std::int32_t>(i / 40 % 80)});
    // A valid file, so only the full list can refuse it; the message gives the name as passed, not
    // a path.
    pack.writeFile("ini/npc/guard.ini", "[Init]\nName=Guard\n");
    const std::string log = add("guard.ini");
    EXPECT_NE(log.find("NPCManager: runtime NPC limit reached while adding guard.ini"), std::string::npos) << log;
    EXPECT_EQ(world.list().npcs().size(), NPCManager::kMaxNpcs);
}

}  // namespace
