// The index of the command names: every registered name is the global of
// its lower-case form, aliases share a handler, and names with capitals are
// not globals.
#include "script/Script.h"
#include "script/api/CommandTable.h"

#include "platform/text/StringUtils.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Compares the registered command names with the globals that a Script host really holds. The
// helpers look up one global by name and leave the Lua stack as they found it, since a test makes
// many lookups on the same host. The first test walks the whole name list, and the second runs two
// chunks to see what a script gets when it calls a command.
class CommandIndexTest : public testing::Test {
protected:
    // The global `name` of the host: its type name, and the handler of a
    // command closure (upvalue 1) or null.
    std::string typeOf(const std::string& name)
    {
        // An unknown name pushes nil and raises no error, so the answer is then "nil".
        lua_getglobal(host.state(), name.c_str());
        const std::string type = lua_typename(host.state(), lua_type(host.state(), -1));
        lua_pop(host.state(), 1);
        return type;
    }
    lua_CFunction handlerOf(const std::string& name)
    {
        lua_getglobal(host.state(), name.c_str());
        lua_CFunction handler = nullptr;
        // Pushes a value only when the upvalue exists, so its pop belongs inside the branch; the
        // global itself is popped in either case.
        if (lua_getupvalue(host.state(), -1, 1)) {
            handler = lua_tocfunction(host.state(), -1);
            lua_pop(host.state(), 1);
        }
        lua_pop(host.state(), 1);
        return handler;
    }

    Script host;
};

TEST_F(CommandIndexTest, EveryNameIsTheGlobalOfItsLowerCaseForm)
{
    const std::vector<std::string> names = registeredCommandNames();
    // 351 names give 350 globals, because InteractNearestNpc and InteractNearestNPC share one
    // lower-case form. A new command raises both counts, an alias that differs only in case just
    // this one.
    EXPECT_EQ(names.size(), 351u);
    std::set<std::string> globals;
    for (const std::string& name : names) {
        const std::string global = toLowerCopy(name);
        globals.insert(global);
        EXPECT_EQ(typeOf(global), "function") << name;
        // A name already in lower case is its own global, so the nil check would be wrong for it.
        if (global != name) {
            EXPECT_EQ(typeOf(name), "nil") << name << " with capitals is not a global";
        }
    }
    EXPECT_EQ(globals.size(), 350u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "InteractNearestNpc"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "InteractNearestNPC"), 1);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 351u) << "no name twice";
}

TEST_F(CommandIndexTest, CommandsReplaceStandardGlobalsAndCapitalsFindNothing)
{
    // `select` is the choice command, not Lua's.
    const std::string chunk = "n = #{select('#', 1, 2)}";
    // Lua's own select('#', 1, 2) returns 2, which would make a table of length 1. The length 0
    // shows that the command ran and returned nothing.
    ASSERT_EQ(host.runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size())), 0);
    lua_getglobal(host.state(), "n");
    EXPECT_EQ(lua_tointeger(host.state(), -1), 0);
    lua_pop(host.state(), 1);

    const std::string capitals = "Talk(1, 2)";
    ScriptRunResult result;
    testing::internal::CaptureStderr();
    const std::int32_t status = host.runBuffer(capitals.data(), static_cast<std::int32_t>(capitals.size()),
                                               host.chunkName(), nullptr, &result, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, LUA_ERRRUN);
    EXPECT_NE(result.message.find("attempt to call a nil value (global 'Talk')"), std::string::npos)
        << result.message;
    // The error goes two ways: into the result for the caller and, with this prefix, to stderr.
    EXPECT_NE(log.find("Lua runtime error: "), std::string::npos);
}

}  // namespace
