// The closure around every command and the adapter around every handler:
// results, quits during a command, Lua errors passing unchanged, C++
// exceptions becoming script errors, the scope guard, and how handlers read
// their arguments.
#include "ScriptWorld.h"

#include "platform/tasks/ContinueCallback.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/ScopeGuard.h"
#include "world/state/TalkTextList.h"

#include <gtest/gtest.h>
#include <lauxlib.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Registers small handlers as commands, runs Lua chunks that call them, and reads the outcome from
// the globals, the status and the log. Handlers enter through world->command, straight through the
// host, or wrapped by worldCommand, which supplies the LiveWorld argument. The flag below is
// shared by the two handlers that leave by an error: their scope guards set it, so a test can tell
// that the handler's objects were destroyed.
bool guardRan = false;

// Leaves by a C++ exception, its guard restoring on the way.
int throwingHandler(lua_State*, LiveWorld&)
{
    ScopeGuard restore([] { guardRan = true; });
    throw std::runtime_error("the save folder is gone");
}

// Raises a Lua error of its own through the adapter.
int luaErrorHandler(lua_State* state, LiveWorld&)
{
    // Runs only because lua_error unwinds as a C++ exception here; a longjmp would skip the
    // destructor.
    ScopeGuard restore([] { guardRan = true; });
    // The error value is a table, so an adapter that turned errors into text would lose the code
    // 7.
    lua_createtable(state, 0, 1);
    lua_pushinteger(state, 7);
    lua_setfield(state, -2, "code");
    return lua_error(state);
}

class CommandWrapperTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        ScriptWorldTest::SetUp();
        // The flag outlives a test, so a value left by an earlier one would hide a guard that did
        // not run.
        guardRan = false;
    }
};

TEST_F(CommandWrapperTest, EveryValueTheHandlerPushesReachesTheScript)
{
    // The returned count tells Lua how many values on top of the stack are results. Three values
    // for four names leave `d` nil.
    world->command("three", [](lua_State* state) {
        lua_pushinteger(state, 1);
        lua_pushliteral(state, "two");
        lua_pushnumber(state, 3.5);
        return 3;
    });
    // The arguments are still on the stack, so returning their count hands them all back.
    world->command("echo", [](lua_State* state) { return lua_gettop(state); });
    ASSERT_EQ(world->run("a, b, c, d = three()\nn = #{echo(1, nil, 3)}\nx, y = echo('p', 'q')").status, 0);
    EXPECT_EQ(world->globalInteger("a"), 1);
    EXPECT_EQ(world->globalString("b"), "two");
    EXPECT_EQ(world->globalNumber("c"), 3.5);
    EXPECT_EQ(world->globalType("d"), "nil");
    EXPECT_EQ(world->globalString("x"), "p");
    EXPECT_EQ(world->globalString("y"), "q");
}

TEST_F(CommandWrapperTest, AQuitDuringACommandAbortsTheScriptAfterIt)
{
    int calls = 0;
    world->command("quitnow", [&](lua_State*) {
        ++calls;
        // Returns to the handler, which finishes normally; the abort comes after it.
        TestSupport::ScriptWorld::quitNow();
        return 0;
    });
    // A pcall would catch an ordinary error and let `after = 1` run. The abort has to get past it,
    // and the empty log shows that it is not reported as an error.
    const auto run = world->run("ok = pcall(quitnow)\nafter = 1");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(run.aborted);
    EXPECT_EQ(run.log, "");
    EXPECT_EQ(world->globalType("after"), "nil") << "a pcall does not hold the abort";
}

TEST_F(CommandWrapperTest, AHandlersLuaErrorPassesUnchanged)
{
    // Uses lua_error, which adds no position to the text, so the script must see exactly these
    // words.
    world->host().registerCommand("raw", [](lua_State* state) {
        lua_pushliteral(state, "exactly this");
        return lua_error(state);
    });
    world->host().registerCommand("adapted", &worldCommand<&luaErrorHandler>);
    ASSERT_EQ(world->run("ok1, e1 = pcall(raw)\nok2, e2 = pcall(adapted)\ncode = e2.code").status, 0);
    EXPECT_EQ(world->globalString("e1"), "exactly this");
    EXPECT_EQ(world->globalInteger("code"), 7);
    EXPECT_TRUE(guardRan);
}

// Lua runs compiled as C++, so its error unwinds through a continue callback
// that a command asks; asked the default way, the callback's error must
// reach the script's pcall rather than read as "stop".
TEST_F(CommandWrapperTest, ALuaErrorInAContinueCallbackReachesTheScript)
{
    // Static, so that the lambda can set it without a capture; it keeps its value between runs of
    // the test and is reset below for that reason.
    static bool askReturned = false;
    askReturned = false;
    world->host().registerCommand("askscript", [](lua_State* state) {
        const std::function<bool()> raising = [state]() -> bool {
            lua_pushliteral(state, "raised while asked");
            // Does not return. The `return true` after it only satisfies the callback's type.
            lua_error(state);
            return true;
        };
        GameLoading::askToContinue(raising);
        askReturned = true;
        return 0;
    });
    ASSERT_EQ(world->run("ok, e = pcall(askscript)").status, 0);
    EXPECT_EQ(world->globalString("e"), "raised while asked");
    // The error left through askToContinue, so the line after the call was not reached.
    EXPECT_FALSE(askReturned);
}

