#include "script/api/CommandTable.h"

#include "loading/WorldLoading.h"
#include "platform/config/Config.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/map/MapOperations.h"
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
int loadMap(lua_State* state, LiveWorld& world)
{
    const std::string name = luaStringArg(state, 1);
    if (Config::settings().loadAsync)
        world.worldLoading().loadMapAsync(name);
    else
        world.worldLoading().loadMap(name, true);
    return 0;
}

// LoadGame(slot): the only command here whose failure ends the script, so
// that nothing runs on in a world the script did not expect.
int loadGame(lua_State* state, LiveWorld& world)
{
    const std::int32_t slot = luaIntArg(state, 1);
    const bool loaded =
        Config::settings().loadAsync ? world.worldLoading().loadGameAsync(slot) : world.worldLoading().loadGame(slot);
    if (loaded)
        return 0;
    const std::string reason = world.lastLoadError().empty() ? std::string("unknown reason") : world.lastLoadError();
    const std::string message = "loadgame failed: " + reason;
    lua_pushlstring(state, message.data(), message.size());
    return lua_error(state);
}

int getCurrentMapPath(lua_State* state, LiveWorld& world)
{
    const std::string path = MapOperations::currentMapPath(world);
    lua_pushlstring(state, path.data(), path.size());
    return 1;
}

int freeMap(lua_State* /*state*/, LiveWorld& world)
{
    MapOperations::freeMap(world);
    return 0;
}

// SetMapTrap(index, script).
int setMapTrap(lua_State* state, LiveWorld& world)
{
    MapOperations::setMapTrap(world, luaIntArg(state, 1), luaStringArg(state, 2));
    return 0;
}

// SetTrap(index, script), SetTrap(index, script, map) or SetTrap(map,
// index, script): a first argument that reads as a number is the index, so
// a map named like a number cannot take the last form.
int setTrap(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    if (count == 2) {
        MapOperations::setTrap(world, world.currentMapName(), luaIntArg(state, 1), luaStringArg(state, 2));
        return 0;
    }
    if (lua_isnumber(state, 1)) {
        std::string map = luaStringArg(state, 3);
        if (map.empty())
            map = world.currentMapName();
        MapOperations::setTrap(world, map, luaIntArg(state, 1), luaStringArg(state, 2));
        return 0;
    }
    MapOperations::setTrap(world, luaStringArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3));
    return 0;
}

int saveMapTrap(lua_State* /*state*/, LiveWorld& world)
{
    MapOperations::saveMapTraps(world);
    return 0;
}

int clearEffect(lua_State* /*state*/, LiveWorld& world)
{
    MapOperations::clearEffect(world);
    return 0;
}

int saveGame(lua_State* /*state*/, LiveWorld& world)
{
    MapOperations::saveAutosaveFromScript(world);
    return 0;
}

int clearAllSaves(lua_State* /*state*/, LiveWorld& world)
{
    MapOperations::clearManualSaves(world);
    return 0;
}

template <bool on>
int switchSaving(lua_State* /*state*/, LiveWorld& world)
{
    MapOperations::setSaveEnabled(world, on);
    return 0;
}

// SetSaveEnabled([switch]): on unless the switch reads false.
int setSaveEnabled(lua_State* state, LiveWorld& world)
{
    MapOperations::setSaveEnabled(world, luaBoolArg(state, 1));
    return 0;
}

}  // namespace MapCommandHandlers

// Maps, traps, saving and loading.
// Names on one line are aliases of one command.
std::span<const CommandEntry> mapCommands()
{
    using namespace MapCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"LoadMap", scriptCommand<&loadMap, 1>},
        {"LoadGame", scriptCommand<&loadGame, 1>},
        {"GetCurrentMapPath", scriptCommand<&getCurrentMapPath, 0, CommandDefault::String>},
        {"SetMapTrap", scriptCommand<&setMapTrap, 2>},
        {"SaveMapTrap", scriptCommand<&saveMapTrap, 0>}, {"SaveTrap", scriptCommand<&saveMapTrap, 0>},
        {"ClearEffect", scriptCommand<&clearEffect, 0>},
        {"SaveGame", scriptCommand<&saveGame, 0>},
        {"ClearAllSave", scriptCommand<&clearAllSaves, 0>}, {"ClearAllSaves", scriptCommand<&clearAllSaves, 0>},
        {"EnableSave", scriptCommand<&switchSaving<true>, 0>},
        {"DisableSave", scriptCommand<&switchSaving<false>, 0>},
        {"SetSaveEnabled", scriptCommand<&setSaveEnabled, 0>},
        {"SetTrap", scriptCommand<&setTrap, 2>},
        {"FreeMap", scriptCommand<&freeMap, 0>},
    };
    return table;
}
