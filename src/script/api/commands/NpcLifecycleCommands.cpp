#include "script/api/CommandTable.h"

#include "game/GameManager.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"

#include <lua.h>

#include <string>
#include <vector>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace NpcLifecycleHandlers {

// LoadNpc(file): the live list becomes the file's characters; an empty name
// keeps only the partners. A failed load is the world commit's to report.
int loadNpcList(lua_State* state, GameManager& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->loadNPC(luaStringArg(state, 1));
    return 0;
}

// LoadOneNpc(file, ...): every argument, in order.
int loadOneNpcList(lua_State* state, GameManager& game)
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
int mergeNpcList(lua_State* state, GameManager& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->mergeNpc(luaStringArg(state, 1));
    return 0;
}

}  // namespace NpcLifecycleHandlers

// Characters entering and leaving the map.
// Names on one line are aliases of one command. The rows still on the
// shared stub are not built yet.
std::span<const CommandEntry> npcLifecycleCommands()
{
    using namespace NpcLifecycleHandlers;
    static constexpr CommandEntry table[] = {
        {"LoadNpc", worldCommand<&loadNpcList>}, {"LoadMapNpc", worldCommand<&loadNpcList>},
        {"LoadOneNpc", worldCommand<&loadOneNpcList>},
        {"SaveNpc", unbuiltCommand},
        {"AddNpc", unbuiltCommand},
        {"DelNpc", unbuiltCommand}, {"DeleteNpc", unbuiltCommand},
        {"ShowNpc", unbuiltCommand},
        {"MergeNpc", worldCommand<&mergeNpcList>},
    };
    return table;
}
