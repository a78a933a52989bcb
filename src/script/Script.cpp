#include "script/Script.h"

#include "script/ScriptHook.h"
#include "platform/log/Log.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

namespace {

// The libraries of the sandbox: _G 1, coroutine 4, math 32, os 64, string
// 128, table 256 and utf8 512; package 2, debug 8 and io 16 stay closed.
constexpr int kSandboxLibraries = 997;

// The clock functions of `os` that scripts keep.
constexpr const char* kKeptOsFunctions[] = {"clock", "date", "difftime", "time"};

int reportPanic(lua_State* state)
{
    const char* text = lua_tostring(state, -1);
    logMessage("Lua panic: %s\n", text ? text : "(error object is not a string)");
    return 0;
}

// Copies the field `name` of the table at `from` into the table on top of
// the stack when it is a function.
void copyFunctionField(lua_State* state, int from, const char* name)
{
    lua_getfield(state, from, name);  // ... new field
    if (lua_type(state, -1) == LUA_TFUNCTION)
        lua_setfield(state, -2, name);  // ... new
    else
        lua_pop(state, 1);  // ... new
}

// Replaces the global `os` (and its entry in the loaded-modules table) by a
// table of its clock functions only: the rest runs programs, removes files
// and reads the environment.
void reduceOsLibrary(lua_State* state)
{
    const int top = lua_gettop(state);
    if (lua_getglobal(state, "os") == LUA_TTABLE) {  // old
        const int old = lua_gettop(state);
        lua_createtable(state, 0, 4);  // old new
        for (const char* name : kKeptOsFunctions)
            copyFunctionField(state, old, name);
        lua_pushvalue(state, -1);  // old new new
        lua_setglobal(state, "os");  // old new
        luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);  // old new loaded
        lua_pushvalue(state, -2);  // old new loaded new
        lua_setfield(state, -2, "os");  // old new loaded
    }
    lua_settop(state, top);
}

// Opens the sandbox set; runs protected, so that running out of memory
// here is an error status, not a panic.
int openSandboxLibraries(lua_State* state)
{
    luaL_openselectedlibs(state, kSandboxLibraries, 0);
    // No code from files or strings, and no control over the collector.
    for (const char* name : {"collectgarbage", "dofile", "load", "loadfile"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
    reduceOsLibrary(state);
    return 0;
}

}  // namespace

Script::Script() : Script(ScriptLibraryProfile::Standard, nullptr) {}

Script::Script(ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* writer) : traceWriter_(writer)
{
    openState(profile);
    registerCommands();
}

Script::Script(const std::string& path, ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* writer)
    : chunkName_(path), traceWriter_(writer)
{
    openState(profile);
    registerCommands();
    runFile(path);
}

Script::~Script()
{
    if (state_)
        lua_close(state_);
    state_ = nullptr;
}

Script* Script::fromState(lua_State* state)
{
    return state ? *static_cast<Script**>(lua_getextraspace(state)) : nullptr;
}

void Script::openState(ScriptLibraryProfile /*profile*/)
{
    // Every profile is the sandbox: pack scripts may come from anywhere.
    lua_State* state = lua_newstate(&scriptAllocate, &memory_, luaL_makeseed(nullptr));
    if (!state) {
        logMessage("Lua: cannot create the script state\n");
        return;
    }
    *static_cast<Script**>(lua_getextraspace(state)) = this;
    lua_atpanic(state, &reportPanic);
    lua_pushcfunction(state, &openSandboxLibraries);
    if (lua_pcall(state, 0, 0, 0) != LUA_OK) {
        const char* text = lua_tostring(state, -1);
        logMessage("Lua: cannot open the script libraries: %s\n", text ? text : "");
        lua_close(state);
        return;
    }
    state_ = state;
    restoreHook();
}

void Script::restoreHook()
{
    if (!state_)
        return;
    // Line events only for an editor run, which traces every source line.
    const int mask = traceWriter_ ? (LUA_MASKCOUNT | LUA_MASKLINE) : LUA_MASKCOUNT;
    lua_sethook(state_, &scriptCountHook, mask, kHookCount);
}

std::uint64_t Script::currentExecutionId() const
{
    return executionStack_.empty() ? 0 : executionStack_.back();
}

void Script::setPendingError(const std::string& text)
{
    if (running_ && pendingError_.empty())
        pendingError_ = text;
}
