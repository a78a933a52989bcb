#include "script/api/CommandTable.h"

#include "platform/log/Log.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptLookup.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <string>

namespace {

// printf(text): the text goes to the log as an argument, never as a
// format, so "%s" in a script prints as it stands.
int printText(lua_State* state)
{
    if (lua_gettop(state) < 1) {
        logMessage("lua_printf: null str\n");
        return 0;
    }
    const std::string text = luaStringArg(state, 1);
    logMessage("lua_printf: %s\n", text.c_str());
    return 0;
}

// RunScript(name): runs another script now, nested in the calling one,
// which goes on afterwards even when the script is missing or fails. Only
// when the nested run failed and a load inside it left its error text does
// the caller fail too, with "runscript failed: <text>".
int runNestedScript(lua_State* state, LiveWorld& game)
{
    if (lua_gettop(state) < 1)
        return 0;
    const int type = lua_type(state, 1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return 0;
    const std::string name = luaStringArg(state, 1);
    logMessage("lua_RunScript: %s\n", name.c_str());
    const std::int32_t status = ScriptLookup::runScriptFromCommand(game, name);
    if (status == 0 || game.lastLoadError().empty())
        return 0;
    const std::string message = "runscript failed: " + game.lastLoadError();
    lua_pushlstring(state, message.data(), message.size());
    return lua_error(state);
}

}  // namespace

// Running scripts: printing to the log and running another script.
// Names on one line are aliases of one command.
std::span<const CommandEntry> scriptRunCommands()
{
    static constexpr CommandEntry table[] = {
        {"printf", plainCommand<&printText>},
        {"RunScript", worldCommand<&runNestedScript>}, {"RunScirpt", worldCommand<&runNestedScript>},
    };
    return table;
}
