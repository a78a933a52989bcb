/*
 * Binds the screen, camera, colour and fade commands of scripts to the operations in
 * ScreenOperations. Handlers run with the Lua state and the live world: they turn stack arguments
 * into plain integers, flags or text, pass them on, and return 0 because no command here hands a
 * result back to Lua. The table at the end pairs script names with handlers wrapped by an adapter,
 * whose number is the count of arguments a call must have before the handler runs. No state is
 * kept here; what changes is reached through the world.
 */
#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/screen/ScreenOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <cstdint>
#include <optional>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace ScreenCommandHandlers {

// MoveScreen(direction, distance[, speed]).
int moveScreen(lua_State* state, LiveWorld& world)
{
    // The table asks for only two arguments, so the handler itself has to find out whether a third
    // was given.
    const int count = lua_gettop(state);
    std::optional<std::int32_t> speed;
    // The speed stays empty unless it was passed, which keeps "no speed" distinct from a speed of
    // 0: two arguments give an empty optional, a third argument of 0 gives an optional holding 0.
    if (count >= 3)
        speed = luaIntArg(state, 3);
    ScreenOperations::moveScreen(world, luaIntArg(state, 1), luaIntArg(state, 2), speed);
    return 0;
}

// MoveScreenEx(x, y, speed).
int moveScreenTo(lua_State* state, LiveWorld& world)
{
    // The table requires three arguments here, so the speed is a plain integer and not an optional
    // as in moveScreen.
    ScreenOperations::moveScreenTo(world, luaIntArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

// SetMapPos(x, y).
int setMapPos(lua_State* state, LiveWorld& world)
{
    ScreenOperations::setMapPos(world, luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// The Lua state is left unread, so arguments a script passes are ignored; the parameter stays
// because handlers wrapped by scriptCommand share this signature.
int centerCamera(lua_State* /*state*/, LiveWorld& world)
{
    ScreenOperations::centerCamera(world, true);
    return 0;
}

int disableMapScroll(lua_State* /*state*/, LiveWorld& world)
{
    ScreenOperations::disableMapScroll(world);
    return 0;
}

int enableMapScroll(lua_State* /*state*/, LiveWorld& world)
{
    ScreenOperations::enableMapScroll(world);
    return 0;
}

// SetShowMapPos(switch): on for any switch above 0.
int setShowMapPos(lua_State* state, LiveWorld& world)
{
    ScreenOperations::setShowMapPos(world, luaIntArg(state, 1) > 0);
    return 0;
}

int fadeIn(lua_State* /*state*/, LiveWorld& world)
{
    ScreenOperations::fadeIn(world);
    return 0;
}

int fadeOut(lua_State* /*state*/, LiveWorld& world)
{
    ScreenOperations::fadeOut(world);
    return 0;
}

// The one-level setters: without the level nothing happens.
template <void (*set)(LiveWorld&, std::int32_t)>
int setLevel(lua_State* state, LiveWorld& world)
{
    set(world, luaIntArg(state, 1));
    return 0;
}

// ChangeASFColor / ChangeMapColor(red, green, blue).
template <void (*change)(LiveWorld&, std::int32_t, std::int32_t, std::int32_t)>
int changeColour(lua_State* state, LiveWorld& world)
{
    // The operation is a template argument, so one body serves both colour commands and each
    // instantiation has its target fixed at compile time.
    change(world, luaIntArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

// ChangeMapColorPlus(text).
int changeScreenColor(lua_State* state, LiveWorld& world)
{
    ScreenOperations::changeScreenColor(world, luaStringArg(state, 1));
    return 0;
}

int openWaterEffect(lua_State* /*state*/, LiveWorld& world)
{
    // Opening and closing share one operation and differ only in this flag.
    ScreenOperations::setWaterEffect(world, true);
    return 0;
}

int closeWaterEffect(lua_State* /*state*/, LiveWorld& world)
{
    ScreenOperations::setWaterEffect(world, false);
    return 0;
}

// DrawBackground: kept so that old scripts run; it has nothing to do.
int drawBackground(lua_State* /*state*/)
{
    // It touches no world, which is why the table wraps it with plainCommand and not
    // scriptCommand.
    return 0;
}

}  // namespace ScreenCommandHandlers

// Screen, camera, colour and fades.
// Names on one line are aliases of one command.
std::span<const CommandEntry> screenCommands()
{
    using namespace ScreenCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"FadeIn", scriptCommand<&fadeIn, 0>},
        {"FadeOut", scriptCommand<&fadeOut, 0>},
        {"SetFadeLum", scriptCommand<&setLevel<&ScreenOperations::setFadeLum>, 1>},
        {"SetMainLum", scriptCommand<&setLevel<&ScreenOperations::setMainLum>, 1>},
        {"MoveScreen", scriptCommand<&moveScreen, 2>}, {"CameraMove", scriptCommand<&moveScreen, 2>},
        {"SetMapPos", scriptCommand<&setMapPos, 2>}, {"SetCameraPos", scriptCommand<&setMapPos, 2>},
        {"SetMapTime", scriptCommand<&setLevel<&ScreenOperations::setMapTime>, 1>},
        {"ChangeASFColor", scriptCommand<&changeColour<&ScreenOperations::changeSpriteColor>, 3>},
        {"ChangeSpriteColor", scriptCommand<&changeColour<&ScreenOperations::changeSpriteColor>, 3>},
        {"ChangeMapColor", scriptCommand<&changeColour<&ScreenOperations::changeMapColor>, 3>},
        {"ChangeMapColorPlus", scriptCommand<&changeScreenColor, 1>},
        {"SetPlayerScn", scriptCommand<&centerCamera, 0>}, {"CenterCamera", scriptCommand<&centerCamera, 0>},
        {"DrawBackground", plainCommand<&drawBackground>},
        {"OpenWaterEffect", scriptCommand<&openWaterEffect, 0>},
        {"CloseWaterEffect", scriptCommand<&closeWaterEffect, 0>},
        {"MoveScreenEx", scriptCommand<&moveScreenTo, 3>}, {"CameraMoveTo", scriptCommand<&moveScreenTo, 3>},
        {"DisableMapScroll", scriptCommand<&disableMapScroll, 0>},
        {"EnableMapScroll", scriptCommand<&enableMapScroll, 0>},
        {"SetShowMapPos", scriptCommand<&setShowMapPos, 1>},
    };
    // The returned span only points at the table, so the table must stay static; a local array
    // would be gone once the function returns.
    return table;
}
