// The weather, interface, input, cursor and return-to-title commands
// through Lua: what they leave in the world state, the weather, the menus
// and the engine, and the interface coming back after an outermost run.
#include "InterfaceCommandFixture.h"
#include "ScriptedRandom.h"

#include "engine/Engine.h"
#include "script/ScriptRequest.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <cstdint>
#include <string>
#include <vector>

namespace InterfaceCommandTest {
namespace {

// ---- Snow and rain ----

TEST_F(InterfaceCommandsTest, SnowAndRainFollowTheCommands)
{
    // The weather reads a named rain from this folder, so the 'storm' steps need the file in place
    // before they run.
    writePackFile("ini/map/storm", "[Init]\r\nNumber=77\r\n");
    struct Step {
        const char* chunk;
        bool snow;
        bool rainShow;
        const char* rainFile;
        std::int32_t kind;
    };
    // Each step runs after the ones before it.
    const Step steps[] = {
        {"showsnow(2)", true, false, "", Weather::kNone},
        {"showsnow()", true, false, "", Weather::kNone},
        {"showsnow(0)", false, false, "", Weather::kNone},
        {"showsnow(1) beginrain('storm')", true, true, "storm", Weather::kCustom},
        {"showrain(1)", true, true, "", Weather::kThunderstorm},
        {"beginrain('storm') endrain()", true, false, "", Weather::kNone},
        {"showrain(1) showrain(0)", true, false, "", Weather::kNone},
        {"showrain(5) endrain()", true, false, "", Weather::kNone},
        {"beginrain('storm') showrain()", true, true, "storm", Weather::kCustom},
        {"beginrain()", true, true, "storm", Weather::kCustom},
    };
    // State carries over between steps. Snow stays on from the fourth step because no later chunk
    // touches it, and the last beginrain() has no name, so it still finds "storm" from the step
    // before.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.chunk);
        run(step.chunk);
        EXPECT_EQ(global().snowShow, step.snow);
        EXPECT_EQ(weather().snowOn, step.snow);
        // run() lets no frame pass, so the flakes must be there, or gone, as soon as the command
        // returns.
        EXPECT_EQ(weather().snowParticles.empty(), !step.snow) << "snow falls while it is on";
        EXPECT_EQ(global().rainShow, step.rainShow);
        EXPECT_EQ(global().rainFile, step.rainFile);
        EXPECT_EQ(weather().weatherKind, step.kind);
    }
}

TEST_F(InterfaceCommandsTest, BeginRainReadsTheCustomWeatherOnlyFromItsFolder)
{
    // The two numbers tell which file was read: 77 from inside ini/map, 33 from the file that
    // "..\x" would reach from there.
    writePackFile("ini/map/storm", "[Init]\r\nNumber=77\r\n");
    writePackFile("ini/x", "[Init]\r\nNumber=33\r\n");

    run("beginrain('storm')");
    EXPECT_EQ(weather().customCount, 77);

    // The backslash is escaped twice, once for C++ and once for Lua, so the command receives ..\x
    // with a single one.
    const TestSupport::ScriptRun outside = run("beginrain('..\\\\x')");
    EXPECT_EQ(global().rainFile, "..\\x") << "the world state keeps the name as given";
    // The kind turns custom even though no file was found for the name.
    EXPECT_EQ(weather().weatherKind, Weather::kCustom);
    EXPECT_NE(weather().customCount, 33) << "the file beside the folder is not read";
    EXPECT_NE(outside.log.find("no weather ini file: ini\\map\\..\\x"), std::string::npos) << outside.log;
}

TEST_F(InterfaceCommandsTest, RandomSnowFallsForTwoDrawsInThree)
{
    EngineTest::ScriptedRandom random;
    struct Case {
        int draw;
        bool snow;
    };
    // Draw 0 means no snow, 1 and 2 mean snow. The closing 0 comes after a snowy round, so it also
    // shows that the command switches running snow off.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE(c.draw);
        // The first draw is the command's; the snow's own flakes take later ones.
        random.script({c.draw});
        run("showrandomsnow()");
        EXPECT_EQ(global().snowShow, c.snow);
        EXPECT_EQ(weather().snowOn, c.snow);
    }
}

TEST_F(InterfaceCommandsTest, EndRainLeavesTheSnowAlone)
{
    // Both are switched on in the same chunk before endrain(), so snow still on afterwards can
    // only mean that endrain() left it alone.
    run("showsnow(1) showrain(1) endrain()");
    EXPECT_TRUE(global().snowShow);
    EXPECT_TRUE(weather().snowOn);
    EXPECT_FALSE(global().rainShow);
}

