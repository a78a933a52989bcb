// The game manager's countdown and parallel scripts in the current save
// root's game.ini: added to the world state's file on a save, put back on a
// load with the countdown window following, and neither operation holding
// the save root and the request queue at once.
#include "GameWorldDoubles.h"
#include "SaveFolderFixture.h"

#include "menus/hud/timer/TimerMenu.h"
#include "platform/config/Config.h"
#include "platform/files/writing/AtomicReplace.h"
#include "platform/ini/INIReader.h"
#include "resources/profile/GameProfile.h"
#include "save/folders/SaveRoot.h"
#include "save/gameini/ParallelScriptState.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace GameTest;

// Runs a GameManager built from recording doubles against the fixture's save folder. Tests judge
// it from two sides: the game.ini it leaves on disk, and the menu calls that end up in `log`.
class GameIniSectionsTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        // The base comes first, then the settings and the element globals are reset, so that the
        // manager is built on defaults and not on what an earlier test left.
        SaveFolderFixture::SetUp();
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
        world = std::make_shared<GameManager>(standardProfile(), nullptr, recordingFactories(log, doubles));
        // The menu double is reached through a weak pointer that is filled while the manager is
        // built, so this has to follow the construction. Without a countdown window the manager
        // makes no timer calls at all.
        doubles.menu.lock()->timerMenu = std::make_shared<TimerMenu>();
    }
    void TearDown() override
    {
        // The manager goes before the globals are reset and the base is torn down. The write hook
        // is cleared here as well, because a failed ASSERT may leave a test before it does so
        // itself.
        world.reset();
        setAtomicReplaceHookForTesting({});
        Element::resetGlobals();
        SaveFolderFixture::TearDown();
    }

    // Every request is marked as if a running script had queued it, with the parallel flag and a
    // parent. A load must not bring these marks back, and queue() would show them if it did.
    static ScriptRequest request(std::int32_t kind, std::string script, std::string map = "", std::uint64_t delay = 0)
    {
        ScriptRequest made;
        made.kind = kind;
        made.script = std::move(script);
        made.map = std::move(map);
        made.delayMs = delay;
        made.parallel = true;
        made.parentExecutionId = 12;
        return made;
    }
    // Parses the file anew on each call, so a test sees what is on disk at that moment.
    INIReader savedDocument() const { return INIReader::fromText(readSave("game/game.ini").c_str()); }
    // The queue as (kind, script, map, delay), and whether any request
    // carries a parallel flag or a parent.
    std::vector<std::string> queue() const
    {
        std::vector<std::string> shown;
        // A request reads like "1 a.lua Town 500". An empty map leaves two spaces in a row, as in
        // "1 b.lua  0".
        for (const ScriptRequest& r : world->scriptRequests().snapshot())
            shown.push_back(std::to_string(r.kind) + " " + r.script + " " + r.map + " " + std::to_string(r.delayMs) +
                            (r.parallel || r.parentExecutionId ? " queued-by-script" : ""));
        return shown;
    }
    std::vector<std::string> timerCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& entry : log.entries())
            if (entry.find("Timer") != std::string::npos)
                calls.push_back(entry);
        return calls;
    }
    // The load test spells out the same values as INI text, so the two have to change together.
    static TimerState runningTimer(bool hidden)
    {
        TimerState timer;
        timer.isOn = true;
        timer.isHidden = hidden;
        timer.totalSecond = 30;
        timer.accumulatedMilliseconds = 420;
        timer.isScriptSet = true;
        timer.triggerTime = 10;
        timer.timerScript = "end.lua";
        return timer;
    }

    // The log and the doubles are declared before the manager and are therefore destroyed after
    // it.
    CallLog log;
    WorldDoubles doubles;
    std::shared_ptr<GameManager> world;
};

