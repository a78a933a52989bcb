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
int noArguments(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        (api->*operation)();
    return 0;
}

template <void (ScriptAPI::*operation)(const std::string&, std::int32_t)>
int nameAndInt(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 2)
        (api->*operation)(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

template <void (ScriptAPI::*operation)(const std::string&, const std::string&)>
int nameAndText(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 2)
        (api->*operation)(luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

template <void (ScriptAPI::*operation)(const std::string&)>
int nameOnly(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        (api->*operation)(luaStringArg(state, 1));
    return 0;
}

int setDropEnabled(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api)
        return 0;
    if (luaBoolArg(state, 1))
        api->enableDrop();
    else
        api->disableDrop();
    return 0;
}

// SetPartnerLevel(level) sets every partner; (name, level) one character.
int setPartnerLevel(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api)
        return 0;
    if (lua_gettop(state) >= 2)
        api->setNpcLevel(luaStringArg(state, 1), luaIntArg(state, 2));
    else if (lua_gettop(state) == 1)
        api->setPartnersLevel(luaIntArg(state, 1));
    return 0;
}

// ChangeNpcRes(name, file): neither may be empty.
int changeNpcRes(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api || lua_gettop(state) < 2)
        return 0;
    const std::string name = luaStringArg(state, 1);
    const std::string file = luaStringArg(state, 2);
    if (!name.empty() && !file.empty())
        api->setNpcRes(name, file);
    return 0;
}

// SetNpcRes(name, file), or SetNpcRes(file) for the script target.
int setNpcRes(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api)
        return 0;
    if (lua_gettop(state) >= 2)
        api->setNpcRes(luaStringArg(state, 1), luaStringArg(state, 2));
    else if (lua_gettop(state) == 1)
        api->setNpcRes("", luaStringArg(state, 1));
    return 0;
}

int setNpcActionFile(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 3)
        api->setNpcActionFile(luaStringArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3));
    return 0;
}

int showSignalTip(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 3)
        api->showSignalTip(luaStringArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3));
    return 0;
}

int getNpcCount(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 2)
        api->getNpcCount(luaIntArg(state, 1), luaIntArg(state, 2));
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
        {"SetNpcRes", worldCommand<&setNpcRes>}, {"SetNpcResource", worldCommand<&setNpcRes>},
        {"ChangeNpcRes", worldCommand<&changeNpcRes>},
        {"EnablePartnerCombat", worldCommand<&noArguments<&API::enablePartnerCombat>>},
        {"DisablePartnerCombat", worldCommand<&noArguments<&API::disablePartnerCombat>>},
        {"SetNpcKind", worldCommand<&nameAndInt<&API::setNpcKind>>},
        {"SetNpcLevel", worldCommand<&nameAndInt<&API::setNpcLevel>>},
        {"SetNpcLevelEqualPlayer", worldCommand<&nameOnly<&API::setNpcLevelEqualPlayer>>},
        {"SetNpcRelation", worldCommand<&nameAndInt<&API::setNpcRelation>>},
        {"SetNpcActionFile", worldCommand<&setNpcActionFile>},
        {"ChangeLife", worldCommand<&nameAndInt<&API::changeLife>>},
        {"ChangeNpcLife", worldCommand<&nameAndInt<&API::changeLife>>},
        {"ChangeMana", worldCommand<&nameAndInt<&API::changeMana>>},
        {"ChangeNpcMana", worldCommand<&nameAndInt<&API::changeMana>>},
        {"ChangeThew", worldCommand<&nameAndInt<&API::changeThew>>},
        {"ChangeNpcThew", worldCommand<&nameAndInt<&API::changeThew>>},
        {"AddKindValue", worldCommand<&nameAndInt<&API::addKindValue>>},
        {"SetDropIni", worldCommand<&nameAndText<&API::setDropIni>>},
        {"EnableDrop", worldCommand<&noArguments<&API::enableDrop>>},
        {"EnabelDrop", worldCommand<&noArguments<&API::enableDrop>>},
        {"DisableDrop", worldCommand<&noArguments<&API::disableDrop>>},
        {"SetDropEnabled", worldCommand<&setDropEnabled>},
        {"ShowSignalTip", worldCommand<&showSignalTip>},
        {"SetSignalTipHidden", worldCommand<&nameOnly<&API::setSignalTipHidden>>},
        {"GetNpcCount", worldCommand<&getNpcCount>},
        {"SetPartnerLevel", worldCommand<&setPartnerLevel>},
    };
    return table;
}
