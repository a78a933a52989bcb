#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <cstdint>
#include <optional>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace ScreenCommandHandlers {

// MoveScreen(direction, distance[, speed]).
int moveScreen(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    const int count = lua_gettop(state);
    if (!api || count < 2)
        return 0;
    std::optional<std::int32_t> speed;
    if (count >= 3)
        speed = luaIntArg(state, 3);
    api->moveScreen(luaIntArg(state, 1), luaIntArg(state, 2), speed);
    return 0;
}

// MoveScreenEx(x, y, speed).
int moveScreenTo(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 3)
        api->moveScreenTo(luaIntArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

// SetMapPos(x, y).
int setMapPos(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 2)
        api->setMapPos(luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int centerCamera(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->centerCamera(true);
    return 0;
}

int disableMapScroll(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->disableMapScroll();
    return 0;
}

int enableMapScroll(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->enableMapScroll();
    return 0;
}

// SetShowMapPos(switch): on for any switch above 0.
int setShowMapPos(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->setShowMapPos(luaIntArg(state, 1) > 0);
    return 0;
}

int fadeIn(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->fadeIn();
    return 0;
}

int fadeOut(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->fadeOut();
    return 0;
}

// The one-level setters: without the level nothing happens.
template <void (ScriptAPI::*set)(std::int32_t)>
int setLevel(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        (api->*set)(luaIntArg(state, 1));
    return 0;
}

// ChangeASFColor / ChangeMapColor(red, green, blue).
template <void (ScriptAPI::*change)(std::int32_t, std::int32_t, std::int32_t)>
int changeColour(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 3)
        (api->*change)(luaIntArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

// ChangeMapColorPlus(text).
int changeScreenColor(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 1)
        api->changeScreenColor(luaStringArg(state, 1));
    return 0;
}

int openWaterEffect(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->setWaterEffect(true);
    return 0;
}

int closeWaterEffect(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->setWaterEffect(false);
    return 0;
}

// DrawBackground: kept so that old scripts run; it has nothing to do.
int drawBackground(lua_State* /*state*/)
{
    return 0;
}

}  // namespace ScreenCommandHandlers

// Screen, camera, colour and fades.
// Names on one line are aliases of one command.
std::span<const CommandEntry> screenCommands()
{
    using namespace ScreenCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"FadeIn", worldCommand<&fadeIn>},
        {"FadeOut", worldCommand<&fadeOut>},
        {"SetFadeLum", worldCommand<&setLevel<&ScriptAPI::setFadeLum>>},
        {"SetMainLum", worldCommand<&setLevel<&ScriptAPI::setMainLum>>},
        {"MoveScreen", worldCommand<&moveScreen>}, {"CameraMove", worldCommand<&moveScreen>},
        {"SetMapPos", worldCommand<&setMapPos>}, {"SetCameraPos", worldCommand<&setMapPos>},
        {"SetMapTime", worldCommand<&setLevel<&ScriptAPI::setMapTime>>},
        {"ChangeASFColor", worldCommand<&changeColour<&ScriptAPI::changeSpriteColor>>},
        {"ChangeSpriteColor", worldCommand<&changeColour<&ScriptAPI::changeSpriteColor>>},
        {"ChangeMapColor", worldCommand<&changeColour<&ScriptAPI::changeMapColor>>},
        {"ChangeMapColorPlus", worldCommand<&changeScreenColor>},
        {"SetPlayerScn", worldCommand<&centerCamera>}, {"CenterCamera", worldCommand<&centerCamera>},
        {"DrawBackground", plainCommand<&drawBackground>},
        {"OpenWaterEffect", worldCommand<&openWaterEffect>},
        {"CloseWaterEffect", worldCommand<&closeWaterEffect>},
        {"MoveScreenEx", worldCommand<&moveScreenTo>}, {"CameraMoveTo", worldCommand<&moveScreenTo>},
        {"DisableMapScroll", worldCommand<&disableMapScroll>},
        {"EnableMapScroll", worldCommand<&enableMapScroll>},
        {"SetShowMapPos", worldCommand<&setShowMapPos>},
    };
    return table;
}
