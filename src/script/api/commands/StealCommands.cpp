#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/steal/StealOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <string>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace StealCommandHandlers {

// ShowStealWin(name, success, failure). With fewer than three arguments
// only the name counts: a lone second argument is no success script.
int showStealWin(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    if (count < 3) {
        StealOperations::showStealWindow(world, luaStringArg(state, 1), "", "");
        return 0;
    }
    StealOperations::showStealWindow(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    return 0;
}

}  // namespace StealCommandHandlers

// The steal window.
// Names on one line are aliases of one command.
std::span<const CommandEntry> stealCommands()
{
    using namespace StealCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"ShowStealWin", scriptCommand<&showStealWin, 1>},
    };
    return table;
}
