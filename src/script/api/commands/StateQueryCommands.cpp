#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/queries/StateQueries.h"
#include "world/LiveWorld.h"

#include <lua.h>

namespace {

// GetNpcState(name, key, variable): fewer than three arguments ask nothing.
int storeNpcState(lua_State* state, LiveWorld& world)
{
    StateQueries::getNpcState(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    return 0;
}

// AddNpcProperty(name, key, delta): fewer than three arguments add nothing.
int addNpcProperty(lua_State* state, LiveWorld& world)
{
    StateQueries::addNpcProperty(world, luaStringArg(state, 1), luaStringArg(state, 2), luaIntArg(state, 3));
    return 0;
}

// GetMapState(x, y, key, variable): fewer than four arguments ask nothing.
int storeMapState(lua_State* state, LiveWorld& world)
{
    StateQueries::getMapState(world, luaIntArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3),
                              luaStringArg(state, 4));
    return 0;
}

// GetObjState(name, key, variable): fewer than three arguments ask nothing.
int storeObjState(lua_State* state, LiveWorld& world)
{
    StateQueries::getObjState(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    return 0;
}

// GetEffectState(filter, key, variable): fewer than three arguments ask nothing.
int storeEffectState(lua_State* state, LiveWorld& world)
{
    StateQueries::getEffectState(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    return 0;
}

// GetMagicState(file, key, variable[, level]): without a level, level 0.
int storeMagicState(lua_State* state, LiveWorld& world)
{
    StateQueries::getMagicState(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3),
                      luaIntArg(state, 4));
    return 0;
}

// GetPlayerState(key, variable): fewer than two arguments ask nothing.
int storePlayerState(lua_State* state, LiveWorld& world)
{
    StateQueries::getPlayerState(world, luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

// GetPlayerStat(key): the answer; without a key 0, and no variable written.
int returnPlayerStat(lua_State* state, LiveWorld& world)
{
    lua_pushinteger(state, StateQueries::getPlayerStat(world, luaStringArg(state, 1)));
    return 1;
}

}  // namespace

// State queries.
// Names on one line are aliases of one command.
std::span<const CommandEntry> stateQueryCommands()
{
    static constexpr CommandEntry table[] = {
        {"GetObjState", scriptCommand<&storeObjState, 3>},
        {"GetNpcState", scriptCommand<&storeNpcState, 3>},
        {"AddNpcProperty", scriptCommand<&addNpcProperty, 3>},
        {"GetMagicState", scriptCommand<&storeMagicState, 3>},
        {"GetEffectState", scriptCommand<&storeEffectState, 3>},
        {"GetMapState", scriptCommand<&storeMapState, 4>},
        {"GetPlayerStat", scriptCommand<&returnPlayerStat, 1, CommandDefault::Integer>},
        {"GetPlayerState", scriptCommand<&storePlayerState, 2>},
    };
    return table;
}
