#include "script/api/CommandTable.h"

#include "game/GameManager.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace CountdownCommandHandlers {

// OpenTimer(seconds): no argument starts nothing.
int openTimer(lua_State* state, GameManager& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->openTimer(luaIntArg(state, 1));
    return 0;
}

int closeTimer(lua_State* /*state*/, GameManager& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->closeTimer();
    return 0;
}

int hideTimer(lua_State* /*state*/, GameManager& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->hideTimer();
    return 0;
}

}  // namespace CountdownCommandHandlers

// Weather, interface, input, notices and the countdown timer.
// Names on one line are aliases of one command. Those still on the shared
// stub are not built yet.
std::span<const CommandEntry> interfaceCommands()
{
    using namespace CountdownCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"TalkSelfTip", unbuiltCommand},
        {"ShowMessage", unbuiltCommand},
        {"ShowSystemMsg", unbuiltCommand}, {"ShowSystemMessage", unbuiltCommand},
        {"ReturnToTitle", unbuiltCommand},
        {"EnableInput", unbuiltCommand},
        {"DisableInput", unbuiltCommand},
        {"SetInputEnabled", unbuiltCommand},
        {"HideInterface", unbuiltCommand},
        {"SetInterfaceVisible", unbuiltCommand},
        {"HideBottomWnd", unbuiltCommand}, {"HideBottomWindow", unbuiltCommand},
        {"ShowBottomWnd", unbuiltCommand}, {"ShowBottomWindow", unbuiltCommand},
        {"HideMouseCursor", unbuiltCommand},
        {"ShowMouseCursor", unbuiltCommand},
        {"ShowSnow", unbuiltCommand},
        {"ShowRandomSnow", unbuiltCommand},
        {"ShowRain", unbuiltCommand},
        {"BeginRain", unbuiltCommand},
        {"EndRain", unbuiltCommand},
        {"ShowInterface", unbuiltCommand},
        {"OpenTimeLimit", worldCommand<&openTimer>}, {"OpenTimer", worldCommand<&openTimer>},
        {"CloseTimeLimit", worldCommand<&closeTimer>}, {"CloseTimer", worldCommand<&closeTimer>},
        {"HideTimerWnd", worldCommand<&hideTimer>}, {"HideTimer", worldCommand<&hideTimer>},
    };
    return table;
}
