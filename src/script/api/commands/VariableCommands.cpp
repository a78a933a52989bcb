#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <cstdint>

namespace {

// Assign(name, value): fewer than two arguments change nothing.
int assignVariable(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 2)
        api->setVar(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// GetVar(name): always one number, a float as scripts have always seen it
// (5 comes back as 5.0).
int getVariable(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    const std::int32_t value = api && lua_gettop(state) >= 1 ? api->getVar(luaStringArg(state, 1)) : 0;
    lua_pushnumber(state, static_cast<lua_Number>(value));
    return 1;
}

int addToVariable(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 2)
        api->addVar(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// Sub(name, value): the value is negated in 64 bits, so subtracting the
// most negative integer adds its magnitude.
int subtractFromVariable(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 2)
        api->addVar(luaStringArg(state, 1), -static_cast<std::int64_t>(luaIntArg(state, 2)));
    return 0;
}

int storeNewYearSeason(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->checkYear(luaStringArg(state, 1));
    return 0;
}

// GetRandNum(name, bound, bound): fewer than three arguments draw nothing.
int storeRandomNumber(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 3)
        api->setRandomVar(luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

}  // namespace

// Script variables and random numbers.
// Names on one line are aliases of one command.
std::span<const CommandEntry> variableCommands()
{
    static constexpr CommandEntry table[] = {
        {"Assign", worldCommand<&assignVariable>}, {"SetVar", worldCommand<&assignVariable>},
        {"Assing", worldCommand<&assignVariable>},
        {"GetVar", worldCommand<&getVariable, CommandDefault::Number>},
        {"Add", worldCommand<&addToVariable>},
        {"Sub", worldCommand<&subtractFromVariable>},
        {"CheckYear", worldCommand<&storeNewYearSeason>},
        {"GetRandNum", worldCommand<&storeRandomNumber>},
    };
    return table;
}
