#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/entityfiles/EntityFileOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <string>

namespace EntityFileCommandsDetail {

// SetMapNpcAttr(name, "key:value;...", file)
int setMapNpcAttr(lua_State* state, LiveWorld& world)
{
    EntityFileOperations::setMapNpcAttr(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    return 0;
}

// SetNpcTalkContent(name, content) changes the live character;
// SetNpcTalkContent(name, content, file) edits the list.
int setNpcTalkContent(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    if (count == 2)
        EntityFileOperations::setNpcTalkContent(world, luaStringArg(state, 1), luaStringArg(state, 2));
    else
        EntityFileOperations::setNpcTalkContentInFile(world, luaStringArg(state, 1), luaStringArg(state, 2),
                                                      luaStringArg(state, 3));
    return 0;
}

}  // namespace EntityFileCommandsDetail

// Editing the saved character and object lists.
// Names on one line are aliases of one command.
std::span<const CommandEntry> entityFileCommands()
{
    using namespace EntityFileCommandsDetail;
    static constexpr CommandEntry table[] = {
        {"SetMapNpcAttr", scriptCommand<&setMapNpcAttr, 3>},
        {"SetNpcTalkContent", scriptCommand<&setNpcTalkContent, 2>},
    };
    return table;
}
