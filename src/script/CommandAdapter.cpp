#include "script/CommandAdapter.h"

#include "world/LiveWorld.h"

#include <lua.h>

#include <exception>
#include <string>

namespace {

// The global name of the running command: upvalue 2 of the command
// closure, which called the handler (level 1 seen from the handler).
std::string runningCommandName(lua_State* state)
{
    lua_Debug caller;
    if (!lua_getstack(state, 1, &caller) || !lua_getinfo(state, "f", &caller))
        return "?";
    std::string name = "?";
    if (lua_getupvalue(state, -1, 2) && lua_type(state, -1) == LUA_TSTRING)
        name = lua_tostring(state, -1);
    return name;
}

}  // namespace

int runGuardedCommand(lua_State* state, int (*call)(lua_State*, void*), void* context)
{
    std::string failure;
    try {
        return call(state, context);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // Raised here, after the handler's frames and the exception are gone.
    const std::string text = runningCommandName(state) + ": " + failure;
    lua_pushlstring(state, text.data(), text.size());
    return lua_error(state);
}

int pushCommandDefault(lua_State* state, CommandDefault answer)
{
    switch (answer) {
    case CommandDefault::None:
        return 0;
    case CommandDefault::Integer:
        lua_pushinteger(state, 0);
        return 1;
    case CommandDefault::Number:
        lua_pushnumber(state, 0.0);
        return 1;
    case CommandDefault::String:
        lua_pushliteral(state, "");
        return 1;
    case CommandDefault::TwoIntegers:
        lua_pushinteger(state, 0);
        lua_pushinteger(state, 0);
        return 2;
    }
    return 0;
}

LiveWorld* commandWorld()
{
    return LiveWorld::current();
}

bool hasCommandArguments(lua_State* state, int count)
{
    return lua_gettop(state) >= count;
}
