#include "script/api/CommandTable.h"

#include "game/GameManager.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"

#include <lua.h>

namespace NpcScriptCommandsDetail {

// The forms with a list file as third argument edit that list. The forms
// with two arguments change a live character and are not handled here yet:
// they do nothing.
template <void (ScriptAPI::*editList)(const std::string&, const std::string&, const std::string&)>
int scriptInList(lua_State* state, GameManager& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 3)
        (api->*editList)(luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    return 0;
}

}  // namespace NpcScriptCommandsDetail

// Character scripts and magic lists.
// Names on one line are aliases of one command. Not built yet: every
// name on unbuiltCommand reaches the shared stub.
std::span<const CommandEntry> npcScriptCommands()
{
    using namespace NpcScriptCommandsDetail;
    static constexpr CommandEntry table[] = {
        {"SetNpcScript", worldCommand<&scriptInList<&ScriptAPI::setNpcScriptInFile>>},
        {"SetNpcDeathScript", worldCommand<&scriptInList<&ScriptAPI::setNpcDeathScriptInFile>>},
        {"SetAllNpcScript", unbuiltCommand},
        {"SetAllNpcDeathScript", unbuiltCommand},
        {"SetNpcDestination", unbuiltCommand},
        {"ChangeFlyIni", unbuiltCommand}, {"ChangeNpcFlyIni", unbuiltCommand},
        {"ChangeFlyIni2", unbuiltCommand}, {"ChangeNpcFlyIni2", unbuiltCommand},
        {"AddFlyInis", unbuiltCommand}, {"AddNpcFlyInis", unbuiltCommand},
        {"AddNpcMagic", unbuiltCommand},
        {"SetKeepAttack", unbuiltCommand}, {"SetNpcKeepAttack", unbuiltCommand},
        {"SetNpcMagicFile", unbuiltCommand},
        {"SetNpcMagicLevel", unbuiltCommand},
        {"SetNpcMagicToUseWhenBeAttacked", unbuiltCommand}, {"SetNpcMagicWhenAttacked", unbuiltCommand}, {"SetNpcMagicToUseWhenBeatacked", unbuiltCommand},
        {"SetNpcPartner", unbuiltCommand},
    };
    return table;
}
