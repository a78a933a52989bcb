#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/waiting/WaitingOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <string>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace WaitingCommandHandlers {

bool given(lua_State* state, int count)
{
    return lua_gettop(state) >= count;
}

// RunParallelScript(name, delay): the delay is 0 when only the name is given.
int runParallelScript(lua_State* state, LiveWorld& world)
{
    const std::int32_t delay = given(state, 2) ? luaIntArg(state, 2) : 0;
    WaitingOperations::runParallelScript(world, luaStringArg(state, 1), delay);
    return 0;
}

// Sleep(ms): returns once the time has passed; no argument waits not at all.
int sleep(lua_State* state, LiveWorld& world)
{
    WaitingOperations::sleep(world, luaIntArg(state, 1));
    return 0;
}

// RandRun(variable, first, second): the caller fails only when the chosen
// run failed and a load inside it left its error text, as for RunScript.
int randRun(lua_State* state, LiveWorld& world)
{
    const std::int32_t status =
        WaitingOperations::randRun(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    if (status == 0 || world.lastLoadError().empty())
        return 0;
    const std::string message = "randrun failed: " + world.lastLoadError();
    lua_pushlstring(state, message.data(), message.size());
    return lua_error(state);
}

int setNpcClickScript(lua_State* state, LiveWorld& world)
{
    WaitingOperations::setNpcClickScript(world, luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

// SetTimeScript(second, name).
int setTimerScript(lua_State* state, LiveWorld& world)
{
    WaitingOperations::setTimerScript(world, luaIntArg(state, 1), luaStringArg(state, 2));
    return 0;
}

}  // namespace WaitingCommandHandlers

// Waiting, parallel and timer scripts.
// Names on one line are aliases of one command.
std::span<const CommandEntry> waitingCommands()
{
    using namespace WaitingCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"RunParallelScript", scriptCommand<&runParallelScript, 1>},
        {"Sleep", scriptCommand<&WaitingCommandHandlers::sleep, 1>},
        {"RandRun", scriptCommand<&randRun, 3>},
        {"SetNpcClickScript", scriptCommand<&setNpcClickScript, 2>},
        {"SetTimeScript", scriptCommand<&setTimerScript, 2>}, {"SetTimerScript", scriptCommand<&setTimerScript, 2>},
    };
    return table;
}
