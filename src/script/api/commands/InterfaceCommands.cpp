#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/interface/InterfaceOperations.h"
#include "script/api/weather/WeatherOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <cstdint>
#include <string>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace InterfaceCommandHandlers {

// ShowSnow(switch): on for any switch but 0.
int showSnow(lua_State* state, LiveWorld& world)
{
    InterfaceOperations::showSnow(world, luaIntArg(state, 1) != 0);
    return 0;
}

int showRandomSnow(lua_State* /*state*/, LiveWorld& world)
{
    InterfaceOperations::showRandomSnow(world);
    return 0;
}

// BeginRain(name).
int beginRain(lua_State* state, LiveWorld& world)
{
    InterfaceOperations::beginRain(world, luaStringArg(state, 1));
    return 0;
}

// ShowRain(switch): on for any switch but 0.
int showRain(lua_State* state, LiveWorld& world)
{
    InterfaceOperations::showRain(world, luaIntArg(state, 1) != 0);
    return 0;
}

int endRain(lua_State* /*state*/, LiveWorld& world)
{
    WeatherOperations::endRain(world);
    return 0;
}

// HideInterface closes the windows as well; HideBottomWnd leaves them.
template <bool closeMenus>
int hideInterface(lua_State* /*state*/, LiveWorld& world)
{
    InterfaceOperations::hideInterface(world, closeMenus);
    return 0;
}

int showInterface(lua_State* /*state*/, LiveWorld& world)
{
    InterfaceOperations::showInterface(world);
    return 0;
}

// SetInterfaceVisible([switch]): shown unless the switch reads false.
int setInterfaceVisible(lua_State* state, LiveWorld& world)
{
    if (luaBoolArg(state, 1))
        InterfaceOperations::showInterface(world);
    else
        InterfaceOperations::hideInterface(world, true);
    return 0;
}

template <bool on>
int switchInput(lua_State* /*state*/, LiveWorld& world)
{
    InterfaceOperations::setInputEnabled(world, on);
    return 0;
}

// SetInputEnabled([switch]): on unless the switch reads false.
int setInputEnabled(lua_State* state, LiveWorld& world)
{
    InterfaceOperations::setInputEnabled(world, luaBoolArg(state, 1));
    return 0;
}

int hideMouseCursor(lua_State* /*state*/, LiveWorld& world)
{
    InterfaceOperations::hideMouseCursor(world);
    return 0;
}

int showMouseCursor(lua_State* /*state*/, LiveWorld& world)
{
    InterfaceOperations::showMouseCursor(world);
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
int showSystemMessage(lua_State* state, LiveWorld& world)
{
    constexpr std::int32_t kDefaultMs = 3000;
    const int count = lua_gettop(state);
    InterfaceOperations::showSystemMessage(world, luaStringArg(state, 1), count >= 2 ? luaIntArg(state,
                                           2) : kDefaultMs);
    return 0;
}

// TalkSelfTip(name, text[, suffix]).
int talkSelfTip(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    InterfaceOperations::talkSelfTip(world, luaStringArg(state, 1), luaStringArg(state, 2),
                    count >= 3 ? luaStringArg(state, 3) : std::string());
    return 0;
}

int returnToTitle(lua_State* /*state*/, LiveWorld& world)
{
    InterfaceOperations::returnToTitle(world);
    return 0;
}

// OpenTimer(seconds): no argument starts nothing.
int openTimer(lua_State* state, LiveWorld& world)
{
    InterfaceOperations::openTimer(world, luaIntArg(state, 1));
    return 0;
}

int closeTimer(lua_State* /*state*/, LiveWorld& world)
{
    InterfaceOperations::closeTimer(world);
    return 0;
}

int hideTimer(lua_State* /*state*/, LiveWorld& world)
{
    InterfaceOperations::hideTimer(world);
    return 0;
}

}  // namespace InterfaceCommandHandlers

// Weather, interface, input, notices and the countdown timer.
// Names on one line are aliases of one command.
std::span<const CommandEntry> interfaceCommands()
{
    using namespace InterfaceCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"TalkSelfTip", scriptCommand<&talkSelfTip, 2>},
        {"ShowMessage", worldCommand<&showMessage>},
        {"ShowSystemMsg", scriptCommand<&showSystemMessage, 1>}, {"ShowSystemMessage", scriptCommand<&showSystemMessage, 1>},
        {"ReturnToTitle", scriptCommand<&returnToTitle, 0>},
        {"EnableInput", scriptCommand<&switchInput<true>, 0>},
        {"DisableInput", scriptCommand<&switchInput<false>, 0>},
        {"SetInputEnabled", scriptCommand<&setInputEnabled, 0>},
        {"HideInterface", scriptCommand<&hideInterface<true>, 0>},
        {"SetInterfaceVisible", scriptCommand<&setInterfaceVisible, 0>},
        {"HideBottomWnd", scriptCommand<&hideInterface<false>, 0>}, {"HideBottomWindow", scriptCommand<&hideInterface<false>, 0>},
        {"ShowBottomWnd", scriptCommand<&showInterface, 0>}, {"ShowBottomWindow", scriptCommand<&showInterface, 0>},
        {"HideMouseCursor", scriptCommand<&hideMouseCursor, 0>},
        {"ShowMouseCursor", scriptCommand<&showMouseCursor, 0>},
        {"ShowSnow", scriptCommand<&showSnow, 1>},
        {"ShowRandomSnow", scriptCommand<&showRandomSnow, 0>},
        {"ShowRain", scriptCommand<&showRain, 1>},
        {"BeginRain", scriptCommand<&beginRain, 1>},
        {"EndRain", scriptCommand<&endRain, 0>},
        {"ShowInterface", scriptCommand<&showInterface, 0>},
        {"OpenTimeLimit", scriptCommand<&openTimer, 1>}, {"OpenTimer", scriptCommand<&openTimer, 1>},
        {"CloseTimeLimit", scriptCommand<&closeTimer, 0>}, {"CloseTimer", scriptCommand<&closeTimer, 0>},
        {"HideTimerWnd", scriptCommand<&hideTimer, 0>}, {"HideTimer", scriptCommand<&hideTimer, 0>},
    };
    return table;
}
