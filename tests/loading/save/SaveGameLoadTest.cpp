// Loading a saved game from slots the save commit wrote: refusals before the
// copy leave the world and the current save alone, failures after it
// discard the world for the title, cancellations leave no reason, and the
// synchronous and asynchronous loads bring back the same world.
#include "SaveLoadFixture.h"

#include "loading/WorldLoading.h"
#include "loading/save/SaveSlotLoad.h"
#include "platform/transactions/DirectoryCopy.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"
#include "save/folders/SaveRoot.h"
#include "save/folders/SlotCopies.h"
#include "save/versions/SaveVersionRules.h"

#include <SDL3/SDL.h>

#include <sys/stat.h>

#include <stdexcept>
#include <thread>

namespace SaveLoadTest {
namespace {

const std::string kCopyFailedSync = "存档复制失败：direct copy failed (save\\game\\)";
const std::string kCopyFailedAsync = "存档复制失败: direct copy failed (save\\game\\)";
const std::string kSlotRefused = "存档复制失败：direct copy failed (save\\rpg4\\)";
const std::string kUnreadable = "存档状态文件 game.ini 无法读取或格式错误";

// A write seam of the file layer for one test.
class OverwriteHook {
public:
    explicit OverwriteHook(std::function<bool(std::string_view)> hook)
    {
        File::setDirectoryOverwriteWriteHookForTesting(std::move(hook));
    }
    ~OverwriteHook() { File::setDirectoryOverwriteWriteHookForTesting({}); }
    OverwriteHook(const OverwriteHook&) = delete;
    OverwriteHook& operator=(const OverwriteHook&) = delete;
};

std::string ruleMessage(const std::function<bool(std::string&)>& rule)
{
    std::string message;
    EXPECT_FALSE(rule(message));
    return message;
}

// Stands for the player closing the game while the worker copies: the
// worker asks, the loading screen's next frame gets a quit, and the worker
// waits until the screen took it (it asks the task to stop before it
// marks the quit).
class QuitFromTheWorker {
public:
    explicit QuitFromTheWorker(Engine& engine) : engine_(engine)
    {
        Element::setFrameBeginHook([this](Engine* frameEngine) {
            if (wanted_.exchange(false))
                frameEngine->pushEvent(LoadingTest::gameEvent(AEventType::Quit));
        });
    }
    void quitAndWait()
    {
        wanted_ = true;
        for (int i = 0; i < 10000 && !engine_.isQuitRequested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    Engine& engine_;
    std::atomic<bool> wanted_{false};
};

class SaveGameLoadTest : public SaveLoadTest {
protected:
    bool load(bool async, std::int32_t slot = 4)
    {
        return async ? loading().loadGameAsync(slot) : loading().loadGame(slot);
    }
    // The slot's game.ini with one value changed.
    void setSlotValue(const std::string& key, const std::string& value)
    {
        writeSaveFile("rpg4/game.ini", withIniValue(readSaveFile("rpg4/game.ini"), key, value));
    }
};

TEST_F(SaveGameLoadTest, BothLoadsBringBackTheSavedWorldAndTheSameOne)
{
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "sync");
        moveWorldOn();
        std::string log;
        bool loaded = false;
        log = capturedLog([&] { loaded = load(async); });
        ASSERT_TRUE(loaded) << game().lastLoadError() << log;
        EXPECT_EQ(game().lastLoadError(), "");
        EXPECT_EQ(print(), savedPrint);
        EXPECT_EQ(game().flags, 0u);
        EXPECT_EQ(folder("game"), folder("rpg4")) << "the slot is the current save now";
        EXPECT_EQ(SaveFileManager::currentSaveRoot(), "save\\game\\");
        EXPECT_FALSE(game().exclusiveLoadingActive().load());
    }
}

TEST_F(SaveGameLoadTest, RefusedSlotsLeaveTheWorldTheCurrentSaveAndTheSlotAsTheyWere)
{
    const std::string gameIni = readSaveFile("rpg4/game.ini");
    const std::string stateHead = gameIni.substr(0, gameIni.find("[State]") + 4);
    struct Row {
        const char* name;
        std::function<void()> damage;
        std::string error;
    };
    const Row rows[] = {
        {"no game.ini", [&] { std::filesystem::remove(savePath("rpg4/game.ini")); }, "存档目录缺少 game.ini"},
        {"empty game.ini", [&] { writeSaveFile("rpg4/game.ini", ""); }, kUnreadable},
        {"truncated mid-line", [&] { writeSaveFile("rpg4/game.ini", stateHead); }, kUnreadable},
        {"a NUL byte", [&] { writeSaveFile("rpg4/game.ini", std::string("[State]\r\nMap=town.map\0x", 24)); },
         kUnreadable},
        {"over 16 MiB",
         [&] { writeSaveFile("rpg4/game.ini", gameIni + std::string(16 * 1024 * 1024, ';')); }, kUnreadable},
        {"unparsable", [&] { writeSaveFile("rpg4/game.ini", "[State\r\nMap=town.map\r\n"); }, kUnreadable},
        {"written by an old engine", [&] { setSlotValue("EngineVersion", "1.0.9"); },
         ruleMessage([](std::string& m) { return checkSaveEngineVersion("1.0.9", "1.0.9", false, m); })},
        {"for a newer reader", [&] { setSlotValue("MinimumReaderVersion", "9.0.0"); },
         ruleMessage([](std::string& m) { return checkSaveEngineVersion("1.2.7", "9.0.0", false, m); })},
        {"a newer pack's", [&] { setSlotValue("ResourceVersion", "7.0.0"); },
         ruleMessage([](std::string& m) {
             const GameProfile& pack = ResourceManager::instance().activeGameProfile();
             return checkSaveResourceVersion("7.0.0", pack.version, pack.minimumCompatibleResourceVersion, false, m);
         })},
        {"no map", [&] { setSlotValue("Map", ""); }, "存档状态未记录地图文件（State.Map 为空）"},
        {"an unsafe list name", [&] { setSlotValue("Npc", "player3.ini"); }, "存档包含不安全的 NPC 或物件清单路径"},
        {"a shared list name", [&] { setSlotValue("Npc", "Town.OBJ"); }, "存档的 NPC 与物件清单使用了同一文件名"},
        {"a missing map file", [&] { setSlotValue("Map", "gone.map"); }, "地图文件无法读取：gone.map"},
        {"2049 files",
         [&] {
             const std::size_t present = folder("rpg4").size();
             for (std::size_t i = present; i < 2049; ++i)
                 writeSaveFile("rpg4/extra" + std::to_string(i) + ".txt", "x");
         },
         kSlotRefused},
        {"a file of 16 MiB + 1",
         [&] { writeSaveFile("rpg4/huge.bin", std::string(16 * 1024 * 1024 + 1, 'x')); }, kSlotRefused},
        {"a symlink",
         [&] { std::filesystem::create_symlink(savePath("game/game.ini"), savePath("rpg4/link.ini")); }, kSlotRefused},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(savePath("rpg4/pipe").c_str(), 0600), 0); }, kSlotRefused},
    };
    for (const bool async : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (async ? " async" : " sync"));
            std::filesystem::remove_all(savePath("rpg4"));
            std::filesystem::copy(savePath("game"), savePath("rpg4"));
            writeSaveFile("rpg4/game.ini", gameIni);
            row.damage();
            const FolderContents slotBefore = folder("rpg4");
            const FolderContents currentBefore = folder("game");
            const WorldPrint worldBefore = print();
            const MapDataPtr mapBefore = game().map()->mapData();

            bool loaded = true;
            const std::string log = capturedLog([&] { loaded = load(async); });
            EXPECT_FALSE(loaded);
            // The asynchronous load words its own copy text with ": ".
            std::string error = row.error;
            if (async && error == kSlotRefused)
                error = "存档复制失败: direct copy failed (save\\rpg4\\)";
            EXPECT_EQ(game().lastLoadError(), error) << log;
            EXPECT_EQ(print(), worldBefore);
            EXPECT_EQ(game().map()->mapData(), mapBefore);
            EXPECT_EQ(game().flags, 0u) << "the game goes on";
            EXPECT_TRUE(folder("game") == currentBefore) << "the current save is untouched";
            EXPECT_TRUE(folder("rpg4") == slotBefore) << "nothing of the slot is lost";
            EXPECT_EQ(std::filesystem::is_fifo(savePath("rpg4/pipe")), std::string(row.name) == "a FIFO");
        }
    }
}