// ---- The interface ----

// What a probe command saw inside the chunk.
struct Seen {
    bool hudHidden = false;
    bool paperOpen = false;
};

// The bars return when an outermost run ends, so a test that looks after run() can't tell whether
// they were hidden. The probe command records the state from inside the chunk instead.
class InterfaceVisibilityTest : public InterfaceCommandsTest {
protected:
    void SetUp() override
    {
        InterfaceCommandsTest::SetUp();
        // Returning 0 tells Lua that the command leaves no results on the stack.
        world->command("probe", [this](lua_State*) {
            seen.push_back({hudHidden(), paperOpen()});
            return 0;
        });
    }
    // Grows by one entry for each probe, so tests that run several chunks clear it before each
    // one.
    std::vector<Seen> seen;
};

TEST_F(InterfaceVisibilityTest, HidingTakesTheBarsAndClosesTheWindowsOnlyWhenAsked)
{
    // closes tells whether the command also shuts the open paper reader. The two bottom window
    // commands hide the bars but leave it open.
    struct Case {
        const char* chunk;
        bool closes;
    };
    for (const Case c : {Case{"hideinterface() probe()", true}, Case{"setinterfacevisible('off') probe()", true},
                         Case{"setinterfacevisible(false) probe()", true}, Case{"hidebottomwnd() probe()", false},
                         Case{"hidebottomwindow() probe()", false}}) {
        SCOPED_TRACE(c.chunk);
        // Opened anew in each round, because the closing commands shut it.
        openPaper();
        seen.clear();
        run(c.chunk);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].hudHidden);
        EXPECT_EQ(seen[0].paperOpen, !c.closes);
        EXPECT_TRUE(hudShown()) << "the bars are back once the run ended";
        // After a command that leaves the reader open, it is closed here so that the next round's
        // openPaper() starts from a closed one.
        if (paperOpen())
            menus().closeAllMenus();
    }
}

TEST_F(InterfaceVisibilityTest, EachShowingCommandBringsTheBarsBack)
{
    // The probe sits right after the showing command. Checked after the run, the bars would be
    // back even if that command did nothing.
    for (const char* show : {"showinterface()", "setinterfacevisible()", "setinterfacevisible(1)",
                             "showbottomwnd()", "showbottomwindow()"}) {
        SCOPED_TRACE(show);
        seen.clear();
        run(std::string("hideinterface() ") + show + " probe()");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(seen[0].hudHidden);
    }
}

TEST_F(InterfaceVisibilityTest, TheBarsComeBackAfterTheOutermostRunOnly)
{
    // A nested run that hides them: still hidden when it returns.
    world->command("nested", [this](lua_State*) {
        // Runs a second chunk while the outer one is still inside this command, then looks before
        // the outer run can end and bring the bars back.
        world->run("hideinterface()");
        seen.push_back({hudHidden(), paperOpen()});
        return 0;
    });
    run("nested()");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].hudHidden) << "not at the end of a nested run";
    EXPECT_TRUE(hudShown());

    // A chunk that fails after hiding gets them back as well.
    const TestSupport::ScriptRun failed = world->runExpectingError("hidebottomwnd() error('late')");
    // LUA_ERRRUN is Lua's status for a runtime error, which is what error('late') raises once the
    // bars are already hidden.
    EXPECT_EQ(failed.status, LUA_ERRRUN);
    EXPECT_TRUE(hudShown());
}

TEST_F(InterfaceVisibilityTest, TheBarsStayHiddenAfterTheTitleWasAskedForOrAQuit)
{
    run("hideinterface() returntotitle()");
    EXPECT_TRUE(hudHidden()) << "the game's loop ended";

    // returntotitle() left its mark in flags. It is cleared so that bars still hidden at the end
    // are owed to the quit and not to the earlier title request.
    game().flags = 0;
    run("showinterface()");
    ASSERT_TRUE(hudShown());
    // Raises the quit from inside a running chunk, so that a command still stands after it in the
    // same chunk.
    world->command("quit", [](lua_State*) {
        TestSupport::ScriptWorld::quitNow();
        return 0;
    });
    const TestSupport::ScriptRun quit = world->runExpectingError("hideinterface() quit() showinterface()");
    // The quit is raised and cleared through static helpers, not through this test's world, so it
    // is taken back here before the test goes on.
    TestSupport::ScriptWorld::clearQuit();
    EXPECT_TRUE(quit.aborted);
    EXPECT_TRUE(hudHidden()) << "the commands after the quit did not run, nor the restore";
}

