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
int scriptCommand(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api)
        return 0;
    const int count = lua_gettop(state);
    if (count >= 3)
        (api->*inList)(luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    else if (count == 2)
        (api->*live)(luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

template <TextOperation operation>
int nameAndText(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 2)
        (api->*operation)(luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

template <void (ScriptAPI::*operation)(const std::string&, std::int32_t, std::int32_t)>
int nameAndTile(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 3)
        (api->*operation)(luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

template <void (ScriptAPI::*operation)(const std::string&, const std::string&, std::int32_t)>
int nameTextAndInt(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 3)
        (api->*operation)(luaStringArg(state, 1), luaStringArg(state, 2), luaIntArg(state, 3));
    return 0;
}

// SetNpcMagicFile(name, magic), or SetNpcMagicFile(magic) for the script
// target.
int setNpcMagicFile(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api)
        return 0;
    if (lua_gettop(state) >= 2)
        api->setNpcMagicFile(luaStringArg(state, 1), luaStringArg(state, 2));
    else if (lua_gettop(state) == 1)
        api->setNpcMagicFile("", luaStringArg(state, 1));
    return 0;
}

// SetNpcMagicLevel(name, level) sets both levels; SetNpcMagicLevel(name,
// magic, level) teaches a party character the magic at that level, or
// gives a character outside the party the magic and both levels.
int setNpcMagicLevel(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api)
        return 0;
    if (lua_gettop(state) >= 3)
        api->setNpcMagicLevel(luaStringArg(state, 1), luaStringArg(state, 2), luaIntArg(state, 3));
    else if (lua_gettop(state) == 2)
        api->setNpcAttackAndMagicLevel(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int setNpcPartner(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->setNpcPartner(luaStringArg(state, 1));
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
        {"SetNpcScript", worldCommand<&scriptCommand<&API::setNpcScript, &API::setNpcScriptInFile>>},
        {"SetNpcDeathScript", worldCommand<&scriptCommand<&API::setNpcDeathScript, &API::setNpcDeathScriptInFile>>},
        {"SetAllNpcScript", worldCommand<&nameAndText<&API::setAllNpcScript>>},
        {"SetAllNpcDeathScript", worldCommand<&nameAndText<&API::setAllNpcDeathScript>>},
        {"SetNpcDestination", worldCommand<&nameAndTile<&API::setNpcDestination>>},
        {"ChangeFlyIni", worldCommand<&nameAndText<&API::changeFlyIni>>},
        {"ChangeNpcFlyIni", worldCommand<&nameAndText<&API::changeFlyIni>>},
        {"ChangeFlyIni2", worldCommand<&nameAndText<&API::changeFlyIni2>>},
        {"ChangeNpcFlyIni2", worldCommand<&nameAndText<&API::changeFlyIni2>>},
        {"AddFlyInis", worldCommand<&nameTextAndInt<&API::addFlyInis>>},
        {"AddNpcFlyInis", worldCommand<&nameTextAndInt<&API::addFlyInis>>},
        {"AddNpcMagic", worldCommand<&nameAndText<&API::addNpcMagic>>},
        {"SetKeepAttack", worldCommand<&nameAndTile<&API::setKeepAttack>>},
        {"SetNpcKeepAttack", worldCommand<&nameAndTile<&API::setKeepAttack>>},
        {"SetNpcMagicFile", worldCommand<&setNpcMagicFile>},
        {"SetNpcMagicLevel", worldCommand<&setNpcMagicLevel>},
        {"SetNpcMagicToUseWhenBeAttacked", worldCommand<&nameTextAndInt<&API::setNpcMagicWhenAttacked>>},
        {"SetNpcMagicWhenAttacked", worldCommand<&nameTextAndInt<&API::setNpcMagicWhenAttacked>>},
        {"SetNpcMagicToUseWhenBeatacked", worldCommand<&nameTextAndInt<&API::setNpcMagicWhenAttacked>>},
        {"SetNpcPartner", worldCommand<&setNpcPartner>},
    };
    return table;
}
