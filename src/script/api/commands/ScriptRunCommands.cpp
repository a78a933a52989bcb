#include "script/api/CommandTable.h"

#include "platform/log/Log.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"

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

}  // namespace

// Running scripts: printing to the log and running another script.
// Names on one line are aliases of one command. RunScript waits for the
// script lookup: it reaches the shared stub.
std::span<const CommandEntry> scriptRunCommands()
{
    static constexpr CommandEntry table[] = {
        {"printf", plainCommand<&printText>},
        {"RunScript", unbuiltCommand}, {"RunScirpt", unbuiltCommand},
    };
    return table;
}