TEST_F(GameIniSectionsTest, SaveAddsBothSectionsToTheWorldState)
{
    // Writes a real world state first, so the two sections have to be merged into an existing
    // file.
    ASSERT_TRUE(world->global()->saveGameState(GameProfile{}));
    const INIReader before = savedDocument();
    // An empty list would let the comparison loop below pass without comparing anything.
    ASSERT_FALSE(before.getSections().empty());

    world->timerState() = runningTimer(true);
    auto npc = request(ScriptRequest::NpcScript, "npc.lua");
    // Of the five requests only "p1.lua" and "p2.lua" may reach the file: the character and trap
    // requests are of another kind, and one parallel request names no script. All five carry the
    // parallel flag, so the choice has to go by kind and not by flag.
    ASSERT_TRUE(world->enqueueScriptRequest(request(ScriptRequest::Parallel, "p1.lua", "Town", 250)));
    ASSERT_TRUE(world->enqueueScriptRequest(npc));
    ASSERT_TRUE(world->enqueueScriptRequest(request(ScriptRequest::Parallel, "")));
    ASSERT_TRUE(world->enqueueScriptRequest(request(ScriptRequest::TrapScript, "trap.lua", "Town")));
    ASSERT_TRUE(world->enqueueScriptRequest(request(ScriptRequest::Parallel, "p2.lua")));
    ASSERT_TRUE(world->writeGameIniSections());

    const INIReader after = savedDocument();
    // The reader returns section names in lower case and sorted, so the expected list is built the
    // same way.
    std::vector<std::string> sections = before.getSections();
    sections.push_back("parallelscript");
    sections.push_back("timer");
    std::sort(sections.begin(), sections.end());
    EXPECT_EQ(after.getSections(), sections);
    for (const std::string& section : before.getSections()) {
        ASSERT_EQ(after.getKeys(section), before.getKeys(section)) << section;
        // The two defaults differ on purpose: a key that neither document can read then fails
        // instead of comparing equal.
        for (const std::string& key : before.getKeys(section))
            EXPECT_EQ(after.getString(section, key, "?"), before.getString(section, key, "!")) << section << key;
    }
    // The world state's own loader must still accept the file with the two extra sections in it.
    EXPECT_TRUE(Global().loadGameState(GameProfile{}));

    TimerState expected = runningTimer(true);
    EXPECT_EQ(TimerState::read(after), expected);
    EXPECT_EQ(ParallelScriptState::read(after),
              (std::vector<ParallelScriptEntry>{{"p1.lua", "Town", 250}, {"p2.lua", "", 0}}));
    // Saving leaves the queue as it was.
    EXPECT_EQ(world->scriptRequests().snapshot().size(), 5u);
}

TEST_F(GameIniSectionsTest, SaveWithoutAFileWritesANewOne)
{
    ASSERT_FALSE(saveExists("game/game.ini"));
    ASSERT_TRUE(world->writeGameIniSections());
    const INIReader written = savedDocument();
    EXPECT_EQ(written.getSections(), (std::vector<std::string>{"parallelscript", "timer"}));
    // An empty queue still gets its section, with an explicit count of 0.
    EXPECT_EQ(written.getString("ParallelScript", "Count", ""), "0");
    EXPECT_EQ(TimerState::read(written), TimerState{});
}

TEST_F(GameIniSectionsTest, FailedWriteKeepsTheOldFile)
{
    const std::string old = "[State]\r\nmap=old.map\r\n\r\n";
    writeSave("game/game.ini", old);
    world->timerState() = runningTimer(false);
    // Makes the replacing step of the write report failure. The file is then compared byte for
    // byte, line ends included.
    setAtomicReplaceHookForTesting([] { return false; });
    capturedLog([this] { EXPECT_FALSE(world->writeGameIniSections()); });
    EXPECT_EQ(readSave("game/game.ini"), old);

    setAtomicReplaceHookForTesting({});
    // The same manager must succeed once the hook is gone, and the retry still has to keep the old
    // State section.
    ASSERT_TRUE(world->writeGameIniSections());
    EXPECT_EQ(savedDocument().getString("State", "Map", ""), "old.map");
    // Nothing but the file itself is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(savePath("game")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"game.ini"});
}

// A load is wider than a save: a save takes only parallel scripts from the queue, while a load
// throws out requests of every kind, and the pending target scripts too, before the saved ones go
// in.
TEST_F(GameIniSectionsTest, LoadReplacesTimerPendingScriptsAndTheWholeQueue)
{
    // IsTimerWindowShow=0 has to load as a hidden timer. Of the three scripts counted, Script1 is
    // empty and is skipped, while Script2 has no map or delay and gets an empty map and 0.
    writeSave("game/game.ini",
              "[Timer]\nIsOn=1\nTotalSecond=30\nIsTimerWindowShow=0\nAccumulatedMilliseconds=420\n"
              "IsScriptSet=1\nTimerScript=end.lua\nTriggerTime=10\n"
              "[ParallelScript]\nCount=3\nScript0=a.lua\nMap0=Town\nDelay0=500\nScript1=\nScript2=b.lua\n");
    world->pendingTargetScripts().push_back({nullptr, "target.lua", "Town"});
    ASSERT_TRUE(world->enqueueScriptRequest(request(ScriptRequest::NpcScript, "npc.lua")));
    ASSERT_TRUE(world->enqueueScriptRequest(request(ScriptRequest::TrapScript, "trap.lua")));
    ASSERT_TRUE(world->enqueueScriptRequest(request(ScriptRequest::Parallel, "old.lua")));

    world->readGameIniSections();
    EXPECT_EQ(world->timerState(), runningTimer(true));
    // A hidden timer is opened first and hidden afterwards, so both calls are expected, in this
    // order.
    EXPECT_EQ(timerCalls(), (std::vector<std::string>{"menu.openTimer 30", "menu.hideTimer"}));
    EXPECT_TRUE(world->pendingTargetScripts().empty());
    EXPECT_EQ(queue(), (std::vector<std::string>{"1 a.lua Town 500", "1 b.lua  0"}));
}

