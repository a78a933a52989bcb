// The countdown commands through Lua: OpenTimer, CloseTimer and HideTimer
// with their aliases write the game manager's countdown and reach the
// window through the menu controller; the countdown itself runs in the
// world's frames.
#include "ScriptPackFixture.h"
#include "WaitingCommandFixture.h"

#include "game/GameManager.h"
#include "menus/hud/timer/TimerMenu.h"
#include "save/gameini/TimerState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CountdownCommandTest {
namespace {

using WaitingCommandTest::RecordingMenus;
using WaitingCommandTest::runWorldFrames;

// Runs the timer commands in a real script world whose menu controller records its calls. Tests
// can thus compare three things after a command: the countdown state, the calls made to the
// window, and whether the window is visible.
class CountdownTest : public ScriptTest::ScriptPackTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = ScriptTest::ScriptPackTest::worldOptions();
        // Copied before adjust is replaced, and captured by value because the lambda is used after
        // this function has returned. The base fixture's changes run first, so the recording
        // controller set afterwards wins. An empty std::function would throw when called, hence
        // the test for it.
        const auto previous = options.adjust;
        options.adjust = [previous](GameManager::ChildFactories& factories) {
            if (previous)
                previous(factories);
            factories.menuController = [] { return std::make_shared<RecordingMenus>(); };
        };
        return options;
    }

    void SetUp() override
    {
        // The base SetUp has to come first, since the line after it already needs the world and
        // its menu controller.
        ScriptTest::ScriptPackTest::SetUp();
        // The real window behind the recorded calls (no layout in this pack).
        world->game().menuController()->timerMenu = std::make_shared<TimerMenu>();
    }

    TimerState& countdown() { return world->game().timerState(); }
    TimerMenu& window() { return *world->game().menuController()->timerMenu; }
    std::vector<std::string>& windowCalls()
    {
        // The cast holds only because worldOptions makes every menu controller of this fixture a
        // RecordingMenus.
        return static_cast<RecordingMenus&>(*world->game().menuController()).calls;
    }

    // Also demands that the script finished without using a world frame. A chunk that waits has to
    // go through world->run directly.
    void run(const std::string& chunk)
    {
        const TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        EXPECT_EQ(outcome.frames, 0) << chunk;
    }
};

TEST_F(CountdownTest, OpenTimerStartsTheCountdownAndOpensTheWindow)
{
    for (const char* command : {"opentimer", "opentimelimit"}) {
        for (const bool hidden : {false, true}) {
            SCOPED_TRACE(std::string(command) + (hidden ? ", window hidden" : ""));
            countdown() = TimerState{};
            countdown().isHidden = hidden;
            // A leftover part of a second, which starting the timer must clear; otherwise the
            // first second would be 700 ms short.
            countdown().accumulatedMilliseconds = 700;
            windowCalls().clear();

            run(std::string(command) + "(30)");

            EXPECT_TRUE(countdown().isOn);
            EXPECT_EQ(countdown().totalSecond, 30);
            EXPECT_EQ(countdown().accumulatedMilliseconds, 0u);
            EXPECT_EQ(countdown().isHidden, hidden) << "the hidden flag is left as it was";
            EXPECT_EQ(windowCalls(), std::vector<std::string>{"open 30"});
            EXPECT_TRUE(window().visible);
        }
    }
}

TEST_F(CountdownTest, OpenTimerWithoutSecondsDoesNothing)
{
    // A value unlike the default, so that a command resetting the state would be noticed as well
    // as one starting it.
    countdown().totalSecond = 12;
    const TimerState before = countdown();
    run("opentimer() opentimelimit()");
    EXPECT_EQ(countdown(), before);
    EXPECT_TRUE(windowCalls().empty());
}

TEST_F(CountdownTest, CloseTimerStopsTheCountdownAndForgetsItsScript)
{
    for (const char* command : {"closetimer", "closetimelimit"}) {
        SCOPED_TRACE(command);
        // A script is set first, so that there is something for the close command to forget.
        run("opentimer(30) settimescript(10, 't.lua')");
        windowCalls().clear();

        run(std::string(command) + "()");

        EXPECT_FALSE(countdown().isOn);
        EXPECT_FALSE(countdown().isScriptSet);
        EXPECT_EQ(countdown().timerScript, "");
        EXPECT_EQ(windowCalls(), std::vector<std::string>{"close"});
        EXPECT_FALSE(window().visible);
    }
}

TEST_F(CountdownTest, HideTimerHidesTheWindowWhileTheCountdownGoesOn)
{
    for (const char* command : {"hidetimer", "hidetimerwnd"}) {
        SCOPED_TRACE(command);
        // Needed between rounds: the hidden flag set by the first command survives opentimer, and
        // would make the second command's check pass by itself.
        countdown() = TimerState{};
        run("opentimer(30)");
        windowCalls().clear();

        run(std::string(command) + "()");

        EXPECT_TRUE(countdown().isHidden);
        EXPECT_TRUE(countdown().isOn);
        EXPECT_EQ(windowCalls(), std::vector<std::string>{"hide"});
        EXPECT_FALSE(window().visible);
        // 2.2 seconds of world frames later it has counted on.
        runWorldFrames(world->game(), 110);
        EXPECT_TRUE(countdown().isOn);
        // At 20 ms a frame, 110 frames make 2200 ms: two whole seconds come off 30, and the
        // remaining 200 ms do not lower the count yet.
        EXPECT_EQ(countdown().totalSecond, 28);
        EXPECT_TRUE(countdown().isHidden);
    }
}

TEST_F(CountdownTest, ACountdownOfNoSecondsEndsAtTheNextUpdate)
{
    // Zero is a given number of seconds, unlike a missing argument, so the countdown does start
    // and is on until a frame updates it.
    run("opentimer(0)");
    EXPECT_TRUE(countdown().isOn);
    runWorldFrames(world->game(), 1);
    EXPECT_FALSE(countdown().isOn);
}

TEST_F(CountdownTest, TheCountdownStandsStillWhileAScriptRuns)
{
    // A script that waits three seconds: the countdown counts nothing meanwhile.
    run("opentimer(10)");
    // Called on the world itself because this script takes frames, which the fixture's run would
    // report as a failure.
    const TestSupport::ScriptRun wait = world->run("sleep(3000)");
    EXPECT_EQ(wait.status, 0);
    EXPECT_GT(wait.frames, 0);
    // Had the wait counted, 7 would be left. The accumulator is checked too, so the waited time is
    // not stored up and taken off later.
    EXPECT_EQ(countdown().totalSecond, 10);
    EXPECT_EQ(countdown().accumulatedMilliseconds, 0u);
}

}  // namespace
}  // namespace CountdownCommandTest
