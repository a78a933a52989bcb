#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <cstdint>
#include <string>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace InterfaceCommandHandlers {

// ShowSnow(switch): on for any switch but 0.
int showSnow(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->showSnow(luaIntArg(state, 1) != 0);
    return 0;
}

int showRandomSnow(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->showRandomSnow();
    return 0;
}

// BeginRain(name).
int beginRain(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->beginRain(luaStringArg(state, 1));
    return 0;
}

// ShowRain(switch): on for any switch but 0.
int showRain(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->showRain(luaIntArg(state, 1) != 0);
    return 0;
}

int endRain(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->endRain();
    return 0;
}

// HideInterface closes the windows as well; HideBottomWnd leaves them.
template <bool closeMenus>
int hideInterface(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->hideInterface(closeMenus);
    return 0;
}

int showInterface(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->showInterface();
    return 0;
}

// SetInterfaceVisible([switch]): shown unless the switch reads false.
int setInterfaceVisible(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api)
        return 0;
    if (luaBoolArg(state, 1))
        api->showInterface();
    else
        api->hideInterface(true);
    return 0;
}

template <bool on>
int switchInput(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->setInputEnabled(on);
    return 0;
}

// SetInputEnabled([switch]): on unless the switch reads false.
int setInputEnabled(lua_State* state, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->setInputEnabled(luaBoolArg(state, 1));
    return 0;
}

int hideMouseCursor(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->hideMouseCursor();
    return 0;
}

int showMouseCursor(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->showMouseCursor();
    return 0;
}

// ShowMessage(id or text): a number (a numeric string too) is a talk text,
// and one without a text shows nothing; any other text shows, empty or not.
int showMessage(lua_State* state, LiveWorld& game)
{
    if (lua_gettop(state) < 1)
        return 0;
    std::string text;
    if (!luaTalkTextOrStringArg(state, text))
        return 0;
    game.showMessage(text);
    return 0;
}

// ShowSystemMsg(text[, milliseconds]): 3000 ms when no time is given.
int showSystemMessage(lua_State* state, LiveWorld& game)
{
    constexpr std::int32_t kDefaultMs = 3000;
    ScriptAPI* api = game.scriptAPI();
    const int count = lua_gettop(state);
    if (api && count >= 1)
        api->showSystemMessage(luaStringArg(state, 1), count >= 2 ? luaIntArg(state, 2) : kDefaultMs);
    return 0;
}

// TalkSelfTip(name, text[, suffix]).
int talkSelfTip(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    const int count = lua_gettop(state);
    if (api && count >= 2)
        api->talkSelfTip(luaStringArg(state, 1), luaStringArg(state, 2),
                         count >= 3 ? luaStringArg(state, 3) : std::string());
    return 0;
}

int returnToTitle(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->returnToTitle();
    return 0;
}

// OpenTimer(seconds): no argument starts nothing.
int openTimer(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->openTimer(luaIntArg(state, 1));
    return 0;
}

int closeTimer(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->closeTimer();
    return 0;
}

int hideTimer(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->hideTimer();
    return 0;
}

}  // namespace InterfaceCommandHandlers

// Weather, interface, input, notices and the countdown timer.
// Names on one line are aliases of one command.
std::span<const CommandEntry> interfaceCommands()
{
    using namespace InterfaceCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"TalkSelfTip", worldCommand<&talkSelfTip>},
        {"ShowMessage", worldCommand<&showMessage>},
        {"ShowSystemMsg", worldCommand<&showSystemMessage>}, {"ShowSystemMessage", worldCommand<&showSystemMessage>},
        {"ReturnToTitle", worldCommand<&returnToTitle>},
        {"EnableInput", worldCommand<&switchInput<true>>},
        {"DisableInput", worldCommand<&switchInput<false>>},
        {"SetInputEnabled", worldCommand<&setInputEnabled>},
        {"HideInterface", worldCommand<&hideInterface<true>>},
        {"SetInterfaceVisible", worldCommand<&setInterfaceVisible>},
        {"HideBottomWnd", worldCommand<&hideInterface<false>>}, {"HideBottomWindow", worldCommand<&hideInterface<false>>},
        {"ShowBottomWnd", worldCommand<&showInterface>}, {"ShowBottomWindow", worldCommand<&showInterface>},
        {"HideMouseCursor", worldCommand<&hideMouseCursor>},
        {"ShowMouseCursor", worldCommand<&showMouseCursor>},
        {"ShowSnow", worldCommand<&showSnow>},
        {"ShowRandomSnow", worldCommand<&showRandomSnow>},
        {"ShowRain", worldCommand<&showRain>},
        {"BeginRain", worldCommand<&beginRain>},
        {"EndRain", worldCommand<&endRain>},
        {"ShowInterface", worldCommand<&showInterface>},
        {"OpenTimeLimit", worldCommand<&openTimer>}, {"OpenTimer", worldCommand<&openTimer>},
        {"CloseTimeLimit", worldCommand<&closeTimer>}, {"CloseTimer", worldCommand<&closeTimer>},
        {"HideTimerWnd", worldCommand<&hideTimer>}, {"HideTimer", worldCommand<&hideTimer>},
    };
    return table;
}
