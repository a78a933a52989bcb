// The game manager's start through Element::run on the offscreen engine: the
// world state prepared from the pack, the start slot loaded or a new game
// begun by the pack's new-game script, and every refusal with its reason.
#include "StartFixture.h"

#include "engine/core/MainThread.h"
#include "loading/WorldLoading.h"
#include "player/inventory/GoodsManager.h"
#include "ui/element/ElementFlags.h"

#include <lua.h>

#include <thread>

namespace StartTest {
namespace {

// Both lines are looked up in the captured log as whole substrings, newline included. The checks
// that expect one to be absent would pass unnoticed if the manager's wording changed; the fallback
// test and the recovery test, which expect the text to be present, guard against that.
constexpr const char* kRecoveryLine =
    "GameManager: startup save recovery was incomplete; unaffected slots remain available\n";
constexpr const char* kFallbackLine = "GameManager: new game script did not load a map, fallback to save index 0\n";

class GameStartTest : public StartFixture {};

TEST_F(GameStartTest, ANewGamePreparesTheWorldStateAndRunsNewgameTxtWhenThePackNamesNoScript)
{
    ResourceManagerTestAccess::activeProfile(ResourceManager::instance()).playerName = "Tester";
    writePack("script/common/newgame.txt", "loadmap(\"town.map\")\n");
    // A stale error and a slot list of the wrong size are planted first, so the empty error and
    // the full slot count checked below can only come from the start itself.
    game().setLastLoadError("an earlier failure");
    game().goodsManager()->slots().resize(1);

    EXPECT_EQ(runGame(0), 0u) << log;
    EXPECT_TRUE(game().entered);
    EXPECT_EQ(game().lastLoadError(), "");
    EXPECT_TRUE(game().mapLoaded);
    EXPECT_EQ(game().mapName, "town.map");
    EXPECT_EQ(game().global()->playerName, "Tester");
    EXPECT_EQ(static_cast<std::int32_t>(game().goodsManager()->slots().size()), game().goodsManager()->slotCount());
    // The log shows the script path with backslashes, although the pack file was written under a
    // path with forward slashes.
    EXPECT_NE(log.find("run script: script\\common\\newgame.txt\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(kRecoveryLine), std::string::npos) << log;
    EXPECT_FALSE(game().isScriptRunning());
}

TEST_F(GameStartTest, TheProfilesNewGameScriptRunsAndATriggerInsideItIsQueued)
{
    setNewGameScript("begin.lua");
    // The default script is present but raises an error, so running it by mistake leaves its text
    // in the log, where the last check looks for it.
    writePack("script/common/newgame.txt", "error(\"the default script must not run\")\n");
    writePack("script/common/begin.lua", "loadmap(\"town.map\")\ntrigger()\n");
    bool runningInside = false;
    // begin.lua calls this after its loadmap, while the script is still running. The nested
    // runNpcScript must then be queued, not run on the spot, which gives the count of 1 below. The
    // returned 0 tells Lua that the command hands no values back to the script.
    world->command("trigger", [&](lua_State*) {
        runningInside = game().isScriptRunning();
        game().runNpcScript(nullptr, "later.lua", false);
        return 0;
    });

    EXPECT_EQ(runGame(0), 0u) << log;
    EXPECT_TRUE(game().mapLoaded);
    EXPECT_TRUE(runningInside);
    EXPECT_EQ(game().queuedRequests, 1u) << "the trigger waits for the script";
    EXPECT_FALSE(game().isScriptRunning());
    EXPECT_EQ(log.find("the default script must not run"), std::string::npos) << log;
}

TEST_F(GameStartTest, AScriptThatLoadsNoMapFallsBackToTheBaseSave)
{
    saveTownInto(0);
    makeBaseSaveFromCurrent();
    // The script runs without an error but loads nothing, so town.map can only reach the world
    // through the base save made above. The fallback must also leave the last error empty.
    writePack("script/common/newgame.txt", "x = 1\n");

    EXPECT_EQ(runGame(0), 0u) << log;
    EXPECT_TRUE(game().mapLoaded);
    EXPECT_EQ(game().mapName, "town.map");
    EXPECT_EQ(game().lastLoadError(), "");
    EXPECT_NE(log.find(kFallbackLine), std::string::npos) << log;
}

TEST_F(GameStartTest, RefusedNewGamesEndTheLoopWithTheStartRefusedResultAndTheirReason)
{
    struct Row {
        const char* name;
        const char* script;  // empty: no new-game script at all
        std::string error;
    };
    // The first two rows end with the same reason: no map was loaded and there is no base save to
    // fall back to. In the third row the script's own loadgame fails, and its reason, a save
    // folder without game.ini, must survive instead of being replaced by the general one.
    const Row rows[] = {
        {"no map and no base save", "x = 1\n", "新游戏脚本没有载入地图，且基础存档不存在"},
        {"no script and no base save", "", "新游戏脚本没有载入地图，且基础存档不存在"},
        {"a failed LoadGame", "loadgame(5)\n", "存档目录缺少 game.ini"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row shares one pack folder. Without this removal the row with no script would
        // still run the "x = 1" file of the row before it. Removing a file that does not exist is
        // no error, so the first row passes here too.
        std::filesystem::remove(dir.path() / "assets/pack/script/common/newgame.txt");
        if (*row.script)
            writePack("script/common/newgame.txt", row.script);
        // The refusal is the result of run() itself, and entered stays false because the loop is
        // not reached. The fallback line must be absent as well, since no base save was there to
        // load.
        EXPECT_EQ(runGame(0), ElementFlags::kStartRefused) << log;
        EXPECT_FALSE(game().entered);
        EXPECT_EQ(game().lastLoadError(), row.error) << log;
        EXPECT_EQ(log.find(kFallbackLine), std::string::npos) << log;
    }
}

TEST_F(GameStartTest, AScriptThatEndedTheLoopStartsTheGameAsItWas)
{
    for (const std::uint32_t ending : {ElementFlags::kYes, ElementFlags::kBackToTitle}) {
        SCOPED_TRACE(ending);
        // The command is registered again in each round with that round's ending captured by
        // value. The script then ends the loop from inside the start, before the loop has begun.
        world->command("finish", [this, ending](lua_State*) {
            game().exitLoop(ending);
            return 0;
        });
        writePack("script/common/newgame.txt", "finish()\n");
        // The script's own ending comes back unchanged. Although no map was loaded, this counts
        // neither as a refusal nor as a reason to fall back to the base save.
        EXPECT_EQ(runGame(0), ending) << log;
        EXPECT_FALSE(game().entered) << "the loop never ran";
        EXPECT_EQ(game().lastLoadError(), "");
        EXPECT_EQ(log.find(kFallbackLine), std::string::npos) << log;
    }
}

// The current save of an earlier game would otherwise be read before the
// pack's base save by every reader; the slots stay as they are.
TEST_F(GameStartTest, ANewGameStartsFromAnEmptyCurrentSaveAndLeavesTheSlotsAlone)
{
    saveTownInto(2);
    // These two files stand for what an earlier game left in the current save. list.ini also
    // exists in the pack's base save, so a reader can still find one after the current save is
    // emptied.
    writeSaveFile("game/list.ini", "[List]\r\n1=old\r\n");
    writeSaveFile("game/player0.ini", "[Init]\r\nName=Old\r\n");
    writePack("ini/save/list.ini", "[List]\r\n1=base\r\n");
    const FolderContents slot = folder("rpg2");
    ASSERT_FALSE(slot.empty());
    // The placeholder entry makes the comparison with an empty folder fail if the look command is
    // not called.
    FolderContents atScriptStart{{"not", "read"}};
    bool listFromBase = false;
    // The state is recorded while the script runs and before its loadmap, because the current save
    // has to be empty by then, not just by the end of the start.
    world->command("look", [&](lua_State*) {
        atScriptStart = folder("game");
        listFromBase = WorldLoading::saveFileExists("list.ini");
        return 0;
    });
    writePack("script/common/newgame.txt", "look()\nloadmap(\"town.map\")\n");

    EXPECT_EQ(runGame(0), 0u) << log;
    EXPECT_EQ(atScriptStart, FolderContents{});
    EXPECT_TRUE(listFromBase) << "the base save still answers";
    EXPECT_EQ(folder("rpg2"), slot);
}

TEST_F(GameStartTest, AStartSlotLoadsThatSaveSynchronouslyOrOnTheWorkerAndFadesBackIn)
{
    saveTownInto(3);
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "sync");
        Config::settings().loadAsync = async;
        // The second round reuses the world of the first, so the fade is put back to 0 each time.
        // Otherwise the lit check could pass on what the earlier round left behind.
        game().weather()->fadeLevel = 0;
        game().weather()->fadingIn = false;
        EXPECT_EQ(runGame(3), 0u) << log;
        EXPECT_TRUE(game().entered);
        EXPECT_TRUE(game().mapLoaded);
        EXPECT_EQ(game().mapName, "town.map");
        EXPECT_TRUE(game().lit) << "faded back in";
        EXPECT_EQ(game().lastLoadError(), "");
        EXPECT_EQ(log.find("run script:"), std::string::npos) << "no new-game script for a load\n" << log;
        // Loading slot 3 also fills the current save folder, so game.ini must be there after the
        // run.
        EXPECT_EQ(folder("game").count("game.ini"), 1u);
    }
}

TEST_F(GameStartTest, AFailedStartLoadAnswersFalseWithItsReason)
{
    // This test writes no slot 5, so the reason is the same one a script's loadgame(5) gives.
    EXPECT_EQ(runGame(5), ElementFlags::kStartRefused) << log;
    EXPECT_FALSE(game().entered);
    EXPECT_EQ(game().lastLoadError(), "存档目录缺少 game.ini");
}

TEST_F(GameStartTest, AnIncompleteSaveRecoveryIsLoggedAndTheStartGoesOn)
{
    std::filesystem::create_directories(savePath("outside"));
    // A directory link sits where the recovery expects a backup folder, which leaves the recovery
    // incomplete. That is only logged: the new game still loads its map and returns 0.
    std::filesystem::create_directory_symlink(savePath("outside"), savePath(".vesk-rpg3-backup"));
    writePack("script/common/newgame.txt", "loadmap(\"town.map\")\n");

    EXPECT_EQ(runGame(0), 0u) << log;
    EXPECT_NE(log.find(kRecoveryLine), std::string::npos) << log;
    EXPECT_TRUE(game().mapLoaded);
}

TEST_F(GameStartTest, MenusRefusedOffTheMainThreadRefuseTheStart)
{
    writePack("script/common/newgame.txt", "loadmap(\"town.map\")\n");
    // Recording from a short-lived thread makes the test's own thread count as a foreign one. The
    // join matters, because the record has to be in place before runGame starts.
    std::thread([] { recordMainThread(); }).join();
    const std::uint32_t result = runGame(0);
    // The test's thread is recorded again before the checks, so that neither they nor later tests
    // in this process run with the wrong main thread.
    recordMainThread();

    EXPECT_EQ(result, ElementFlags::kStartRefused) << log;
    EXPECT_EQ(game().lastLoadError(), "游戏界面初始化失败");
    // The menus are refused before the new-game script gets its turn, so the valid script written
    // above leaves no line in the log.
    EXPECT_EQ(log.find("run script:"), std::string::npos) << log;
}

}  // namespace
}  // namespace StartTest
