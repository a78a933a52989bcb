#include "script/api/CommandTable.h"

#include "loading/WorldLoading.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/npc/NpcOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <string>
#include <vector>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace NpcLifecycleHandlers {

// LoadNpc(file): the live list becomes the file's characters; an empty name
// keeps only the partners. A failed load is the world commit's to report.
int loadNpcList(lua_State* state, LiveWorld& world)
{
    world.worldLoading().loadNPC(luaStringArg(state, 1));
    return 0;
}

// LoadOneNpc(file, ...): every argument, in order.
int loadOneNpcList(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i)
        names.push_back(luaStringArg(state, i));
    world.worldLoading().loadOneNpc(names);
    return 0;
}

// MergeNpc(file): the file's characters join the live list.
int mergeNpcList(lua_State* state, LiveWorld& world)
{
    world.worldLoading().mergeNpc(luaStringArg(state, 1));
    return 0;
}

// AddNpc(file, x, y[, direction]): three arguments face direction 0; a
// negative value takes the player's.
int addNpcFromFile(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    const std::int32_t direction = count >= 4 ? luaIntArg(state, 4) : 0;
    NpcOperations::addNpc(world, luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3), direction);
    return 0;
}

int deleteNpcsByName(lua_State* state, LiveWorld& world)
{
    NpcOperations::deleteNpc(world, luaStringArg(state, 1));
    return 0;
}

// SaveNpc([file]): without one, the list the characters came from.
int saveNpcList(lua_State* state, LiveWorld& world)
{
    NpcOperations::saveNpc(world, luaOptionalStringArg(state));
    return 0;
}

// ShowNpc(name, visible): 0 hides.
int showNpcByName(lua_State* state, LiveWorld& world)
{
    NpcOperations::showNpc(world, luaStringArg(state, 1), luaIntArg(state, 2) != 0);
    return 0;
}

}  // namespace NpcLifecycleHandlers

// Characters entering and leaving the map.
// Names on one line are aliases of one command.
std::span<const CommandEntry> npcLifecycleCommands()
{
    using namespace NpcLifecycleHandlers;
    static constexpr CommandEntry table[] = {
        {"LoadNpc", scriptCommand<&loadNpcList, 1>}, {"LoadMapNpc", scriptCommand<&loadNpcList, 1>},
        {"LoadOneNpc", scriptCommand<&loadOneNpcList, 1>},
        {"SaveNpc", scriptCommand<&saveNpcList, 0>},
        {"AddNpc", scriptCommand<&addNpcFromFile, 3>},
        {"DelNpc", scriptCommand<&deleteNpcsByName, 1>}, {"DeleteNpc", scriptCommand<&deleteNpcsByName, 1>},
        {"ShowNpc", scriptCommand<&showNpcByName, 2>},
        {"MergeNpc", scriptCommand<&mergeNpcList, 1>},
    };
    return table;
}
