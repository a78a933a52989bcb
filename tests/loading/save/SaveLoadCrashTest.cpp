// A save killed at any durable step, recovered at the next start, leaves a
// slot that loads: the world that comes back is the old save's or the new
// one's, never a mix and never a refusal.
#include "SaveLoadFixture.h"

#include "KilledAtStep.h"

#include "loading/WorldLoading.h"
#include "save/folders/SaveMaintenance.h"

#include <optional>
#include <utility>

namespace SaveLoadTest {
namespace {

void plantFolder(const std::filesystem::path& folder, const FolderContents& contents)
{
    for (const auto& [name, bytes] : contents) {
        const std::filesystem::path path = folder / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
}

class SaveLoadCrashTest : public SaveLoadTest {
protected:
    // The saved world of slot 4 back in place, then moved on in nearly
    // every part a save keeps.
    void loadOldAndMoveOn()
    {
        game().exitLoop(0);
        ASSERT_TRUE(loading().loadGame(4)) << game().lastLoadError();
        moveOn();
    }
    void moveOn()
    {
        game().player()->moveToTile({12, 30}, true, false);
        game().player()->Life = 111;
        game().variableList()->setInt("quest", 3);
        game().memo()->add("the bridge is down");
        ASSERT_TRUE(game().goodsManager()->addGoods("potion.ini", 2));
        addNpc("visitor", NPCKind::Plain, {7, 7});
    }
};

TEST_F(SaveLoadCrashTest, EverySlotAKilledSaveLeavesLoadsTheOldOrTheNewWorld)
{
    const FolderContents oldSlot = folder("rpg4");
    const FolderContents oldCurrent = folder("game");
    const WorldPrint oldWorld = savedPrint;
    loadOldAndMoveOn();
    const WorldPrint newWorld = print();
    ASSERT_NE(newWorld, oldWorld);

    int sawOld = 0;
    int sawNew = 0;
    bool finished = false;
    for (int crashAt = 1; !finished; ++crashAt) {
        SCOPED_TRACE(crashAt);
        ASSERT_LT(crashAt, 2000) << "the save never finished";
        std::filesystem::remove_all(savePath("game"));
        std::filesystem::remove_all(savePath("rpg4"));
        plantFolder(savePath("game"), oldCurrent);
        plantFolder(savePath("rpg4"), oldSlot);
        // The last check loaded the old world or the new one: the new one
        // again either way, without another load.
        if (crashAt > 1 && print() == oldWorld)
            moveOn();
        ASSERT_EQ(print(), newWorld);
        bool killed = false;
        capturedLog([&] { killed = TestSupport::runKilledAtStep(crashAt, [&] { game().saveGame(4); }); });
        finished = !killed;
        if (finished) {
            // The child saved; this process loads what it left.
            ASSERT_TRUE(game().saveGame(4));
        }
        bool recovered = false;
        capturedLog([&] { recovered = SaveFileManager::recoverSaveDirectories(); });
        EXPECT_TRUE(recovered);

        bool loaded = false;
        const std::string log = capturedLog([&] { loaded = loading().loadGame(4); });
        ASSERT_TRUE(loaded) << game().lastLoadError() << log;
        const WorldPrint loadedWorld = print();
        sawOld += loadedWorld == oldWorld;
        sawNew += loadedWorld == newWorld;
        EXPECT_TRUE(loadedWorld == oldWorld || loadedWorld == newWorld) << loadedWorld;
    }
    EXPECT_GE(sawOld, 10) << "saves cut short before the slot was replaced";
    EXPECT_GE(sawNew, 2) << "saves cut short after the slot was replaced, and the finished one";
}

}  // namespace
}  // namespace SaveLoadTest
