// Running chunks: the outcomes and log lines of every ending, the stack and
// running flag afterwards, lines taken from error messages, nested runs and
// printf.
#include "ScriptWorld.h"

#include "script/ScriptDiagnostics.h"

#include <gtest/gtest.h>
#include <lauxlib.h>

#include <string>
#include <vector>

namespace {

class RunBufferTest : public TestSupport::ScriptWorldTest {
protected:
    // Runs `chunk` with the full form under `name`; the host's stack must
    // be as before and its running flag off afterwards.
    TestSupport::ScriptRun runNamed(const std::string& chunk, const std::string& name, std::int32_t size)
    {
        Script& host = world->host();
        const int top = lua_gettop(host.state());
        TestSupport::ScriptRun run;
        testing::internal::CaptureStderr();
        run.status = host.runBuffer(chunk.data(), size, name, &run.loaded, &run.result, &run.aborted);
        run.log = TestSupport::withoutLogStamps(testing::internal::GetCapturedStderr());
        EXPECT_EQ(lua_gettop(host.state()), top);
        EXPECT_FALSE(host.isRunning());
        return run;
    }
    TestSupport::ScriptRun runNamed(const std::string& chunk, const std::string& name)
    {
        return runNamed(chunk, name, static_cast<std::int32_t>(chunk.size()));
    }
};

TEST_F(RunBufferTest, EveryEndingHasItsStatusResultAndLogLine)
{
    struct Ending {
        const char* name;
        std::string chunk;
        std::int32_t size;  // -2: the chunk's own size
        std::int32_t status;
        bool loaded;
        std::int32_t resultStatus;
        std::uint32_t line;
        std::string message;
        std::string log;
    };
    const std::vector<Ending> endings = {
        {"a clean run", "x = 1", -2, 0, true, 0, 0, "", ""},
        {"an empty chunk", "", -2, 0, true, 0, 0, "", ""},
        {"a negative size", "x = 1", -1, -1, false, 1, 0, "Lua source is empty or unavailable", ""},
        {"a syntax error", "x = = 1", -2, LUA_ERRSYNTAX, false, 1, 1, "unexpected symbol near '='",
         "Lua load error: maps/a.lua:1: unexpected symbol near '='\n"},
        {"a source nested too deeply to parse", "x = " + std::string(300, '{') + std::string(300, '}'), -2,
         LUA_ERRRUN, false, 1, 0, "C stack overflow", "Lua load error: C stack overflow\n"},
        {"a runtime error", "local a = 1\n\nerror('boom')", -2, LUA_ERRRUN, true, 2, 3, "boom",
         "Lua runtime error: maps/a.lua:3: boom\n"},
        {"an error without a position", "error('bare', 0)", -2, LUA_ERRRUN, true, 2, 0, "bare",
         "Lua runtime error: bare\n"},
        {"a table as the error", "error({})", -2, LUA_ERRRUN, true, 2, 0, "", "Lua runtime error: \n"},
        {"a number as the error", "error(42)", -2, LUA_ERRRUN, true, 2, 0, "42", "Lua runtime error: 42\n"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const std::int32_t size = ending.size == -2 ? static_cast<std::int32_t>(ending.chunk.size()) : ending.size;
        const auto run = runNamed(ending.chunk, "@maps/a.lua", size);
        EXPECT_EQ(run.status, ending.status);
        EXPECT_EQ(run.loaded, ending.loaded);
        EXPECT_FALSE(run.aborted);
        EXPECT_EQ(run.result.status, ending.resultStatus);
        EXPECT_EQ(run.result.line, ending.line);
        EXPECT_EQ(run.result.column, 0u);
        EXPECT_EQ(run.result.message, ending.message);
        EXPECT_EQ(run.log, ending.log);
    }

    // No source at all.
    ScriptRunResult result;
    bool loaded = true;
    bool aborted = true;
    EXPECT_EQ(world->host().runBuffer(nullptr, 5, "x", &loaded, &result, &aborted), -1);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(aborted);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.message, "Lua source is empty or unavailable");
}

TEST_F(RunBufferTest, AMemoryErrorWhileRunningPassesItsStatus)
{
    world->host().setMemoryCapForTesting(2 * 1024 * 1024);
    const auto run = runNamed("s = string.rep('x', 8 * 1024 * 1024)", "@big.lua");
    EXPECT_EQ(run.status, LUA_ERRMEM);
    EXPECT_EQ(run.result.status, 2);
    EXPECT_EQ(run.log, "Lua runtime error: not enough memory\n");
}

TEST_F(RunBufferTest, TheRunningFlagHoldsThroughNestedRuns)
{
    std::vector<bool> seen;
    world->command("running", [&](lua_State*) {
        seen.push_back(world->host().isRunning());
        const std::string inner = "running2()";
        world->host().runBuffer(inner.data(), static_cast<std::int32_t>(inner.size()));
        seen.push_back(world->host().isRunning());
        return 0;
    });
    world->command("running2", [&](lua_State*) {
        seen.push_back(world->host().isRunning());
        return 0;
    });
    EXPECT_FALSE(world->host().isRunning());
    ASSERT_EQ(world->run("running()").status, 0);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(world->host().isRunning());
}

class NestedRunTest : public RunBufferTest {
protected:
    void SetUp() override
    {
        RunBufferTest::SetUp();
        // nested(chunk): runs the chunk nested and answers its status.
        world->command("nested", [this](lua_State* state) {
            const std::string chunk = lua_tostring(state, 1);
            ScriptRunResult result;
            bool aborted = false;
            const std::int32_t status = world->host().runBuffer(
                chunk.data(), static_cast<std::int32_t>(chunk.size()), "@inner.lua", nullptr, &result, &aborted);
            nestedAborted.push_back(aborted);
            lua_pushinteger(state, status);
            return 1;
        });
        world->command("fail", [this](lua_State*) {
            world->host().setPendingError("lost the save");
            return 0;
        });
        world->command("quitnow", [](lua_State*) {
            TestSupport::ScriptWorld::quitNow();
            return 0;
        });
    }

