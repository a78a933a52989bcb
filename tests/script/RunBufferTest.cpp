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

// Runs chunks through the host and compares what each run reports: the returned status, the loaded
// and aborted flags, the result's status, line, column and message, and the log text with its
// stamps removed. Further tests start runs from inside commands to see how errors, pending errors
// and quits cross from the inner run to the outer one. The last two tests need no script world:
// they feed message and line tables straight to the functions that derive line and column.
class RunBufferTest : public TestSupport::ScriptWorldTest {
protected:
    // Runs `chunk` with the full form under `name`; the host's stack must
    // be as before and its running flag off afterwards.
    TestSupport::ScriptRun runNamed(const std::string& chunk, const std::string& name, std::int32_t size)
    {
        Script& host = world->host();
        // Compared with the height after the run, so a chunk that fails must also leave nothing
        // behind on the Lua stack.
        const int top = lua_gettop(host.state());
        TestSupport::ScriptRun run;
        testing::internal::CaptureStderr();
        run.status = host.runBuffer(chunk.data(), size, name, &run.loaded, &run.result, &run.aborted);
        run.log = TestSupport::withoutLogStamps(testing::internal::GetCapturedStderr());
        EXPECT_EQ(lua_gettop(host.state()), top);
        EXPECT_FALSE(host.isRunning());
        return run;
    }
    // Passes the chunk's real length; the form above takes the size separately so that a test can
    // hand over one that does not match.
    TestSupport::ScriptRun runNamed(const std::string& chunk, const std::string& name)
    {
        return runNamed(chunk, name, static_cast<std::int32_t>(chunk.size()));
    }
};

