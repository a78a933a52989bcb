#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <string>
#include <vector>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace NpcLifecycleHandlers {

// LoadNpc(file): the live list becomes the file's characters; an empty name
// keeps only the partners. A failed load is the world commit's to report.
int loadNpcList(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->loadNPC(luaStringArg(state, 1));
    return 0;
}

// LoadOneNpc(file, ...): every argument, in order.
int loadOneNpcList(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    const int count = lua_gettop(state);
    if (!api || count < 1)
        return 0;
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i)
        names.push_back(luaStringArg(state, i));
    api->loadOneNpc(names);
    return 0;
}

// MergeNpc(file): the file's characters join the live list.
int mergeNpcList(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->mergeNpc(luaStringArg(state, 1));
    return 0;
}

// AddNpc(file, x, y[, direction]): three arguments face direction 0; a
// negative value takes the player's.
int addNpcFromFile(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    const int count = lua_gettop(state);
    if (!api || count < 3)
        return 0;
    const std::int32_t direction = count >= 4 ? luaIntArg(state, 4) : 0;
    api->addNpc(luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3), direction);
    return 0;
}

int deleteNpcsByName(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->deleteNpc(luaStringArg(state, 1));
    return 0;
}

// SaveNpc([file]): without one, the list the characters came from.
int saveNpcList(lua_State* state, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->saveNpc(luaOptionalStringArg(state));
    return 0;
}

// ShowNpc(name, visible): 0 hides.
int showNpcByName(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 2)
        api->showNpc(luaStringArg(state, 1), luaIntArg(state, 2) != 0);
    return 0;
}

}  // namespace NpcLifecycleHandlers

// Characters entering and leaving the map.
// Names on one line are aliases of one command.
std::span<const CommandEntry> npcLifecycleCommands()
{
    using namespace NpcLifecycleHandlers;
    static constexpr CommandEntry table[] = {
        {"LoadNpc", worldCommand<&loadNpcList>}, {"LoadMapNpc", worldCommand<&loadNpcList>},
        {"LoadOneNpc", worldCommand<&loadOneNpcList>},
        {"SaveNpc", worldCommand<&saveNpcList>},
        {"AddNpc", worldCommand<&addNpcFromFile>},
        {"DelNpc", worldCommand<&deleteNpcsByName>}, {"DeleteNpc", worldCommand<&deleteNpcsByName>},
        {"ShowNpc", worldCommand<&showNpcByName>},
        {"MergeNpc", worldCommand<&mergeNpcList>},
    };
    return table;
}
