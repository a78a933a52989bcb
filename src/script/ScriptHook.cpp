#include "script/ScriptHook.h"

#include "engine/Engine.h"
#include "script/Script.h"

#include <lauxlib.h>
#include <lua.h>

const char scriptAbortSentinel = 0;

namespace {

// From now on the hook of this thread fires before every instruction.
void fireOnEveryInstruction(lua_State* state)
{
    lua_sethook(state, &scriptCountHook, lua_gethookmask(state), 1);
}

[[noreturn]] void raiseBudgetSpent(lua_State* state)
{
    fireOnEveryInstruction(state);
    // Level 0 inside a hook is the running Lua function: the message names
    // the line of the loop.
    luaL_where(state, 0);
    lua_pushliteral(state, "script ran too long without a frame");
    lua_concat(state, 2);
    lua_error(state);
    __builtin_unreachable();
}

}  // namespace

void raiseScriptAbort(lua_State* state)
{
    fireOnEveryInstruction(state);
    lua_pushlightuserdata(state, const_cast<char*>(&scriptAbortSentinel));
    lua_error(state);
    __builtin_unreachable();
}

bool isScriptAbort(lua_State* state, int index)
{
    return lua_type(state, index) == LUA_TLIGHTUSERDATA && lua_touserdata(state, index) == &scriptAbortSentinel
           && Engine::getInstance().isQuitRequested();
}

void scriptCountHook(lua_State* state, lua_Debug* event)
{
    if (Engine::getInstance().isQuitRequested())
        raiseScriptAbort(state);
    Script* host = Script::fromState(state);
    if (event->event == LUA_HOOKCOUNT && host
        && host->spendInstructions(static_cast<std::uint64_t>(lua_gethookcount(state))))
        raiseBudgetSpent(state);
    // Nothing to raise (any more): back to the normal pace.
    if (lua_gethookcount(state) != Script::kHookCount)
        lua_sethook(state, &scriptCountHook, lua_gethookmask(state), Script::kHookCount);
    if (event->event == LUA_HOOKLINE && event->currentline > 0 && host)
        host->traceSourceLine(static_cast<std::uint32_t>(event->currentline));
}

bool Script::spendInstructions(std::uint64_t instructions)
{
    const std::uint64_t frame = Engine::getInstance().frameSerial();
    if (frame != budgetFrame_) {
        budgetFrame_ = frame;
        instructionsThisFrame_ = 0;
    }
    instructionsThisFrame_ += instructions;
    return instructionsThisFrame_ > instructionBudget_;
}