TEST_F(RunBufferTest, EveryEndingHasItsStatusResultAndLogLine)
{
    // Two statuses are compared: status is what runBuffer returns, a Lua code or -1, while
    // resultStatus is 0 for a clean run, 1 for a chunk that did not load and 2 for one that failed
    // while running. Line and column count from 1, and 0 means that none is known.
    struct Ending {
        const char* name;
        std::string chunk;
        std::int32_t size;  // -2: the chunk's own size
        std::int32_t status;
        bool loaded;
        std::int32_t resultStatus;
        std::uint32_t line;
        std::uint32_t column;
        std::string message;
        std::string log;
    };
    // The column is where the token named by Lua stands, if it occurs once on the line: in
    // "print(x y)" the y is character 9, but "x = = 1" holds two '=' and gets 0. At <eof> it is
    // one past the last character, so "if x then" with its 9 characters gives 10. The deeply
    // nested source returns LUA_ERRRUN although it never loaded, so only loaded and the result's
    // status tell it from a runtime error.
    const std::vector<Ending> endings = {
        {"a clean run", "x = 1", -2, 0, true, 0, 0, 0, "", ""},
        {"an empty chunk", "", -2, 0, true, 0, 0, 0, "", ""},
        {"a negative size", "x = 1", -1, -1, false, 1, 0, 0, "Lua source is empty or unavailable", ""},
        {"a syntax error at a token the line holds twice", "x = = 1", -2, LUA_ERRSYNTAX, false, 1, 1, 0,
         "unexpected symbol near '='", "Lua load error: maps/a.lua:1: unexpected symbol near '='\n"},
        {"a syntax error at a token the line holds once", "x = 1\nprint(x y)", -2, LUA_ERRSYNTAX, false, 1, 2, 9,
         "')' expected near 'y'", "Lua load error: maps/a.lua:2: ')' expected near 'y'\n"},
        {"a syntax error at the end of the chunk", "x = 1\nif x then", -2, LUA_ERRSYNTAX, false, 1, 2, 10,
         "'end' expected near <eof>", "Lua load error: maps/a.lua:2: 'end' expected near <eof>\n"},
        {"a source nested too deeply to parse", "x = " + std::string(300, '{') + std::string(300, '}'), -2,
         LUA_ERRRUN, false, 1, 0, 0, "C stack overflow", "Lua load error: C stack overflow\n"},
        {"a runtime error", "local a = 1\n\nerror('boom')", -2, LUA_ERRRUN, true, 2, 3, 0, "boom",
         "Lua runtime error: maps/a.lua:3: boom\n"},
        {"an error without a position", "error('bare', 0)", -2, LUA_ERRRUN, true, 2, 0, 0, "bare",
         "Lua runtime error: bare\n"},
        {"a table as the error", "error({})", -2, LUA_ERRRUN, true, 2, 0, 0, "", "Lua runtime error: \n"},
        {"a number as the error", "error(42)", -2, LUA_ERRRUN, true, 2, 0, 0, "42", "Lua runtime error: 42\n"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // The marker is -2 because -1 is itself a tested size: it has to reach runBuffer
        // unchanged.
        const std::int32_t size = ending.size == -2 ? static_cast<std::int32_t>(ending.chunk.size()) : ending.size;
        const auto run = runNamed(ending.chunk, "@maps/a.lua", size);
        EXPECT_EQ(run.status, ending.status);
        EXPECT_EQ(run.loaded, ending.loaded);
        // An error is not an abort: the flag stays off even where the run failed.
        EXPECT_FALSE(run.aborted);
        EXPECT_EQ(run.result.status, ending.resultStatus);
        EXPECT_EQ(run.result.line, ending.line);
        EXPECT_EQ(run.result.column, ending.column);
        EXPECT_EQ(run.result.message, ending.message);
        EXPECT_EQ(run.log, ending.log);
    }

    // No source at all.
    ScriptRunResult result;
    // Both flags start as true, so the checks below pass only if runBuffer writes them even when
    // it refuses the source. The size of 5 is plausible on purpose: the null pointer alone has to
    // be enough for the refusal.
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
    // The string needs 8 MiB under a cap of 2 MiB, so this one allocation cannot succeed, while
    // the small chunk itself still loads.
    world->host().setMemoryCapForTesting(2 * 1024 * 1024);
    const auto run = runNamed("s = string.rep('x', 8 * 1024 * 1024)", "@big.lua");
    EXPECT_EQ(run.status, LUA_ERRMEM);
    // The returned status keeps Lua's own memory code, but the result files it under 2 like other
    // failures while running. The log line carries no chunk name or line.
    EXPECT_EQ(run.result.status, 2);
    EXPECT_EQ(run.log, "Lua runtime error: not enough memory\n");
}

TEST_F(RunBufferTest, TheRunningFlagHoldsThroughNestedRuns)
{
    // Filled in the order before, inside and after the nested run. The third entry matters most: a
    // nested run that simply switched the flag off at its end would make it false while the outer
    // chunk is still running.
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

// Adds commands that start a run inside a running one, set a pending error or quit, so that the
// tests can combine them from Lua. The nested status goes back to the calling chunk as a return
// value, and the nested abort flag is kept on the C++ side, where it can be read even if the outer
// chunk never continues.
class NestedRunTest : public RunBufferTest {
protected:
    void SetUp() override
    {
        RunBufferTest::SetUp();
        // nested(chunk): runs the chunk nested and answers its status.
        world->command("nested", [this](lua_State* state) {
            // The argument must be a string or a number: for other values lua_tostring gives null,
            // from which no std::string can be built. The copy also keeps the text independent of
            // the Lua stack during the nested run.
            const std::string chunk = lua_tostring(state, 1);
            ScriptRunResult result;
            bool aborted = false;
            const std::int32_t status = world->host().runBuffer(
                chunk.data(), static_cast<std::int32_t>(chunk.size()), "@inner.lua", nullptr, &result, &aborted);
            // Recorded before returning to Lua, because after a quit or a pending error the outer
            // chunk gets no further than this command.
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
    // A plain error ends only the nested run. It arrives here as an ordinary number, so the outer
    // run still counts as clean.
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
    // The text is raised twice: first as fail() returns, which ends the inner chunk before "inner
    // = 1", then as nested() returns, because the inner run did not clear it. Hence the two equal
    // log lines, and "status" is never assigned.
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
    // A quit shares status 2 with a runtime error; the aborted flag and the empty log are what set
    // it apart.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(nestedAborted, (std::vector<bool>{true}));
    EXPECT_EQ(world->globalType("inner"), "nil");
    EXPECT_EQ(world->globalType("after"), "nil");
    EXPECT_EQ(run.log, "");
}

TEST_F(RunBufferTest, PrintfLogsItsTextAsItStands)
{
    // The text is never used as a format, so "%s%n" comes out literally. A call without arguments
    // logs "null str", a number is converted, and Lua's \0 escape puts a zero byte in the string
    // that cuts "a\0b" down to "a".
    const auto run = world->run("printf('%s%n')\nprintf()\nprintf(12)\nprintf('a\\0b')");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.log, "lua_printf: %s%n\nlua_printf: null str\nlua_printf: 12\nlua_printf: a\n");
}

TEST(DescribeLuaErrorTest, TheLineAndTheColumnComeFromAMessageThatNamesTheChunk)
{
    // A position is taken only if the message starts with the chunk's name, less a leading '@',
    // then a colon, digits from 1 to 4294967295 and another colon. That prefix and the blanks
    // after it are dropped from the message; otherwise the message stays whole and line and column
    // are 0. Only status 1, a load error, can get a column.
    struct Case {
        const char* name;
        std::string message;
        const char* chunk;
        std::int32_t status;
        std::string source;
        std::uint32_t line;
        std::uint32_t column;
        std::string rest;
    };
    const std::string three = "a = 1\nb = 2\nprint(x y)\n";  // line 3: "print(x y)", ")" its 10th character
    // Columns count characters, not bytes: in the row with characters of several bytes, three
    // characters take 9 bytes, so the ")" is character 12 although it is byte 18. A CR before the
    // line end is not counted either: "if x then\r" ends at column 10, not 11.
    const Case cases[] = {
        {"a runtime error", "maps/a.lua:12: boom", "@maps/a.lua", 2, "x = 1", 12, 0, "boom"},
        {"blanks after the line", "maps/a.lua:12:   \tspaced", "@maps/a.lua", 2, "x = 1", 12, 0, "spaced"},
        {"nothing after the line", "maps/a.lua:12:", "maps/a.lua", 2, "x = 1", 12, 0, ""},
        {"the largest line", "maps/a.lua:4294967295: last", "@maps/a.lua", 2, "x = 1", 4294967295u, 0, "last"},
        {"digits past 32 bits", "maps/a.lua:4294967296: too far", "@maps/a.lua", 1, three, 0, 0,
         "maps/a.lua:4294967296: too far"},
        {"line 0", "maps/a.lua:0: zero", "@maps/a.lua", 1, three, 0, 0, "maps/a.lua:0: zero"},
        {"digits without a colon", "maps/a.lua:12 no colon", "@maps/a.lua", 1, three, 0, 0,
         "maps/a.lua:12 no colon"},
        {"no digits", "maps/a.lua:x: no digits", "@maps/a.lua", 1, three, 0, 0, "maps/a.lua:x: no digits"},
        {"a shortened chunk name", "...ong/path/a.lua:3: ')' expected near ')'", "@a/very/long/path/a.lua", 1,
         three, 0, 0, "...ong/path/a.lua:3: ')' expected near ')'"},
        {"a plain chunk name", "[string \"script\"]:3: plain name", "script", 2, "x = 1", 0, 0,
         "[string \"script\"]:3: plain name"},
        {"another chunk", "other.lua:3: another chunk", "@maps/a.lua", 2, "x = 1", 0, 0,
         "other.lua:3: another chunk"},
        // The column of a load error: the token Lua names, where it occurs once on the line.
        {"the only token on the line", "m.lua:3: ')' expected near ')'", "@m.lua", 1, three, 3, 10,
         "')' expected near ')'"},
        {"a token twice on the line", "m.lua:3: ')' expected near ')'", "@m.lua", 1, "a = 1\nb = 2\nf(g(x y))\n", 3,
         0, "')' expected near ')'"},
        {"the same line after a CR", "m.lua:3: ')' expected near ')'", "@m.lua", 1,
         "a = 1\r\nb = 2\r\nprint(x y)\r\n", 3, 10, "')' expected near ')'"},
        {"the end of the chunk", "m.lua:2: 'end' expected near <eof>", "@m.lua", 1, "x = 1\nif x then", 2, 10,
         "'end' expected near <eof>"},
        {"the end after a CR at the very end", "m.lua:1: unexpected symbol near <eof>", "@m.lua", 1, "if x then\r",
         1, 10, "unexpected symbol near <eof>"},
        {"an empty token on an empty line", "m.lua:2: unexpected symbol near ''", "@m.lua", 1, "x = 1\n\n", 2, 1,
         "unexpected symbol near ''"},
        {"characters of several bytes before the token", "m.lua:1: ')' expected near ')'", "@m.lua", 1,
         "s = \"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\" y)", 1, 12, "')' expected near ')'"},
        {"a line that is not UTF-8", "m.lua:1: ')' expected near ')'", "@m.lua", 1, "s = \"\xC3\" y)", 1, 0,
         "')' expected near ')'"},
        {"a runtime error gets no column", "m.lua:3: ')' expected near ')'", "@m.lua", 2, three, 3, 0,
         "')' expected near ')'"},
        {"a message under six characters", "m.lua:3: near", "@m.lua", 1, three, 3, 0, "near"},
        {"a line the source does not have", "m.lua:7: ')' expected near ')'", "@m.lua", 1, three, 7, 0,
         "')' expected near ')'"},
        {"no source", "m.lua:3: ')' expected near ')'", "@m.lua", 1, "", 3, 0, "')' expected near ')'"},
        {"a token not on the line", "m.lua:3: '=' expected near 'z'", "@m.lua", 1, three, 3, 0,
         "'=' expected near 'z'"},
        {"a quote left open", "m.lua:3: unfinished near 'x", "@m.lua", 1, three, 3, 0, "unfinished near 'x"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptRunResult result;
        // A stale value: rows that expect column 0 pass only if the function resets it.
        result.column = 9;
        describeLuaError(result, row.status, row.message, row.chunk, row.source);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.line, row.line);
        EXPECT_EQ(result.column, row.column);
        EXPECT_EQ(result.message, row.rest);
    }
}

TEST(Utf8ColumnTest, CountsCharactersBeforeTheOffsetOfAWellFormedLine)
{
    // The offset counts bytes from 0 and the column counts characters from 1, so the column is one
    // more than the number of characters before the offset. A column of 0 means the offset has
    // none.
    struct Case {
        const char* name;
        std::string line;
        std::size_t offset;
        std::uint32_t column;
    };
    // The whole line has to be well formed, not just the part before the offset: "ab\x80" gives 0
    // at offset 1 although only its last byte is bad. An offset equal to the length is allowed, so
    // "abc" at 3 gives 4, but 4 is past the line. An offset inside a character gives 0 as well.
    const Case cases[] = {
        {"the first byte", "abc", 0, 1},
        {"plain bytes", "abc", 2, 3},
        {"one past the end", "abc", 3, 4},
        {"past the line", "abc", 4, 0},
        {"an empty line", "", 0, 1},
        {"after a character of two bytes", "\xC3\xA9x", 2, 2},
        {"after a character of three bytes", "\xE4\xB8\xADx", 3, 2},
        {"after a character of four bytes", "\xF0\x9F\x98\x80x", 4, 2},
        {"on a continuation byte", "\xE4\xB8\xADx", 1, 0},
        {"an overlong form", "\xC0\xAFx", 2, 0},
        {"an overlong form of three bytes", "\xE0\x80\xAFx", 3, 0},
        {"a surrogate", "\xED\xA0\x80x", 3, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80x", 4, 0},
        {"a truncated character", "x\xE4\xB8", 0, 0},
        {"a stray continuation byte after the offset", "ab\x80", 1, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(utf8ColumnAt(row.line, row.offset), row.column);
    }
}

}  // namespace
