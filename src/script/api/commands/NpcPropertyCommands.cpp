#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace NpcPropertyHandlers {

// The common forms: each runs its operation once the script gave the
// arguments it needs, and does nothing with fewer.
template <void (ScriptAPI::*operation)()>
int noArguments(lua_State* /*state*/, ScriptAPI& api)
{
    (api.*operation)();
    return 0;
}

template <void (ScriptAPI::*operation)(const std::string&, std::int32_t)>
int nameAndInt(lua_State* state, ScriptAPI& api)
{
    (api.*operation)(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

template <void (ScriptAPI::*operation)(const std::string&, const std::string&)>
int nameAndText(lua_State* state, ScriptAPI& api)
{
    (api.*operation)(luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

template <void (ScriptAPI::*operation)(const std::string&)>
int nameOnly(lua_State* state, ScriptAPI& api)
{
    (api.*operation)(luaStringArg(state, 1));
    return 0;
}

int setDropEnabled(lua_State* state, ScriptAPI& api)
{
    if (luaBoolArg(state, 1))
        api.enableDrop();
    else
        api.disableDrop();
    return 0;
}

// SetPartnerLevel(level) sets every partner; (name, level) one character.
int setPartnerLevel(lua_State* state, ScriptAPI& api)
{
    if (lua_gettop(state) >= 2)
        api.setNpcLevel(luaStringArg(state, 1), luaIntArg(state, 2));
    else if (lua_gettop(state) == 1)
        api.setPartnersLevel(luaIntArg(state, 1));
    return 0;
}

// ChangeNpcRes(name, file): neither may be empty.
int changeNpcRes(lua_State* state, ScriptAPI& api)
{
    const std::string name = luaStringArg(state, 1);
    const std::string file = luaStringArg(state, 2);
    if (!name.empty() && !file.empty())
        api.setNpcRes(name, file);
    return 0;
}

// SetNpcRes(name, file), or SetNpcRes(file) for the script target.
int setNpcRes(lua_State* state, ScriptAPI& api)
{
    if (lua_gettop(state) >= 2)
        api.setNpcRes(luaStringArg(state, 1), luaStringArg(state, 2));
    else if (lua_gettop(state) == 1)
        api.setNpcRes("", luaStringArg(state, 1));
    return 0;
}

int setNpcActionFile(lua_State* state, ScriptAPI& api)
{
    api.setNpcActionFile(luaStringArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3));
    return 0;
}

int showSignalTip(lua_State* state, ScriptAPI& api)
{
    api.showSignalTip(luaStringArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3));
    return 0;
}

int getNpcCount(lua_State* state, ScriptAPI& api)
{
    api.getNpcCount(luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

}  // namespace NpcPropertyHandlers

// Character properties.
// Names on one line are aliases of one command.
std::span<const CommandEntry> npcPropertyCommands()
{
    using namespace NpcPropertyHandlers;
    using API = ScriptAPI;
    static constexpr CommandEntry table[] = {
        {"SetNpcRes", scriptCommand<&setNpcRes, 0>}, {"SetNpcResource", scriptCommand<&setNpcRes, 0>},
        {"ChangeNpcRes", scriptCommand<&changeNpcRes, 2>},
        {"EnablePartnerCombat", scriptCommand<&noArguments<&API::enablePartnerCombat>, 0>},
        {"DisablePartnerCombat", scriptCommand<&noArguments<&API::disablePartnerCombat>, 0>},
        {"SetNpcKind", scriptCommand<&nameAndInt<&API::setNpcKind>, 2>},
        {"SetNpcLevel", scriptCommand<&nameAndInt<&API::setNpcLevel>, 2>},
        {"SetNpcLevelEqualPlayer", scriptCommand<&nameOnly<&API::setNpcLevelEqualPlayer>, 1>},
        {"SetNpcRelation", scriptCommand<&nameAndInt<&API::setNpcRelation>, 2>},
        {"SetNpcActionFile", scriptCommand<&setNpcActionFile, 3>},
        {"ChangeLife", scriptCommand<&nameAndInt<&API::changeLife>, 2>},
        {"ChangeNpcLife", scriptCommand<&nameAndInt<&API::changeLife>, 2>},
        {"ChangeMana", scriptCommand<&nameAndInt<&API::changeMana>, 2>},
        {"ChangeNpcMana", scriptCommand<&nameAndInt<&API::changeMana>, 2>},
        {"ChangeThew", scriptCommand<&nameAndInt<&API::changeThew>, 2>},
        {"ChangeNpcThew", scriptCommand<&nameAndInt<&API::changeThew>, 2>},
        {"AddKindValue", scriptCommand<&nameAndInt<&API::addKindValue>, 2>},
        {"SetDropIni", scriptCommand<&nameAndText<&API::setDropIni>, 2>},
        {"EnableDrop", scriptCommand<&noArguments<&API::enableDrop>, 0>},
        {"EnabelDrop", scriptCommand<&noArguments<&API::enableDrop>, 0>},
        {"DisableDrop", scriptCommand<&noArguments<&API::disableDrop>, 0>},
        {"SetDropEnabled", scriptCommand<&setDropEnabled, 0>},
        {"ShowSignalTip", scriptCommand<&showSignalTip, 3>},
        {"SetSignalTipHidden", scriptCommand<&nameOnly<&API::setSignalTipHidden>, 1>},
        {"GetNpcCount", scriptCommand<&getNpcCount, 2>},
        {"SetPartnerLevel", scriptCommand<&setPartnerLevel, 0>},
    };
    return table;
}
