#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/npc/NpcOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace NpcActionProfileHandlers {

// (name, action[, x, y]): the tile only with both coordinates, else 0, 0.
int setNpcAction(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    const bool withTile = count >= 4;
    NpcOperations::setNPCAction(world, luaStringArg(state, 1), luaIntArg(state, 2), withTile ? luaIntArg(state, 3) : 0,
                     withTile ? luaIntArg(state, 4) : 0);
    return 0;
}

// (name, type) or (type) for the script target.
int setNpcActionType(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    if (count >= 2)
        NpcOperations::setNpcActionType(world, luaStringArg(state, 1), luaIntArg(state, 2));
    else
        NpcOperations::setNpcActionType(world, "", luaIntArg(state, 1));
    return 0;
}

}  // namespace NpcActionProfileHandlers

// Characters acting by action profile.
// Names on one line are aliases of one command.
std::span<const CommandEntry> npcActionProfileCommands()
{
    using namespace NpcActionProfileHandlers;
    static constexpr CommandEntry table[] = {
        {"SetNpcAction", scriptCommand<&setNpcAction, 2>}, {"NpcAction", scriptCommand<&setNpcAction, 2>},
        {"SetNpcActionType", scriptCommand<&setNpcActionType, 1>},
    };
    return table;
}
