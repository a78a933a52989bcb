#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace NpcAiHandlers {

// A first argument that is given and not nil names a character (an empty
// one the script target); otherwise the command means the world's switch.
bool namesCharacter(lua_State* state)
{
    return lua_gettop(state) >= 1 && !lua_isnil(state, 1);
}

int enableNpcAI(lua_State* state, ScriptAPI& api)
{
    if (namesCharacter(state))
        api.setNpcAIEnabled(luaStringArg(state, 1), true);
    else
        api.enableNpcAI();
    return 0;
}

int disableNpcAI(lua_State* state, ScriptAPI& api)
{
    if (namesCharacter(state))
        api.setNpcAIEnabled(luaStringArg(state, 1), false);
    else
        api.disableNpcAI();
    return 0;
}

// SetNpcAIEnabled([enabled]) switches the world; (name, enabled) one
// character.
int setNpcAIEnabled(lua_State* state, ScriptAPI& api)
{
    if (lua_gettop(state) >= 2) {
        api.setNpcAIEnabled(luaStringArg(state, 1), luaBoolArg(state, 2));
        return 0;
    }
    if (luaBoolArg(state, 1))
        api.enableNpcAI();
    else
        api.disableNpcAI();
    return 0;
}

int setAllNpcIsEnemy(lua_State* /*state*/, ScriptAPI& api)
{
    api.setAllNpcIsEnemy();
    return 0;
}

// Watch(watcher, target[, mode]): mode 0 when absent.
int watch(lua_State* state, ScriptAPI& api)
{
    api.watch(luaStringArg(state, 1), luaStringArg(state, 2), luaIntArg(state, 3));
    return 0;
}

}  // namespace NpcAiHandlers

// Character AI and watching.
// Names on one line are aliases of one command.
std::span<const CommandEntry> npcAiCommands()
{
    using namespace NpcAiHandlers;
    static constexpr CommandEntry table[] = {
        {"EnableNpcAI", scriptCommand<&enableNpcAI, 0>},
        {"DisableNpcAI", scriptCommand<&disableNpcAI, 0>},
        {"SetNpcAIEnabled", scriptCommand<&setNpcAIEnabled, 0>},
        {"SetAllNpcIsEnemy", scriptCommand<&setAllNpcIsEnemy, 0>},
        {"Watch", scriptCommand<&watch, 2>}, {"NpcWatch", scriptCommand<&watch, 2>},
    };
    return table;
}
