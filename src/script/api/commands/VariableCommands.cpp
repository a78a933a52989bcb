#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptVariables.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <cstdint>

namespace {

// Assign(name, value): fewer than two arguments change nothing.
int assignVariable(lua_State* state, LiveWorld& world)
{
    ScriptVariables::setVar(world, luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// GetVar(name): always one number, a float as scripts have always seen it
// (5 comes back as 5.0).
int getVariable(lua_State* state, LiveWorld& world)
{
    lua_pushnumber(state, static_cast<lua_Number>(ScriptVariables::getVar(world, luaStringArg(state, 1))));
    return 1;
}

int addToVariable(lua_State* state, LiveWorld& world)
{
    ScriptVariables::addVar(world, luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// Sub(name, value): the value is negated in 64 bits, so subtracting the
// most negative integer adds its magnitude.
int subtractFromVariable(lua_State* state, LiveWorld& world)
{
    ScriptVariables::addVar(world, luaStringArg(state, 1), -static_cast<std::int64_t>(luaIntArg(state, 2)));
    return 0;
}

int storeNewYearSeason(lua_State* state, LiveWorld& world)
{
    ScriptVariables::checkYear(world, luaStringArg(state, 1));
    return 0;
}

// GetRandNum(name, bound, bound): fewer than three arguments draw nothing.
int storeRandomNumber(lua_State* state, LiveWorld& world)
{
    ScriptVariables::setRandomVar(world, luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

}  // namespace

// Script variables and random numbers.
// Names on one line are aliases of one command.
std::span<const CommandEntry> variableCommands()
{
    static constexpr CommandEntry table[] = {
        {"Assign", scriptCommand<&assignVariable, 2>}, {"SetVar", scriptCommand<&assignVariable, 2>},
        {"Assing", scriptCommand<&assignVariable, 2>},
        {"GetVar", scriptCommand<&getVariable, 1, CommandDefault::Number>},
        {"Add", scriptCommand<&addToVariable, 2>},
        {"Sub", scriptCommand<&subtractFromVariable, 2>},
        {"CheckYear", scriptCommand<&storeNewYearSeason, 1>},
        {"GetRandNum", scriptCommand<&storeRandomNumber, 3>},
    };
    return table;
}