TEST_F(SaveGameLoadTest, ACopyFailingPartWayDiscardsTheWorldForTheTitle)
{
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "sync");
        game().exitLoop(0);
        ASSERT_TRUE(loading().loadGame(4)) << "a whole world again";
        ScriptRequest tick;
        tick.kind = 1;
        tick.script = "tick.lua";
        ASSERT_TRUE(game().enqueueScriptRequest(tick));
        std::atomic<int> written{0};
        bool loaded = true;
        {
            const OverwriteHook hook([&](std::string_view) { return ++written <= 3; });
            capturedLog([&] { loaded = load(async); });
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(game().lastLoadError(), async ? kCopyFailedAsync : kCopyFailedSync);
        expectDiscarded();
        EXPECT_TRUE(game().scriptRequests().takeAll().empty()) << "parallel requests dropped";
    }
}

TEST_F(SaveGameLoadTest, ARefusedOrThrowingCommitDiscardsTheWorld)
{
    struct Row {
        const char* name;
        WorldLoading::SaveFolderLoader loader;
        std::string error;
        bool threw;
    };
    const Row rows[] = {
        {"refused", [](const std::string&, const WorldLoading::ContinueCheck&) { return false; }, "存档内容加载失败",
         false},
        {"threw",
         [](const std::string&, const WorldLoading::ContinueCheck&) -> bool { throw std::runtime_error("lost"); },
         "读档提交时发生未处理异常", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game().exitLoop(0);
        ASSERT_TRUE(loading().loadGame(4));
        game().clearLastLoadError();
        GameLoading::LoadingTaskResult result;
        capturedLog([&] { result = loading().commitSaveLoad("save\\game\\", {}, row.loader); });
        EXPECT_EQ(result.code, GameLoading::LoadingTaskCode::Failed);
        EXPECT_EQ(result.message, row.error);
        EXPECT_EQ(static_cast<bool>(result.exception), row.threw);
        EXPECT_EQ(game().lastLoadError(), row.error);
        expectDiscarded();
    }

    // A reason the restore left stays the player's reason.
    game().exitLoop(0);
    ASSERT_TRUE(loading().loadGame(4));
    const auto ownReason = [this](const std::string&, const WorldLoading::ContinueCheck&) {
        game().setLastLoadError("地图加载失败：town.map");
        return false;
    };
    capturedLog([&] { loading().commitSaveLoad("save\\game\\", {}, ownReason); });
    EXPECT_EQ(game().lastLoadError(), "地图加载失败：town.map");
}

TEST_F(SaveGameLoadTest, CancellingDuringTheCopyLeavesNoReasonButDiscardsTheWorld)
{
    QuitFromTheWorker quit(engine);
    std::atomic<int> written{0};
    bool loaded = true;
    std::string log;
    {
        const OverwriteHook hook([&](std::string_view) {
            if (++written == 2)
                quit.quitAndWait();
            return true;
        });
        log = capturedLog([&] { loaded = loading().loadGameAsync(4); });
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(game().lastLoadError(), "");
    EXPECT_NE(log.find("ScriptAPI: async save load failed: Save preparation was cancelled.\n"), std::string::npos)
        << log;
    EXPECT_FALSE(game().map()->hasMap()) << "the copy had started";
    EXPECT_EQ(written.load(), 2) << "the copy stopped at the next file";
}

TEST_F(SaveGameLoadTest, CancellingDuringThePreparationLeavesNoReasonButDiscardsTheWorld)
{
    const std::size_t files = folder("rpg4").size();
    QuitFromTheWorker quit(engine);
    std::atomic<std::size_t> written{0};
    bool loaded = true;
    std::string log;
    {
        const OverwriteHook hook([&](std::string_view) {
            // The last file: the copy completes, the preparation sees the stop.
            if (++written == files)
                quit.quitAndWait();
            return true;
        });
        log = capturedLog([&] { loaded = loading().loadGameAsync(4); });
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(game().lastLoadError(), "");
    EXPECT_NE(log.find("ScriptAPI: async save load failed: Save resource preparation was cancelled.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(folder("game"), folder("rpg4")) << "the slot was copied";
    EXPECT_FALSE(game().map()->hasMap());
}

TEST_F(SaveGameLoadTest, AStopBeforeTheCopyChangesNothing)
{
    const FolderContents current = folder("game");
    const WorldPrint before = print();

    // The preparation asked to stop before it copies.
    File::DirectoryCopyLimits limits = SaveFileManager::loadCopyLimits();
    limits.cancellation = [] { return true; };
    std::string destination;
    std::string message;
    const SaveSlotPreparation preparation = WorldLoading::prepareSaveSlotForLoad(4, limits, destination, message);
    EXPECT_EQ(preparation.error, SaveSlotPreparationError::Cancelled);
    EXPECT_EQ(destination, "");
    EXPECT_EQ(message, "");
    EXPECT_EQ(folder("game"), current);

    // A quit already asked for: the load does not start.
    engine.requestQuit();
    EXPECT_FALSE(loading().loadGameAsync(4));
    EXPECT_FALSE(loading().loadGame(4));
    EXPECT_EQ(game().lastLoadError(), "");
    EXPECT_EQ(folder("game"), current);
    EXPECT_EQ(print(), before);
}

TEST_F(SaveGameLoadTest, ListsMissingUnnamedOrBrokenAreLoadedEmptyAndWrittenAsNeeded)
{
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "sync");
        const std::string gameIni = readSaveFile("rpg4/game.ini");

        // Named but missing from the slot (and the pack): empty, and written.
        std::filesystem::remove(savePath("rpg4/town.npc"));
        game().exitLoop(0);
        ASSERT_TRUE(load(async)) << game().lastLoadError();
        EXPECT_EQ(npcNames(), std::vector<std::string>{"friend"});
        EXPECT_TRUE(std::filesystem::exists(savePath("game/town.npc")));
        EXPECT_EQ(state().npcListFile, "town.npc");

        // Not named: empty, and no file.
        setSlotValue("Npc", "");
        ASSERT_TRUE(load(async)) << game().lastLoadError();
        EXPECT_EQ(npcNames(), std::vector<std::string>{"friend"});
        EXPECT_FALSE(std::filesystem::exists(savePath("game/town.npc")));
        EXPECT_FALSE(std::filesystem::exists(savePath("game/__compatible_empty_npc_list__.npc")));

        // Broken: repaired and written back.
        writeSaveFile("rpg4/game.ini", gameIni);
        writeSaveFile("rpg4/town.obj", "[Head]\r\nCount=3\r\n[OBJ000]\r\nObjName=box\r\nMapX=2\r\nMapY=3\r\n");
        ASSERT_TRUE(load(async)) << game().lastLoadError();
        EXPECT_EQ(objectNames(), std::vector<std::string>{"box"});
        EXPECT_NE(readSaveFile("game/town.obj"), readSaveFile("rpg4/town.obj")) << "rewritten";
        EXPECT_NE(readSaveFile("game/town.obj").find("box"), std::string::npos);

        writeSaveFile("rpg4/town.npc", listText(false, {"townsman"}));
        writeSaveFile("rpg4/town.obj", listText(true, {"chest"}));
    }
}

TEST_F(SaveGameLoadTest, OffTheMainThreadTheLoadIsRefused)
{
    const WorldPrint before = print();
    std::string log;
    bool loaded = true;
    log = capturedLog([&] { std::thread([&] { loaded = loading().loadGame(4); }).join(); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(game().lastLoadError(), "读档必须在游戏主线程执行");
    EXPECT_NE(log.find("ScriptAPI: save commit must run on the SDL main thread\n"), std::string::npos);
    EXPECT_EQ(print(), before);
}

TEST_F(SaveGameLoadTest, TheSynchronousLoadShowsOneFrameBeforeItBlocks)
{
    writeSaveFile("rpg4/marker.txt", "slot");
    int frames = 0;
    bool copiedBeforeFrame = true;
    WorldLoading::setSynchronousLoadingDrawHookForTesting([&] {
        ++frames;
        copiedBeforeFrame = std::filesystem::exists(savePath("game/marker.txt"));
    });
    const bool loaded = loading().loadGame(4);
    WorldLoading::setSynchronousLoadingDrawHookForTesting({});
    EXPECT_TRUE(loaded) << game().lastLoadError();
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(copiedBeforeFrame);
    EXPECT_STREQ(LoadingSteps::kLoadGameTitle, "读取游戏中");
}

TEST_F(SaveGameLoadTest, SaveFileExistsPrefersTheCurrentSaveThenTheBaseSave)
{
    EXPECT_FALSE(WorldLoading::saveFileExists(""));
    EXPECT_TRUE(WorldLoading::saveFileExists("town.obj"));
    EXPECT_FALSE(WorldLoading::saveFileExists("elsewhere.npc"));
    writePack("ini/save/elsewhere.npc", listText(false, {"guard"}));
    EXPECT_TRUE(WorldLoading::saveFileExists("elsewhere.npc"));
    EXPECT_TRUE(GameManager::getInstance()->loadGame(4)) << "the game manager's load is this load";
}

}  // namespace
}  // namespace SaveLoadTest
