// RandRun through Lua with scripted draws: which script the variable's
// weight picks, an empty choice, the one case in which the caller fails,
// and too few arguments.
#include "ScriptPackFixture.h"
#include "ScriptedRandom.h"

#include "game/GameManager.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptVariables.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace RandRunCommandTest {
namespace {

// Controls both things that decide which script runs: the draw, through scripted values, and the
// variable's weight. The scripts leave their name in the global `chosen`, and `after` is set
// behind the command to show whether the calling script went on.
class RandRunTest : public ScriptTest::ScriptPackTest {
protected:
    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        world->game().global()->mapName = "m1";
        // Both lie in common, so they are found without a file in the map's own folder.
        writePackFile("script/common/a.lua", "chosen = 'a'");
        writePackFile("script/common/b.lua", "chosen = 'b'");
        // Records a load error without failing the script. A script can thus combine the two as
        // needed: a load error, a failure, or both.
        world->command("failload", [this](lua_State* state) {
            world->game().setLastLoadError(luaStringArg(state, 1));
            return 0;
        });
    }

    // Supplies the values to be drawn and counts the draws, so a test can also show that none took
    // place.
    EngineTest::ScriptedRandom draws;
};

// The first script is chosen when the draw is not above the weight: with 30, a draw of 30 gives a
// and 31 gives b. An unset variable weighs 0, so just the draw of 0 gives a. A weight of 99 or
// more leaves nothing to b, and a negative one nothing to a.
TEST_F(RandRunTest, TheVariableWeighsTheFirstScriptAgainstADrawFromZeroTo99)
{
    const struct {
        std::optional<std::int32_t> weight;  // none: the variable is unset
        int draw;
        const char* chosen;
    } cases[] = {
        {std::nullopt, 0, "a"}, {std::nullopt, 1, "b"}, {std::nullopt, 99, "b"},
        {30, 30, "a"},          {30, 31, "b"},          {30, 0, "a"},
        {99, 99, "a"},          {99, 0, "a"},           {500, 99, "a"},
        {-1, 0, "b"},           {-1, 99, "b"},
    };
    int index = 0;
    for (const auto& c : cases) {
        // The -1000 marks an unset variable in the failure message and takes no part in the test.
        SCOPED_TRACE(std::to_string(c.weight.value_or(-1000)) + " against " + std::to_string(c.draw));
        // A variable of its own per case, so that an unset one stays unset.
        const std::string variable = "weight" + std::to_string(index++);
        // Clears what the case before left in the shared Lua state.
        world->run("chosen = nil after = nil");
        if (c.weight)
            ScriptVariables::setVar(world->game(), variable, *c.weight);
        draws.script({c.draw});
        // The counter runs on over all cases, so each one is measured against its own start.
        const std::size_t before = draws.draws();

        const auto run = world->run("randrun('" + variable + "', 'a.lua', 'b.lua') after = true");

        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(draws.draws(), before + 1);
        EXPECT_EQ(world->globalString("chosen"), c.chosen);
        EXPECT_EQ(world->globalType("after"), "boolean");
    }
}

// An empty name is a valid choice that means no script, on either side of the draw.
TEST_F(RandRunTest, AnEmptyChosenNameRunsAndRaisesNothing)
{
    // Must survive the command: a lookup would empty it, so its presence afterwards shows that
    // none was made.
    world->game().setLastLoadError("an older load failed");
    draws.script({0});
    const auto first = world->run("randrun('v', '', 'b.lua') after = true");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.log, "");
    EXPECT_EQ(world->globalType("chosen"), "nil");
    EXPECT_EQ(world->globalType("after"), "boolean");
    EXPECT_EQ(world->game().lastLoadError(), "an older load failed");

    // The variable is unset and weighs 0, so a draw of 50 picks the second name, here the empty
    // one.
    draws.script({50});
    const auto second = world->run("randrun('v', 'a.lua', '')");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(world->globalType("chosen"), "nil");
}

// Two things must come together for the caller to fail: the chosen script failed, and a load error
// was recorded during that run.
TEST_F(RandRunTest, TheCallerFailsOnlyWhenTheRunFailedWithALoadError)
{
    // Meets both conditions, while each of the next two scripts meets one of them.
    writePackFile("script/common/loadfails.lua", "failload('map.map is broken') error('stop')");
    writePackFile("script/common/loadfailsbutends.lua", "failload('ignored')");
    writePackFile("script/common/fails.lua", "error('stop')");
    // With the unset variable a draw of 0 picks the first name, which is the script under test.
    draws.script({0});

    // Caught with pcall, the failure can be read as a message: the recorded load error behind the
    // command's own prefix.
    auto run = world->runExpectingError("ok, message = pcall(randrun, 'v', 'loadfails.lua', 'b.lua')");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(world->globalType("ok"), "boolean");
    world->run("assert(ok == false)");
    EXPECT_EQ(world->globalString("message"), "randrun failed: map.map is broken");

    // Without pcall the same failure ends the calling chunk, so `after` stays unset.
    run = world->runExpectingError("randrun('v', 'loadfails.lua', 'b.lua') after = true");
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(world->globalType("after"), "nil");

    // A run that ends well, one that fails without a load error, and a
    // missing script (whose lookup empties an older error) let it go on.
    world->game().setLastLoadError("older");
    // The first script leaves the load error 'ignored' behind. The second one fails without an
    // error of its own, and the older one must not be counted as its cause.
    for (const char* script : {"loadfailsbutends.lua", "fails.lua", "missing.lua"}) {
        SCOPED_TRACE(script);
        world->run("after = nil");
        run = world->runExpectingError(std::string("randrun('v', '") + script + "', 'b.lua') after = true");
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(world->globalType("after"), "boolean");
    }
}

// All three arguments are required, and the check for them comes before the draw.
TEST_F(RandRunTest, TooFewArgumentsDrawNothingAndRunNothing)
{
    for (const char* chunk : {"randrun()", "randrun('v')", "randrun('v', 'a.lua')"}) {
        SCOPED_TRACE(chunk);
        const auto run = world->run(chunk);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.log, "");
    }
    // Checked after the loop, so it holds for all the chunks together.
    EXPECT_EQ(draws.draws(), 0u);
    EXPECT_EQ(world->globalType("chosen"), "nil");
}

}  // namespace
}  // namespace RandRunCommandTest