    std::vector<bool> nestedAborted;
};

TEST_F(NestedRunTest, ANestedErrorIsLoggedOnceAndTheCallerGoesOn)
{
    const auto run = world->runExpectingError("status = nested('error(\"inner\")')\nafter = 1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(world->globalInteger("status"), LUA_ERRRUN);
    EXPECT_EQ(world->globalInteger("after"), 1);
    EXPECT_EQ(run.log, "Lua runtime error: inner.lua:1: inner\n");

    const auto loadError = world->runExpectingError("status = nested('x = = 1')\nafter = 2");
    EXPECT_EQ(world->globalInteger("status"), LUA_ERRSYNTAX);
    EXPECT_EQ(world->globalInteger("after"), 2);
    EXPECT_NE(loadError.log.find("Lua load error: inner.lua:1:"), std::string::npos) << loadError.log;
}

TEST_F(NestedRunTest, APendingErrorSetInsideEndsBothRunsEachLogging)
{
    const auto run = world->runExpectingError("status = nested('fail() inner = 1')\nafter = 1");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.result.message, "lost the save");
    EXPECT_EQ(world->globalType("inner"), "nil");
    EXPECT_EQ(world->globalType("after"), "nil");
    EXPECT_EQ(run.log, "Lua runtime error: lost the save\nLua runtime error: lost the save\n");
}

TEST_F(NestedRunTest, AQuitAbortsBothRunsSilently)
{
    const auto run = world->run("status = nested('quitnow() inner = 1')\nafter = 1");
    EXPECT_TRUE(run.aborted);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(nestedAborted, (std::vector<bool>{true}));
    EXPECT_EQ(world->globalType("inner"), "nil");
    EXPECT_EQ(world->globalType("after"), "nil");
    EXPECT_EQ(run.log, "");
}

TEST_F(RunBufferTest, PrintfLogsItsTextAsItStands)
{
    const auto run = world->run("printf('%s%n')\nprintf()\nprintf(12)\nprintf('a\\0b')");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.log, "lua_printf: %s%n\nlua_printf: null str\nlua_printf: 12\nlua_printf: a\n");
}

TEST(DescribeLuaErrorTest, TheLineComesFromAMessageThatNamesTheChunk)
{
    struct Case {
        const char* message;
        const char* chunk;
        std::uint32_t line;
        const char* rest;
    };
    const Case cases[] = {
        {"maps/a.lua:12: boom", "@maps/a.lua", 12, "boom"},
        {"maps/a.lua:12:   \tspaced", "@maps/a.lua", 12, "spaced"},
        {"maps/a.lua:12:", "maps/a.lua", 12, ""},
        {"maps/a.lua:4294967295: last", "@maps/a.lua", 4294967295u, "last"},
        {"maps/a.lua:4294967296: too far", "@maps/a.lua", 0, "maps/a.lua:4294967296: too far"},
        {"maps/a.lua:0: zero", "@maps/a.lua", 0, "maps/a.lua:0: zero"},
        {"maps/a.lua:12 no colon", "@maps/a.lua", 0, "maps/a.lua:12 no colon"},
        {"maps/a.lua:x: no digits", "@maps/a.lua", 0, "maps/a.lua:x: no digits"},
        {"...ong/path/a.lua:3: shortened", "@a/very/long/path/a.lua", 0, "...ong/path/a.lua:3: shortened"},
        {"[string \"script\"]:3: plain name", "script", 0, "[string \"script\"]:3: plain name"},
        {"other.lua:3: another chunk", "@maps/a.lua", 0, "other.lua:3: another chunk"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.message);
        ScriptRunResult result;
        result.column = 9;
        describeLuaError(result, 2, row.message, row.chunk, "x = 1");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.line, row.line);
        EXPECT_EQ(result.column, 0u);
        EXPECT_EQ(result.message, row.rest);
    }
}

}  // namespace
