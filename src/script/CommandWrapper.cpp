#include "engine/Engine.h"
#include "script/Script.h"
#include "script/ScriptHook.h"

#include <lua.h>

namespace {

[[noreturn]] void raisePendingError(lua_State* state, const Script& host)
{
    lua_pushlstring(state, host.pendingError().data(), host.pendingError().size());
    lua_error(state);
    __builtin_unreachable();
}

// The body of every command closure. Upvalue 1 is the handler, upvalue 2
// the command's global name. A pending error is raised before the handler
// (which then never runs) and again after it, so every later command of the
// run raises it too, even after a pcall caught it; a quit request that
// arrived while the handler waited ends the script after it.
int commandWrapper(lua_State* state)
{
    Script* host = Script::fromState(state);
    if (host && !host->pendingError().empty())
        raisePendingError(state, *host);
    if (host) {
        std::size_t length = 0;
        if (const char* name = lua_type(state, lua_upvalueindex(2)) == LUA_TSTRING
                                   ? lua_tolstring(state, lua_upvalueindex(2), &length)
                                   : nullptr)
            host->traceApiCall(name, length);
    }
    const int arguments = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(1));  // arguments... handler
    lua_insert(state, 1);  // handler arguments...
    // The handler's own Lua errors pass through unchanged.
    lua_callk(state, arguments, LUA_MULTRET, 0, nullptr);  // results...
    const int results = lua_gettop(state);
    if (Engine::getInstance().isQuitRequested())
        raiseScriptAbort(state);
    if (host && !host->pendingError().empty())
        raisePendingError(state, *host);
    return results;
}

}  // namespace

void Script::registerCommand(const std::string& name, ScriptHandler handler)
{
    if (!state_)
        return;
    lua_pushcfunction(state_, handler);  // handler
    lua_pushlstring(state_, name.data(), name.size());  // handler name
    lua_pushcclosure(state_, &commandWrapper, 2);  // closure
    lua_setglobal(state_, name.c_str());
}
