#include "script/api/CommandTable.h"

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "loading/WorldLoading.h"
#include "platform/config/Config.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/entityfiles/EntityFileOperations.h"
#include "script/api/objects/ObjectOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <memory>
#include <string>

namespace {

int objectArgumentCount(lua_State* state)
{
    return lua_gettop(state);
}

// LoadObj(file): behind the loading screen when the settings say so; the
// load itself logs a failure and keeps the current list.
int loadObjectList(lua_State* state, LiveWorld& world)
{
    const std::string name = luaStringArg(state, 1);
    if (Config::settings().loadAsync)
        world.worldLoading().loadObjectAsync(name);
    else
        world.worldLoading().loadObject(name);
    return 0;
}

int saveObjectList(lua_State* state, LiveWorld& world)
{
    ObjectOperations::saveObjectList(world, luaOptionalStringArg(state));
    return 0;
}

// AddObj(file, x, y[, direction]): three arguments face direction 0.
int addObject(lua_State* state, LiveWorld& world)
{
    const std::int32_t direction = objectArgumentCount(state) >= 4 ? luaIntArg(state, 4) : 0;
    ObjectOperations::addObject(world, luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3), direction);
    return 0;
}

int deleteObject(lua_State* state, LiveWorld& world)
{
    ObjectOperations::deleteObject(world, luaStringArg(state, 1));
    return 0;
}

int deleteCurrentObject(lua_State* /*state*/, LiveWorld& world)
{
    ObjectOperations::deleteObject(world, std::string());
    return 0;
}

int clearBodies(lua_State* /*state*/, LiveWorld& game)
{
    if (const std::shared_ptr<ObjectManager>& objects = game.objectManager())
        objects->removeBodies();
    return 0;
}

// The object a command names in its first argument, held until it returns.
std::shared_ptr<Object> namedObject(lua_State* state, LiveWorld& game)
{
    return ObjectOperations::findObject(game, luaStringArg(state, 1));
}

int setObjectPosition(lua_State* state, LiveWorld& game)
{
    if (objectArgumentCount(state) < 3)
        return 0;
    if (const std::shared_ptr<Object> object = namedObject(state, game))
        object->setTilePosition(luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

// SetObjOfs(name, x, y); (x, y) for the current object; fewer arguments
// put the current object back on its tile's corner.
int setObjectOffset(lua_State* state, LiveWorld& world)
{
    const int count = objectArgumentCount(state);
    std::shared_ptr<Object> object;
    float x = 0.0f;
    float y = 0.0f;
    if (count >= 3) {
        object = ObjectOperations::findObject(world, luaStringArg(state, 1));
        x = static_cast<float>(luaIntArg(state, 2));
        y = static_cast<float>(luaIntArg(state, 3));
    } else {
        object = ObjectOperations::findObject(world, std::string());
        if (count == 2) {
            x = static_cast<float>(luaIntArg(state, 1));
            y = static_cast<float>(luaIntArg(state, 2));
        }
    }
    if (object)
        object->setPixelOffset(x, y);
    return 0;
}

int setObjectKind(lua_State* state, LiveWorld& game)
{
    if (objectArgumentCount(state) < 2)
        return 0;
    if (const std::shared_ptr<Object> object = namedObject(state, game))
        object->setKind(luaIntArg(state, 2));
    return 0;
}

// SetObjScript(name, script) changes the live object; with a list file as
// third argument it edits that saved list instead, never a live object.
int setObjectScript(lua_State* state, LiveWorld& game)
{
    const int count = objectArgumentCount(state);
    if (count >= 3) {
        EntityFileOperations::setObjScriptInFile(game, luaStringArg(state, 1), luaStringArg(state, 2),
                                                 luaStringArg(state, 3));
        return 0;
    }
    if (count != 2)
        return 0;
    if (const std::shared_ptr<Object> object = namedObject(state, game))
        object->ScriptFile = luaStringArg(state, 2);
    return 0;
}

template <void (*change)(LiveWorld&, const std::string&)>
int changeBox(lua_State* state, LiveWorld& world)
{
    change(world, luaOptionalStringArg(state));
    return 0;
}

// RunObjScript(name[, right]): without the second argument the object's only
// script runs, whichever side it is on.
int runObjectScript(lua_State* state, LiveWorld& world)
{
    const bool automatic = objectArgumentCount(state) < 2;
    const bool right = !automatic && luaIntArg(state, 2) != 0;
    ObjectOperations::runObjectScript(world, luaStringArg(state, 1), right, automatic);
    return 0;
}

int runObjectRightScript(lua_State* state, LiveWorld& world)
{
    ObjectOperations::runObjectScript(world, luaStringArg(state, 1), true, false);
    return 0;
}

// InteractNearestObj([right[, run[, steps]]]): 1 once the player's walk to
// the nearest object is queued.
int interactWithNearestObject(lua_State* state, LiveWorld& game)
{
    const int count = objectArgumentCount(state);
    const bool right = count >= 1 && luaIntArg(state, 1) != 0;
    const bool run = count >= 2 && luaIntArg(state, 2) != 0;
    const std::int32_t steps = count >= 3 ? luaIntArg(state, 3) : 2;
    lua_pushinteger(state, game.interactWithNearestObject(right, run, steps) ? 1 : 0);
    return 1;
}

int objectPosition(lua_State* state, LiveWorld& game)
{
    std::shared_ptr<Object> object;
    if (objectArgumentCount(state) >= 1 && game.objectManager())
        object = namedObject(state, game);
    lua_pushinteger(state, object ? object->tileX : 0);
    lua_pushinteger(state, object ? object->tileY : 0);
    return 2;
}

}  // namespace

// Objects on the map.
// Names on one line are aliases of one command.
std::span<const CommandEntry> objectCommands()
{
    static constexpr CommandEntry table[] = {
        {"LoadObj", scriptCommand<&loadObjectList, 1>}, {"LodaObj", scriptCommand<&loadObjectList, 1>},
        {"SaveObj", scriptCommand<&saveObjectList, 0>},
        {"AddObj", scriptCommand<&addObject, 3>},
        {"DelObj", scriptCommand<&deleteObject, 1>}, {"DeleteObj", scriptCommand<&deleteObject, 1>},
        {"SetObjPos", worldCommand<&setObjectPosition>},
        {"SetObjOfs", scriptCommand<&setObjectOffset, 0>}, {"SetObjOffset", scriptCommand<&setObjectOffset, 0>},
        {"SetObjKind", worldCommand<&setObjectKind>},
        {"SetObjScript", worldCommand<&setObjectScript>},
        {"RunObjScript", scriptCommand<&runObjectScript, 0>},
        {"RunObjRightScript", scriptCommand<&runObjectRightScript, 0>},
        {"InteractNearestObj", worldCommand<&interactWithNearestObject, CommandDefault::Integer>},
        {"InteractNearestObject", worldCommand<&interactWithNearestObject, CommandDefault::Integer>},
        {"ClearBody", worldCommand<&clearBodies>},
        {"OpenBox", scriptCommand<&changeBox<&ObjectOperations::openBox>, 0>},
        {"CloseBox", scriptCommand<&changeBox<&ObjectOperations::closeBox>, 0>},
        {"DelCurObj", scriptCommand<&deleteCurrentObject, 0>}, {"DeleteCurrentObj", scriptCommand<&deleteCurrentObject, 0>},
        {"GetObjPos", worldCommand<&objectPosition, CommandDefault::TwoIntegers>},
        {"OpenObj", scriptCommand<&changeBox<&ObjectOperations::openBox>, 0>},
    };
    return table;
}
