#include "script/api/CommandTable.h"

#include "platform/config/Config.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <cstdint>
#include <string>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace MapCommandHandlers {

// LoadMap(name): behind the loading screen when the settings say so. A map
// that does not load is logged by the load and keeps the current one; the
// script goes on either way.
int loadMap(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api || lua_gettop(state) < 1)
        return 0;
    const std::string name = luaStringArg(state, 1);
    if (Config::settings().loadAsync)
        api->loadMapAsync(name);
    else
        api->loadMap(name, true);
    return 0;
}

// LoadGame(slot): the only command here whose failure ends the script, so
// that nothing runs on in a world the script did not expect.
int loadGame(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api || lua_gettop(state) < 1)
        return 0;
    const std::int32_t slot = luaIntArg(state, 1);
    const bool loaded = Config::settings().loadAsync ? api->loadGameAsync(slot) : api->loadGame(slot);
    if (loaded)
        return 0;
    const std::string reason = game.lastLoadError().empty() ? std::string("unknown reason") : game.lastLoadError();
    const std::string message = "loadgame failed: " + reason;
    lua_pushlstring(state, message.data(), message.size());
    return lua_error(state);
}

int getCurrentMapPath(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    const std::string path = api ? api->currentMapPath() : std::string();
    lua_pushlstring(state, path.data(), path.size());
    return 1;
}

int freeMap(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->freeMap();
    return 0;
}

// SetMapTrap(index, script).
int setMapTrap(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && lua_gettop(state) >= 2)
        api->setMapTrap(luaIntArg(state, 1), luaStringArg(state, 2));
    return 0;
}

// SetTrap(index, script), SetTrap(index, script, map) or SetTrap(map,
// index, script): a first argument that reads as a number is the index, so
// a map named like a number cannot take the last form.
int setTrap(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    const int count = lua_gettop(state);
    if (!api || count < 2)
        return 0;
    if (count == 2) {
        api->setTrap(game.currentMapName(), luaIntArg(state, 1), luaStringArg(state, 2));
        return 0;
    }
    if (lua_isnumber(state, 1)) {
        std::string map = luaStringArg(state, 3);
        if (map.empty())
            map = game.currentMapName();
        api->setTrap(map, luaIntArg(state, 1), luaStringArg(state, 2));
        return 0;
    }
    api->setTrap(luaStringArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3));
    return 0;
}

int saveMapTrap(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->saveMapTraps();
    return 0;
}

int clearEffect(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->clearEffect();
    return 0;
}

int saveGame(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->saveAutosaveFromScript();
    return 0;
}

int clearAllSaves(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->clearManualSaves();
    return 0;
}

template <bool on>
int switchSaving(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->setSaveEnabled(on);
    return 0;
}

// SetSaveEnabled([switch]): on unless the switch reads false.
int setSaveEnabled(lua_State* state, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->setSaveEnabled(luaBoolArg(state, 1));
    return 0;
}

}  // namespace MapCommandHandlers

// Maps, traps, saving and loading.
// Names on one line are aliases of one command.
std::span<const CommandEntry> mapCommands()
{
    using namespace MapCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"LoadMap", worldCommand<&loadMap>},
        {"LoadGame", worldCommand<&loadGame>},
        {"GetCurrentMapPath", worldCommand<&getCurrentMapPath, CommandDefault::String>},
        {"SetMapTrap", worldCommand<&setMapTrap>},
        {"SaveMapTrap", worldCommand<&saveMapTrap>}, {"SaveTrap", worldCommand<&saveMapTrap>},
        {"ClearEffect", worldCommand<&clearEffect>},
        {"SaveGame", worldCommand<&saveGame>},
        {"ClearAllSave", worldCommand<&clearAllSaves>}, {"ClearAllSaves", worldCommand<&clearAllSaves>},
        {"EnableSave", worldCommand<&switchSaving<true>>},
        {"DisableSave", worldCommand<&switchSaving<false>>},
        {"SetSaveEnabled", worldCommand<&setSaveEnabled>},
        {"SetTrap", worldCommand<&setTrap>},
        {"FreeMap", worldCommand<&freeMap>},
    };
    return table;
}
