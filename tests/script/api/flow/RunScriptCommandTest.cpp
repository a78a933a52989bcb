// RunScript (and its misspelled twin RunScirpt): a nested run of another
// script after which the caller goes on, the one case in which the caller
// fails too, names that leave the pack, and a script that runs itself.
#include "ScriptPackFixture.h"

#include "game/GameManager.h"
#include "script/CommandArgs.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RunScriptCommandTest : public ScriptTest::ScriptPackTest {
protected:
    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        world->game().global()->mapName = "m1";
        // Inside a nested script: a load of the world failed with this text.
        world->command("failload", [this](lua_State* state) {
            world->game().setLastLoadError(luaStringArg(state, 1));
            return 0;
        });
    }
};

TEST_F(RunScriptCommandTest, WithoutANameNothingRunsAndNothingIsLogged)
{
    writePackFile("script/common/nil", "ran = true");
    writePackFile("script/common/x.lua", "ran = true");
    for (const char* chunk : {"runscript()", "runscript(nil)", "runscript({})", "runscirpt()", "runscript(nil, 'x.lua')"}) {
        SCOPED_TRACE(chunk);
        const auto run = world->run(chunk);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.log, "");
        EXPECT_EQ(world->globalType("ran"), "nil");
    }
}

TEST_F(RunScriptCommandTest, TheScriptRunsNestedAndTheCallerGoesOn)
{
    writePackFile("script/map/m1/inner.lua", "order = order .. ' inner'");
    writePackFile("script/common/7", "order = order .. ' seven'");
    const auto run = world->run("order = 'outer'; runscript('inner.lua'); runscirpt(7); order = order .. ' after'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(world->globalString("order"), "outer inner seven after");
    EXPECT_TRUE(linesInOrder(run.log, {"lua_RunScript: inner.lua\n", "run script: script\\map\\m1\\inner.lua\n",
                                       "lua_RunScript: 7\n", "run script: script\\common\\7\n"}))
        << run.log;
}

TEST_F(RunScriptCommandTest, AMissingOrFailingScriptLetsTheCallerGoOn)
{
    writePackFile("script/common/fails.lua", "error('inner trouble')");
    writePackFile("script/common/syntax.lua", "x = = 1");
    const auto run =
        world->runExpectingError("runscript('missing.lua'); runscript('fails.lua'); runscript('syntax.lua'); after = 1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(world->globalInteger("after"), 1);
    EXPECT_EQ(countOf(run.log, "Lua runtime error: "), 1u) << run.log;
    EXPECT_EQ(countOf(run.log, "inner trouble"), 1u) << run.log;
    EXPECT_EQ(countOf(run.log, "Lua load error: "), 1u) << run.log;
    EXPECT_EQ(countOf(run.log, "script: script\\common\\missing.lua not found\n"), 1u) << run.log;
}

TEST_F(RunScriptCommandTest, TheCallerFailsOnlyWhenTheRunFailedWithALoadError)
{
    writePackFile("script/common/loadfails.lua", "failload('map.map is broken') error('stop')");
    writePackFile("script/common/loadfailsbutends.lua", "failload('ignored')");
    writePackFile("script/common/fails.lua", "error('stop')");

    // The nested run failed and left its load error: the caller fails.
    auto run = world->runExpectingError("ok, message = pcall(runscript, 'loadfails.lua')");
    EXPECT_EQ(run.status, 0);
    world->run("assert(ok == false)");
    EXPECT_EQ(world->globalString("message"), "runscript failed: map.map is broken");
    run = world->runExpectingError("runscript('loadfails.lua') after = 1");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.result.message, "runscript failed: map.map is broken");
    EXPECT_EQ(world->globalType("after"), "nil");

    // A load error of a run that still ended well is no failure.
    run = world->run("runscript('loadfailsbutends.lua') after = 2");
    EXPECT_EQ(world->globalInteger("after"), 2);

    // An older load error is emptied first, so it is not reported again.
    world->game().setLastLoadError("an earlier load");
    run = world->runExpectingError("runscript('fails.lua') after = 3");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(world->globalInteger("after"), 3);
    EXPECT_EQ(world->game().lastLoadError(), "");
}

TEST_F(RunScriptCommandTest, NamesThatLeaveThePackReadNothing)
{
    // The three paths of "..\..\x" would reach these files.
    writePackFile("script/x", "escaped = 'script'");
    writePackFile("x", "escaped = 'pack'");
    temp().writeFile("x", "escaped = 'outside'");
    for (const char* name : {"..\\\\..\\\\x", "../../x", "..\\\\..\\\\..\\\\x", "c:x", "/x"}) {
        SCOPED_TRACE(name);
        const auto run = world->run(std::string("runscript('") + name + "')");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(world->globalType("escaped"), "nil");
        EXPECT_EQ(countOf(run.log, " not found\n"), 3u) << run.log;
    }
}

TEST_F(RunScriptCommandTest, AScriptThatRunsItselfStopsWithOneError)
{
    writePackFile("script/common/again.lua", "depth = (depth or 0) + 1 runscript('again.lua')");
    const auto run = world->runExpectingError("runscript('again.lua') after = 1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(world->globalInteger("after"), 1);
    EXPECT_GT(world->globalInteger("depth").value_or(0), 10);
    EXPECT_EQ(countOf(run.log, "C stack overflow"), 1u);
    EXPECT_EQ(countOf(run.log, " error: "), 1u) << "one load or runtime error line";
}

}  // namespace
