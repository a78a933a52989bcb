#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace NpcScriptCommandsDetail {

using TextOperation = void (ScriptAPI::*)(const std::string&, const std::string&);
using ListOperation = void (ScriptAPI::*)(const std::string&, const std::string&, const std::string&);

// Two arguments change a live character; a list file as third argument
// edits that list instead and no live character.
template <TextOperation live, ListOperation inList>
int scriptCommand(lua_State* state, ScriptAPI& api)
{
    const int count = lua_gettop(state);
    if (count >= 3)
        (api.*inList)(luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    else if (count == 2)
        (api.*live)(luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

template <TextOperation operation>
int nameAndText(lua_State* state, ScriptAPI& api)
{
    (api.*operation)(luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

template <void (ScriptAPI::*operation)(const std::string&, std::int32_t, std::int32_t)>
int nameAndTile(lua_State* state, ScriptAPI& api)
{
    (api.*operation)(luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

template <void (ScriptAPI::*operation)(const std::string&, const std::string&, std::int32_t)>
int nameTextAndInt(lua_State* state, ScriptAPI& api)
{
    (api.*operation)(luaStringArg(state, 1), luaStringArg(state, 2), luaIntArg(state, 3));
    return 0;
}

// SetNpcMagicFile(name, magic), or SetNpcMagicFile(magic) for the script
// target.
int setNpcMagicFile(lua_State* state, ScriptAPI& api)
{
    if (lua_gettop(state) >= 2)
        api.setNpcMagicFile(luaStringArg(state, 1), luaStringArg(state, 2));
    else if (lua_gettop(state) == 1)
        api.setNpcMagicFile("", luaStringArg(state, 1));
    return 0;
}

// SetNpcMagicLevel(name, level) sets both levels; SetNpcMagicLevel(name,
// magic, level) teaches a party character the magic at that level, or
// gives a character outside the party the magic and both levels.
int setNpcMagicLevel(lua_State* state, ScriptAPI& api)
{
    if (lua_gettop(state) >= 3)
        api.setNpcMagicLevel(luaStringArg(state, 1), luaStringArg(state, 2), luaIntArg(state, 3));
    else if (lua_gettop(state) == 2)
        api.setNpcAttackAndMagicLevel(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int setNpcPartner(lua_State* state, ScriptAPI& api)
{
    api.setNpcPartner(luaStringArg(state, 1));
    return 0;
}

}  // namespace NpcScriptCommandsDetail

// Character scripts and magic lists.
// Names on one line are aliases of one command.
std::span<const CommandEntry> npcScriptCommands()
{
    using namespace NpcScriptCommandsDetail;
    using API = ScriptAPI;
    static constexpr CommandEntry table[] = {
        {"SetNpcScript", scriptCommand<&scriptCommand<&API::setNpcScript, &API::setNpcScriptInFile>, 0>},
        {"SetNpcDeathScript", scriptCommand<&scriptCommand<&API::setNpcDeathScript, &API::setNpcDeathScriptInFile>, 0>},
        {"SetAllNpcScript", scriptCommand<&nameAndText<&API::setAllNpcScript>, 2>},
        {"SetAllNpcDeathScript", scriptCommand<&nameAndText<&API::setAllNpcDeathScript>, 2>},
        {"SetNpcDestination", scriptCommand<&nameAndTile<&API::setNpcDestination>, 3>},
        {"ChangeFlyIni", scriptCommand<&nameAndText<&API::changeFlyIni>, 2>},
        {"ChangeNpcFlyIni", scriptCommand<&nameAndText<&API::changeFlyIni>, 2>},
        {"ChangeFlyIni2", scriptCommand<&nameAndText<&API::changeFlyIni2>, 2>},
        {"ChangeNpcFlyIni2", scriptCommand<&nameAndText<&API::changeFlyIni2>, 2>},
        {"AddFlyInis", scriptCommand<&nameTextAndInt<&API::addFlyInis>, 3>},
        {"AddNpcFlyInis", scriptCommand<&nameTextAndInt<&API::addFlyInis>, 3>},
        {"AddNpcMagic", scriptCommand<&nameAndText<&API::addNpcMagic>, 2>},
        {"SetKeepAttack", scriptCommand<&nameAndTile<&API::setKeepAttack>, 3>},
        {"SetNpcKeepAttack", scriptCommand<&nameAndTile<&API::setKeepAttack>, 3>},
        {"SetNpcMagicFile", scriptCommand<&setNpcMagicFile, 0>},
        {"SetNpcMagicLevel", scriptCommand<&setNpcMagicLevel, 0>},
        {"SetNpcMagicToUseWhenBeAttacked", scriptCommand<&nameTextAndInt<&API::setNpcMagicWhenAttacked>, 3>},
        {"SetNpcMagicWhenAttacked", scriptCommand<&nameTextAndInt<&API::setNpcMagicWhenAttacked>, 3>},
        {"SetNpcMagicToUseWhenBeatacked", scriptCommand<&nameTextAndInt<&API::setNpcMagicWhenAttacked>, 3>},
        {"SetNpcPartner", scriptCommand<&setNpcPartner, 1>},
    };
    return table;
}
