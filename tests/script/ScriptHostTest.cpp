// The host: the libraries every profile opens, the host a world makes,
// commands of a host without a world, and running script files.
#include "SaveFolderFixture.h"

#include "game/GameManager.h"
#include "script/CommandAdapter.h"
#include "script/Script.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>

#include <memory>
#include <string>

namespace {

// Runs `chunk` in the host under its stored chunk name.
std::int32_t runIn(Script& host, const std::string& chunk)
{
    // The length is handed over explicitly, so the chunk's end does not hang on a terminating
    // zero.
    return host.runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size()));
}

// Reads a global as text through lua_tostring, which also converts numbers: after `x = 1` the
// answer is "1". Any other value, an unset global included, gives null and so the placeholder,
// which makes a comparison fail readably instead of building a string from a null pointer.
std::string stringGlobalOf(Script& host, const char* name)
{
    lua_getglobal(host.state(), name);
    const char* text = lua_tostring(host.state(), -1);
    // The text is copied before the pop, because Lua owns the bytes and may free them once the
    // value has left the stack.
    std::string value = text ? text : "(not a string)";
    lua_pop(host.state(), 1);
    return value;
}

// Follows Lua's truth rules: nil and false give false, everything else gives true, the number 0
// too. A global the chunk never set therefore reads as false and fails an EXPECT_TRUE.
bool booleanGlobalOf(Script& host, const char* name)
{
    lua_getglobal(host.state(), name);
    const bool value = lua_toboolean(host.state(), -1) != 0;
    lua_pop(host.state(), 1);
    return value;
}