TEST_F(GameIniSectionsTest, TheCountdownWindowFollowsTheLoadedTimer)
{
    // IsHidden=1 hides the window just as IsTimerWindowShow=0 does in the test above. A timer that
    // is off closes the window whatever its seconds say, and so does an empty section.
    const struct {
        const char* timer;
        bool on;
        std::vector<std::string> calls;
    } cases[] = {
        {"IsOn=1\nTotalSecond=45\n", true, {"menu.openTimer 45"}},
        {"IsOn=1\nTotalSecond=45\nIsHidden=1\n", true, {"menu.openTimer 45", "menu.hideTimer"}},
        {"IsOn=0\nTotalSecond=45\n", false, {"menu.closeTimer"}},
        {"", false, {"menu.closeTimer"}},
    };
    for (const auto& c : cases) {
        writeSave("game/game.ini", std::string("[Timer]\n") + c.timer);
        log.clear();
        world->readGameIniSections();
        EXPECT_EQ(timerCalls(), c.calls) << c.timer;
        EXPECT_EQ(world->timerState().isOn, c.on) << c.timer;
    }

    // Without a countdown window, or without a game.ini, nothing is shown.
    doubles.menu.lock()->timerMenu.reset();
    log.clear();
    world->readGameIniSections();
    EXPECT_TRUE(timerCalls().empty());
    std::filesystem::remove(savePath("game/game.ini"));
    // Timer and queue are filled first, so a load without a file has to reset them actively;
    // merely leaving them alone would fail.
    world->timerState() = runningTimer(false);
    ASSERT_TRUE(world->enqueueScriptRequest(request(ScriptRequest::Parallel, "old.lua")));
    world->readGameIniSections();
    EXPECT_EQ(world->timerState(), TimerState{});
    EXPECT_TRUE(queue().empty());
}

TEST_F(GameIniSectionsTest, SavedStateComesBackInANewWorld)
{
    world->timerState() = runningTimer(false);
    // The first script has no map and no delay, the others have "Town" and 100 or 200 ms, so empty
    // values make the round trip as well.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(world->enqueueScriptRequest(
            request(ScriptRequest::Parallel, "p" + std::to_string(i) + ".lua", i ? "Town" : "", 100u * i)));
    ASSERT_TRUE(world->writeGameIniSections());

    // The old manager is gone before the new one exists, so the state can only come from game.ini.
    world.reset();
    world = std::make_shared<GameManager>(standardProfile(), nullptr, recordingFactories(log, doubles));
    world->readGameIniSections();
    EXPECT_EQ(world->timerState(), runningTimer(false));
    EXPECT_EQ(queue(), (std::vector<std::string>{"1 p0.lua  0", "1 p1.lua Town 100", "1 p2.lua Town 200"}));
}

// Another thread holds the save root and, while it does, queues a request.
// Were the save root awaited with the request queue locked (or the other
// way round), that thread could never finish and both would hang.
TEST_F(GameIniSectionsTest, AHeldSaveRootDelaysTheOperationsWithoutDeadlock)
{
    writeSave("game/game.ini", "[ParallelScript]\nCount=1\nScript0=saved.lua\n");
    // Reading has to come first: it leaves "saved.lua" in the queue, and the writing round expects
    // to find it there.
    for (const bool reading : {true, false}) {
        std::promise<void> holding;
        std::atomic<bool> released{false};
        std::thread other([&] {
            // Held until the thread's function ends, which is after `released` is set. An
            // operation that really waited for the save root therefore always finds the flag true.
            std::lock_guard<std::recursive_mutex> root(SaveFileManager::saveRootMutex());
            holding.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            world->enqueueScriptRequest(request(ScriptRequest::Parallel, "meanwhile.lua"));
            released = true;
        });
        // Without this wait the operation could take the save root before the other thread does,
        // and nothing would be tested.
        holding.get_future().wait();
        if (reading) {
            world->readGameIniSections();
            EXPECT_TRUE(released) << "the read did not wait for the save root";
            // "meanwhile.lua" was queued while the read was waiting and is gone afterwards, so the
            // queue is replaced only once the save root is held.
            EXPECT_EQ(queue(), std::vector<std::string>{"1 saved.lua  0"});
        } else {
            EXPECT_TRUE(world->writeGameIniSections());
            EXPECT_TRUE(released) << "the write did not wait for the save root";
            // The write, in turn, must take its copy of the queue after the wait, or
            // "meanwhile.lua" would be missing from the file.
            EXPECT_EQ(ParallelScriptState::read(savedDocument()),
                      (std::vector<ParallelScriptEntry>{{"saved.lua", "", 0}, {"meanwhile.lua", "", 0}}));
        }
        other.join();
    }
}

}  // namespace
