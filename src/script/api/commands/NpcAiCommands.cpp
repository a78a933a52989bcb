#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/npc/NpcOperations.h"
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

int enableNpcAI(lua_State* state, LiveWorld& world)
{
    if (namesCharacter(state))
        NpcOperations::setNpcAIEnabled(world, luaStringArg(state, 1), true);
    else
        NpcOperations::enableNpcAI(world);
    return 0;
}

int disableNpcAI(lua_State* state, LiveWorld& world)
{
    if (namesCharacter(state))
        NpcOperations::setNpcAIEnabled(world, luaStringArg(state, 1), false);
    else
        NpcOperations::disableNpcAI(world);
    return 0;
}

// SetNpcAIEnabled([enabled]) switches the world; (name, enabled) one
// character.
int setNpcAIEnabled(lua_State* state, LiveWorld& world)
{
    if (lua_gettop(state) >= 2) {
        NpcOperations::setNpcAIEnabled(world, luaStringArg(state, 1), luaBoolArg(state, 2));
        return 0;
    }
    if (luaBoolArg(state, 1))
        NpcOperations::enableNpcAI(world);
    else
        NpcOperations::disableNpcAI(world);
    return 0;
}

int setAllNpcIsEnemy(lua_State* /*state*/, LiveWorld& world)
{
    NpcOperations::setAllNpcIsEnemy(world);
    return 0;
}

// Watch(watcher, target[, mode]): mode 0 when absent.
int watch(lua_State* state, LiveWorld& world)
{
    NpcOperations::watch(world, luaStringArg(state, 1), luaStringArg(state, 2), luaIntArg(state, 3));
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