// Leaves its findings in globals, which the test reads after the run. The names in `os` are sorted
// because pairs() has no fixed order. Using `global` as a variable and as a field must compile, or
// the whole chunk fails to load and no finding is set. `binary` keeps a precompiled function for
// the load attempt further down.
constexpr const char* kLibraryProbe = R"(
local closed = {}
for _, name in ipairs({"require", "io", "debug", "package", "collectgarbage", "dofile", "load", "loadfile"}) do
  if _G[name] ~= nil then closed[#closed + 1] = name end
end
openAfterAll = table.concat(closed, ",")
local names = {}
for name in pairs(os) do names[#names + 1] = name end
table.sort(names)
osNames = table.concat(names, ",")
clockWorks = type(os.clock()) == "number" and type(os.time()) == "number"
  and os.date("!%Y", 0) == "1970" and os.difftime(5, 2) == 3
librariesThere = type(coroutine.create) == "function" and math.pi > 3 and string.rep("a", 2) == "aa"
  and table.concat({1, 2}) == "12" and utf8.char(72) == "H"
global = 3
local t = {global = global}
globalAsName = t.global + 1 == 4
binary = string.dump(function() return 1 end)
)";

// Every profile value opens the sandbox: 0 (the game's), 1 (the editor
// run's) and an unknown one alike.
TEST(ScriptLibrariesTest, EveryProfileOpensTheSandbox)
{
    for (const int profile : {0, 1, 7}) {
        SCOPED_TRACE("profile " + std::to_string(profile));
        Script host(static_cast<ScriptLibraryProfile>(profile), nullptr);
        ASSERT_NE(host.state(), nullptr);
        ASSERT_EQ(runIn(host, kLibraryProbe), 0);
        // The empty string is the join of an empty list, so none of the eight names exists. Had
        // the probe not set the global, the answer would be the placeholder and not "".
        EXPECT_EQ(stringGlobalOf(host, "openAfterAll"), "");
        EXPECT_EQ(stringGlobalOf(host, "osNames"), "clock,date,difftime,time");
        EXPECT_TRUE(booleanGlobalOf(host, "clockWorks"));
        EXPECT_TRUE(booleanGlobalOf(host, "librariesThere"));
        EXPECT_TRUE(booleanGlobalOf(host, "globalAsName")) << "`global` is a plain name";

        lua_State* state = host.state();
        // Pushes the loaded-modules table, its `os` field and the global `os`, in this order. The
        // raw comparison of the two topmost values then asks whether they are the same table, not
        // just tables with equal contents.
        lua_getfield(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
        lua_getfield(state, -1, "os");
        lua_getglobal(state, "os");
        EXPECT_TRUE(lua_rawequal(state, -1, -2)) << "the loaded-modules table holds the reduced os";
        lua_settop(state, 0);

        // A precompiled chunk is refused.
        lua_getglobal(state, "binary");
        std::size_t size = 0;
        // A precompiled chunk can hold zero bytes, so its length is fetched along with the
        // pointer. The bytes are copied before the stack is cleared, since the value may be
        // collected after that.
        const char* bytes = lua_tolstring(state, -1, &size);
        ASSERT_NE(bytes, nullptr);
        const std::string binary(bytes, size);
        lua_settop(state, 0);
        ScriptRunResult result;
        // Starts as true so that the check below proves that runBuffer wrote false.
        bool loaded = true;
        testing::internal::CaptureStderr();
        const std::int32_t status = host.runBuffer(binary.data(), static_cast<std::int32_t>(binary.size()), "bin",
                                                   &loaded, &result, nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        // The return value is Lua's own syntax error code. The reason is looked for in the
        // result's message, and the load error in the captured log.
        EXPECT_EQ(status, LUA_ERRSYNTAX);
        EXPECT_FALSE(loaded);
        EXPECT_NE(result.message.find("binary chunk"), std::string::npos) << result.message;
        EXPECT_NE(log.find("Lua load error: "), std::string::npos) << log;
    }
}

// Counts the calls that get through to countingQuery. It is a file-wide variable because the
// command is a plain function passed as a template argument and cannot capture anything; each test
// that reads the count sets it to 0 first.
int standaloneQueryCalls = 0;

// Answers 42, which differs from the defaults, so a script's result alone tells whether the
// function ran or the adapter answered in its place.
int countingQuery(lua_State* state, LiveWorld&)
{
    ++standaloneQueryCalls;
    lua_pushinteger(state, 42);
    return 1;
}

// A host without a world (no GameManager): world commands do nothing and
// answer their defaults.
TEST(ScriptLibrariesTest, WorldCommandsOfAHostWithoutAWorldAnswerTheirDefaults)
{
    // Precondition of the whole test: with a world alive, the commands would find it and call the
    // function.
    ASSERT_EQ(GameManager::getInstance(), nullptr);
    // The count is shared with the test of a world's host, which may have run before.
    standaloneQueryCalls = 0;
    Script host;
    // One command for each kind of default. The first names no default and is expected to return
    // no value at all, not a nil.
    host.registerCommand("none", &worldCommand<&countingQuery>);
    host.registerCommand("integer", &worldCommand<&countingQuery, CommandDefault::Integer>);
    host.registerCommand("number", &worldCommand<&countingQuery, CommandDefault::Number>);
    host.registerCommand("text", &worldCommand<&countingQuery, CommandDefault::String>);
    host.registerCommand("pair", &worldCommand<&countingQuery, CommandDefault::TwoIntegers>);
    // (`select` is a command here, not Lua's.)
    ASSERT_EQ(runIn(host, R"(
local i, f, t = integer(), number(), text()
local first, second = pair()
answers = table.concat({#{none()}, math.type(i), i, math.type(f), "[" .. t .. "]", #{pair()}, first, second}, " ")
)"),
              0);
    // Reading the text from the left: none() gives 0 values, integer() an integer 0, number() a
    // float, text() an empty string between the brackets, and pair() 2 values, both 0. math.type
    // is needed because 0 and 0.0 compare equal in Lua.
    EXPECT_EQ(stringGlobalOf(host, "answers"), "0 integer 0 float [] 2 0 0");
    EXPECT_EQ(standaloneQueryCalls, 0);
}

TEST(ScriptLibrariesTest, TheWorldMakesItsHostWithItsProfileAndWriter)
{
    // The world gets the sandbox profile, no trace writer and an empty set of child factories.
    auto world = std::make_shared<GameManager>(ScriptLibraryProfile::Sandbox, nullptr, GameManager::ChildFactories{});
    Script* host = world->script();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->isRunning());
    EXPECT_EQ(host->chunkName(), "script");
    EXPECT_EQ(host->currentExecutionId(), 0u);
    standaloneQueryCalls = 0;
    // The same function and default as in the test without a world. Here a world exists, so the
    // function itself answers: 42 instead of 0, and one counted call.
    host->registerCommand("query", &worldCommand<&countingQuery, CommandDefault::Integer>);
    ASSERT_EQ(runIn(*host, "answer = query() kind = type(talk)"), 0);
    EXPECT_EQ(stringGlobalOf(*host, "answer"), "42");
    EXPECT_EQ(stringGlobalOf(*host, "kind"), "function") << "the commands are registered";
    EXPECT_EQ(standaloneQueryCalls, 1);
}

class ScriptFileTest : public TestSupport::SaveFolderFixture {};

TEST_F(ScriptFileTest, AFileRunsUnderItsPathAsTheChunkName)
{
    // The counter goes up before the error is raised, so `started` tells how many times the file
    // ran although each run ends in an error.
    writePack("script/common/start.lua", "started = (started or 0) + 1\nerror('stop')");
    std::string log = capturedLog([&] {
        Script host("script/common/start.lua");
        EXPECT_EQ(host.chunkName(), "script/common/start.lua");
        EXPECT_EQ(stringGlobalOf(host, "started"), "1") << "run by the constructor";
        // The backslashes and the leading separator lead to the same file, so the counter goes
        // from 1 to 2.
        EXPECT_EQ(host.runFile("\\script\\common\\start.lua"), LUA_ERRRUN) << "one leading separator is dropped";
        EXPECT_EQ(stringGlobalOf(host, "started"), "2");
    });
    // The error is raised on the file's second line, hence the 2 after the chunk name.
    EXPECT_NE(log.find("Lua runtime error: [string \"script/common/start.lua\"]:2: stop\n"), std::string::npos)
        << log;
}

TEST_F(ScriptFileTest, AMissingEmptyOrOversizedFileRunsNothing)
{
    writePack("script/empty.lua", "");
    // One byte more than the limit, which is enough to be refused.
    writePack("script/large.lua", std::string(Script::kMaxFileBytes + 1, ' '));
    // The limit less 7 spaces plus the 6 bytes of the assignment make a file one byte under the
    // limit. The assignment stands at the very end, so `x` is set only if the file was read to its
    // end.
    writePack("script/limit.lua", std::string(Script::kMaxFileBytes - 7, ' ') + "x = 1\n");
    Script host;
    const std::string log = capturedLog([&] {
        EXPECT_EQ(host.runFile("script/missing.lua"), -1);
        EXPECT_EQ(host.runFile("script/empty.lua"), -1);
        EXPECT_EQ(host.runFile("script/large.lua"), -1);
    });
    // The host still has its initial chunk name after three refused files.
    EXPECT_EQ(host.chunkName(), "script") << "only a file that runs names the chunk";
    EXPECT_NE(log.find("Can not open file(rb) "), std::string::npos) << log;
    // Load errors and runtime errors are both logged with this prefix, so its absence shows that
    // none of the three files got as far as Lua.
    EXPECT_EQ(log.find("Lua "), std::string::npos) << log;
    EXPECT_EQ(host.runFile("script/limit.lua"), 0);
    EXPECT_EQ(stringGlobalOf(host, "x"), "1");
}

}  // namespace