// ---- Input and the cursor ----

TEST_F(InterfaceCommandsTest, TheInputSwitchFollowsTheCommands)
{
    // releases tells whether the command must let go of held input, which only the cases that
    // switch input off do.
    struct Case {
        const char* chunk;
        bool input;
        bool releases;
    };
    // The cases alternate between off and on, and the order matters: each one that switches off
    // must find the switch on, or the release would be noted with false. Text counts too: 'no' and
    // 'OFF' switch off, 'yes' and a missing argument switch on.
    for (const Case c : {Case{"disableinput()", false, true}, Case{"enableinput()", true, false},
                         Case{"setinputenabled(false)", false, true}, Case{"setinputenabled()", true, false},
                         Case{"setinputenabled('no')", false, true}, Case{"setinputenabled(1)", true, false},
                         Case{"setinputenabled('OFF')", false, true}, Case{"setinputenabled('yes')", true, false}}) {
        SCOPED_TRACE(c.chunk);
        controller().inputAtRelease.clear();
        run(c.chunk);
        EXPECT_EQ(global().canInput, c.input);
        // Comparing the whole list checks two things at once: exactly one release, and canInput
        // still true when it happened.
        if (c.releases)
            EXPECT_EQ(controller().inputAtRelease, std::vector<bool>{true})
                << "held input is let go while the switch is still on";
        else
            EXPECT_TRUE(controller().inputAtRelease.empty());
    }
}

TEST_F(InterfaceCommandsTest, TheCursorCommandsSwitchTheEnginesCursor)
{
    // The engine is a singleton outside the test world. Hiding first and showing last also leaves
    // the cursor shown when the test ends.
    Engine& engine = Engine::getInstance();
    run("hidemousecursor()");
    EXPECT_FALSE(engine.isCursorShown());
    run("showmousecursor()");
    EXPECT_TRUE(engine.isCursorShown());
}

// ---- Back to the title ----

TEST_F(InterfaceCommandsTest, ReturnToTitleEndsTheLoopAndDropsTheParallelScripts)
{
    // Parallel requests are mixed with other kinds, so dropping them has to go by kind and not by
    // place in the queue.
    const std::int32_t kinds[] = {ScriptRequest::Parallel, ScriptRequest::TrapScript, ScriptRequest::Parallel,
                                  ScriptRequest::ObjectScript};
    for (const std::int32_t kind : kinds) {
        ScriptRequest request;
        request.kind = kind;
        request.script = "queued.lua";
        // A long delay, so that the requests are still waiting when the queue is read at the end.
        request.delayMs = 60000;
        ASSERT_TRUE(game().enqueueScriptRequest(request));
    }
    // Set by hand so that the 0 expected below must come from the command.
    game().running = 1;

    run("returntotitle() after = 7 showsnow(1)");

    EXPECT_EQ(game().flags, 1u);
    EXPECT_EQ(game().running, 0);
    EXPECT_EQ(world->globalInteger("after"), 7) << "the script went on to its end";
    EXPECT_TRUE(global().snowShow);
    // Collects the kinds in queue order, so the comparison also checks that the remaining requests
    // keep their order.
    std::vector<std::int32_t> left;
    for (const ScriptRequest& request : game().scriptRequests().snapshot())
        left.push_back(request.kind);
    EXPECT_EQ(left, (std::vector<std::int32_t>{ScriptRequest::TrapScript, ScriptRequest::ObjectScript}));
}

// ---- Without menus ----

class NoMenusTest : public InterfaceCommandsTest {
protected:
    // Makes the fixture drop the menu controller's factory and skip initMenus().
    bool withMenus() const override { return false; }
};

TEST_F(NoMenusTest, TheCommandsStillSwitchTheWorldState)
{
    // Checked first, since the commands below would prove nothing with a controller present. The
    // fixture's menus() and the helpers built on it dereference this pointer, so they can't be
    // used in this test.
    ASSERT_EQ(game().menuController(), nullptr);
    run("hideinterface() hidebottomwnd() showinterface() setinterfacevisible(false) "
        "showmessage('hello') showsystemmsg('x') talkselftip('n', 'a') disableinput() showsnow(1) beginrain('r')");
    EXPECT_FALSE(global().canInput);
    EXPECT_TRUE(global().snowShow);
    EXPECT_EQ(global().rainFile, "r");
}

}  // namespace
}  // namespace InterfaceCommandTest
