#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/npc/NpcOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace NpcMotionHandlers {

// The forms (name, a, b) and (a, b) with an empty name: the arguments
// after the name start at 2 with three or more arguments, else at 1.
struct NamedPair {
    std::string name;
    std::int32_t first = 0;
    std::int32_t second = 0;
};

NamedPair namedPair(lua_State* state)
{
    if (lua_gettop(state) >= 3)
        return {luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3)};
    return {"", luaIntArg(state, 1), luaIntArg(state, 2)};
}

// Calls `command` with the named pair (at least two arguments).
template <typename Command>
int withNamedPair(lua_State* state, LiveWorld& world, Command command)
{
    const NamedPair args = namedPair(state);
    command(world, args.name, args.first, args.second);
    return 0;
}

int getNpcPos(lua_State* state, LiveWorld& world)
{
    const TileCoord tile = NpcOperations::npcPosition(world, luaStringArg(state, 1));
    lua_pushinteger(state, tile.x);
    lua_pushinteger(state, tile.y);
    return 2;
}

// (use right script, run, radius): absent flags are false, radius 2.
int interactNearestNpc(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    const bool right = count >= 1 && luaIntArg(state, 1) != 0;
    const bool run = count >= 2 && luaIntArg(state, 2) != 0;
    const std::int32_t radius = count >= 3 ? luaIntArg(state, 3) : 2;
    lua_pushinteger(state, NpcOperations::interactNearestNpc(world, right, run, radius) ? 1 : 0);
    return 1;
}

int setNpcState(lua_State* state, LiveWorld& world)
{
    NpcOperations::setNpcState(world, luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int npcGoto(lua_State* state, LiveWorld& world)
{
    return withNamedPair(state, world, &NpcOperations::npcGoto);
}

int npcRunTo(lua_State* state, LiveWorld& world)
{
    NpcOperations::npcRunTo(world, luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

int npcGotoEx(lua_State* state, LiveWorld& world)
{
    return withNamedPair(state, world, &NpcOperations::npcGotoEx);
}

int npcGotoDir(lua_State* state, LiveWorld& world)
{
    return withNamedPair(state, world, &NpcOperations::npcGotoDir);
}

// (name, leader) or (leader) for the script target.
int followNpc(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    if (count >= 2)
        NpcOperations::followNpc(world, luaStringArg(state, 1), luaStringArg(state, 2));
    else
        NpcOperations::followNpc(world, "", luaStringArg(state, 1));
    return 0;
}

int followPlayer(lua_State* state, LiveWorld& world)
{
    NpcOperations::followPlayer(world, luaStringArg(state, 1));
    return 0;
}

int npcAttack(lua_State* state, LiveWorld& world)
{
    return withNamedPair(state, world, &NpcOperations::npcAttack);
}

// (name, magic file, x, y[, level]): level 1 when absent.
int npcUseMagic(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    NpcOperations::npcUseMagic(world, luaStringArg(state, 1), luaStringArg(state, 2), luaIntArg(state, 3),
                               luaIntArg(state, 4), count >= 5 ? luaIntArg(state, 5) : 1);
    return 0;
}

// Also without arguments: the script target to tile 0, 0.
int setNpcPos(lua_State* state, LiveWorld& world)
{
    const NamedPair args = namedPair(state);
    NpcOperations::setNpcPos(world, args.name, args.first, args.second);
    return 0;
}

// (name, dir), (dir) or nothing: the script target to direction 0.
int setNpcDir(lua_State* state, LiveWorld& world)
{
    if (lua_gettop(state) >= 2)
        NpcOperations::setNpcDir(world, luaStringArg(state, 1), luaIntArg(state, 2));
    else
        NpcOperations::setNpcDir(world, "", luaIntArg(state, 1));
    return 0;
}

// (name, sprite file), (sprite file) or nothing.
struct SpecialArgs {
    std::string name;
    std::string file;
};

SpecialArgs specialArgs(lua_State* state)
{
    if (lua_gettop(state) >= 2)
        return {luaStringArg(state, 1), luaStringArg(state, 2)};
    return {"", luaOptionalStringArg(state)};
}

int npcSpecialAction(lua_State* state, LiveWorld& world)
{
    const SpecialArgs args = specialArgs(state);
    NpcOperations::npcSpecialAction(world, args.name, args.file);
    return 0;
}

int npcSpecialActionEx(lua_State* state, LiveWorld& world)
{
    const SpecialArgs args = specialArgs(state);
    NpcOperations::npcSpecialActionEx(world, args.name, args.file);
    return 0;
}

int npcSpecialActionNonBlocking(lua_State* state, LiveWorld& world)
{
    const SpecialArgs args = specialArgs(state);
    NpcOperations::npcSpecialActionNonBlocking(world, args.name, args.file);
    return 0;
}

}  // namespace NpcMotionHandlers

// Characters moving and acting.
// Names on one line are aliases of one command.
std::span<const CommandEntry> npcMotionCommands()
{
    using namespace NpcMotionHandlers;
    static constexpr CommandEntry table[] = {
        {"GetNpcPos", scriptCommand<&getNpcPos, 1, CommandDefault::TwoIntegers>},
        {"InteractNearestNpc", scriptCommand<&interactNearestNpc, 0, CommandDefault::Integer>},
        {"InteractNearestNPC", scriptCommand<&interactNearestNpc, 0, CommandDefault::Integer>},
        {"NpcGoto", scriptCommand<&npcGoto, 2>}, {"NpcWalkTo", scriptCommand<&npcGoto, 2>},
        {"NpcRunTo", scriptCommand<&npcRunTo, 3>},
        {"NpcGotoEx", scriptCommand<&npcGotoEx, 2>}, {"NpcWalkToNonBlocking", scriptCommand<&npcGotoEx, 2>},
        {"NpcGotoDir", scriptCommand<&npcGotoDir, 2>}, {"NpcWalkToDir", scriptCommand<&npcGotoDir, 2>},
        {"FollowNpc", scriptCommand<&followNpc, 1>}, {"NpcFollow", scriptCommand<&followNpc, 1>},
        {"FollowPlayer", scriptCommand<&followPlayer, 1>}, {"NpcFollowPlayer", scriptCommand<&followPlayer, 1>},
        {"NpcAttack", scriptCommand<&npcAttack, 2>},
        {"NpcUseMagic", scriptCommand<&npcUseMagic, 4>},
        {"SetNpcPos", scriptCommand<&setNpcPos, 0>},
        {"SetNpcDir", scriptCommand<&setNpcDir, 0>},
        {"SetNpcState", scriptCommand<&setNpcState, 2>},
        {"NpcSpecialAction", scriptCommand<&npcSpecialAction, 0>},
        {"NpcSpecialActionEx", scriptCommand<&npcSpecialActionEx, 0>},
        {"NpcSpecialActionNonBlocking", scriptCommand<&npcSpecialActionNonBlocking, 0>},
    };
    return table;
}