TEST_F(CommandWrapperTest, AStdExceptionEndsTheChunkNamingTheCommand)
{
    // The exception's text reaches Lua with the command's name and a colon in front. Uncaught it
    // ends the chunk with status 2, which is LUA_ERRRUN; a pcall receives the same text as its
    // error value.
    world->host().registerCommand("savenpc", &worldCommand<&throwingHandler>);
    const auto run = world->runExpectingError("savenpc()\nafter = 1");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(guardRan) << "the handler's objects were destroyed";
    EXPECT_NE(run.log.find("Lua runtime error: savenpc: the save folder is gone\n"), std::string::npos) << run.log;
    EXPECT_EQ(world->globalType("after"), "nil");

    // Cleared so that the second run has to set it again.
    guardRan = false;
    ASSERT_EQ(world->run("ok, e = pcall(savenpc)").status, 0);
    EXPECT_EQ(world->globalString("e"), "savenpc: the save folder is gone") << "a script may catch it";
    EXPECT_TRUE(guardRan);
}

TEST(ScopeGuardTest, RunsOnceUnlessDismissedAndSwallowsWhatItsActionThrows)
{
    int runs = 0;
    {
        ScopeGuard guard([&] { ++runs; });
        // Both guards end with this block, yet the count rises by one only, because the move took
        // the action out of the first.
        ScopeGuard moved(std::move(guard));
    }
    EXPECT_EQ(runs, 1) << "a moved-from guard runs nothing";
    {
        ScopeGuard guard([&] { ++runs; });
        guard.dismiss();
    }
    EXPECT_EQ(runs, 1);
    // A destructor is noexcept by default, so an exception leaving it would end the whole program.
    EXPECT_NO_THROW({ ScopeGuard guard([] { throw std::runtime_error("restore failed"); }); });
}

// What a handler reads from each argument, one row per argument.
struct ArgumentCase {
    const char* argument;  // Lua expression
    std::int32_t integer;
    std::string text;
    bool boolean;
};

TEST_F(CommandWrapperTest, HandlersReadArgumentsLeniently)
{
    // Fractions read as 0 and are not cut to 2 or 1, while 4294967297 is 2^32 + 1 and keeps its
    // low 32 bits, 1. A number is true when its integer reading is not 0. Among the strings only
    // the words for no, in any case, are false, so 'x' and '' are true. Text stops at a zero byte.
    const std::vector<ArgumentCase> cases = {
        {"2.5", 0, "2.5", false},
        {"'7'", 7, "7", true},
        {"' 12 '", 12, " 12 ", true},
        {"'0x10'", 16, "0x10", true},
        {"4294967297", 1, "4294967297", true},
        {"12", 12, "12", true},
        {"1.5", 0, "1.5", false},
        {"nil", 0, "", true},
        {"true", 0, "", true},
        {"false", 0, "", false},
        {"{}", 0, "", true},
        {"0", 0, "0", false},
        {"'Off'", 0, "Off", false},
        {"'no'", 0, "no", false},
        {"'FALSE'", 0, "FALSE", false},
        {"'x'", 0, "x", true},
        {"''", 0, "", true},
        {"'a\\0b'", 0, "a", true},
    };
    struct Read {
        // No row expects -1, so a probe that did not run shows up.
        std::int32_t integer = -1;
        std::string text;
        bool boolean = false;
        std::string optional;
    };
    static Read read;
    world->command("probe", [](lua_State* state) {
        // The text first: reading a number as text turns it into a string.
        read.integer = luaIntArg(state, 1);
        // Read before the two texts, while a number argument still is a number.
        read.boolean = luaBoolArg(state, 1);
        read.optional = luaOptionalStringArg(state);
        read.text = luaStringArg(state, 1);
        return 0;
    });
    for (const ArgumentCase& row : cases) {
        SCOPED_TRACE(row.argument);
        read = Read{};
        ASSERT_EQ(world->run(std::string("probe(") + row.argument + ")").status, 0);
        EXPECT_EQ(read.integer, row.integer);
        EXPECT_EQ(read.text, row.text);
        EXPECT_EQ(read.optional, row.text);
        EXPECT_EQ(read.boolean, row.boolean);
    }
    read = Read{};
    // A missing argument reads like the nil row.
    ASSERT_EQ(world->run("probe()").status, 0);
    EXPECT_EQ(read.integer, 0);
    EXPECT_EQ(read.text, "");
    EXPECT_TRUE(read.boolean) << "a missing boolean is true";
}

TEST_F(CommandWrapperTest, ATalkTextArgumentNamesATextOfTheList)
{
    // Two texts share the number 12; the lookup below must give the one with 0 as its second
    // number.
    world->game().talkTextList()->loadFromBytes("[3,0]three\n[12,0]twelve\n[12,1]again\n");
    static std::vector<std::string> texts;
    texts.clear();
    world->command("text", [](lua_State* state) {
        std::string text;
        EXPECT_TRUE(luaTalkTextArg(state, text));
        texts.push_back(text);
        return 0;
    });
    // A numeric string and a float with a whole value work as numbers. Number 4 is not in the list
    // and gives an empty text, while luaTalkTextArg still returns true.
    ASSERT_EQ(world->run("text(12) text('3') text(4) text(12.0)").status, 0);
    EXPECT_EQ(texts, (std::vector<std::string>{"twelve", "three", "", "twelve"}));
}

}  // namespace
