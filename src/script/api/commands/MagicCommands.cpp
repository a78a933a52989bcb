/*
 * Gives Lua scripts their commands for learning, removing, levelling and querying magic. Each
 * handler reads its arguments by stack position, leaves the work to MagicOperations and returns
 * the number of results it pushed. Answers travel one of two ways: onto the Lua stack, or into a
 * script variable whose name the script passes. The table at the end binds script names to
 * handlers, so a handler without a row there is not in the list that magicCommands() returns.
 */
#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptVariables.h"
#include "script/api/magic/MagicOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace MagicCommandHandlers {

// The flag is a template parameter because a handler takes only the state and the world: AddMagic
// and AddTalent each bind their own instance, false and true.
template <bool talent>
int learnMagic(lua_State* state, LiveWorld& world)
{
    MagicOperations::learnPlayerMagic(world, luaStringArg(state, 1), talent);
    return 0;
}

// AddOneMagic(character, file): the player or a party character learns it.
int addOneMagic(lua_State* state, LiveWorld& world)
{
    MagicOperations::addMagicToCharacter(world, luaStringArg(state, 1), luaStringArg(state, 2), 0);
    return 0;
}

int removeMagic(lua_State* state, LiveWorld& world)
{
    MagicOperations::removePlayerMagic(world, luaStringArg(state, 1));
    return 0;
}

int addMagicExperience(lua_State* state, LiveWorld& world)
{
    MagicOperations::addPlayerMagicExperience(world, luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int setMagicLevel(lua_State* state, LiveWorld& world)
{
    MagicOperations::setPlayerMagicLevel(world, luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// GetMagicLevel(file) answers the level; 0 without an argument.
int magicLevel(lua_State* state, LiveWorld& world)
{
    lua_pushinteger(state, MagicOperations::playerMagicLevel(world, luaStringArg(state, 1)));
    // Tells Lua that the top stack value is the result; with 0 the pushed level would be dropped.
    return 1;
}

// GetPlayerMagicLevel(file, var) stores it.
int storeMagicLevel(lua_State* state, LiveWorld& world)
{
    const std::int32_t level = MagicOperations::playerMagicLevel(world, luaStringArg(state, 1));
    // Same lookup as magicLevel, but the level goes into the variable named by the second
    // argument, so nothing is pushed.
    ScriptVariables::setVar(world, luaStringArg(state, 2), level);
    return 0;
}

int moveMagic(lua_State* state, LiveWorld& world)
{
    MagicOperations::movePlayerMagicToBottomBar(world, luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int clearMagic(lua_State* /*state*/, LiveWorld& world)
{
    MagicOperations::clearPlayerMagic(world);
    return 0;
}

int storeFreeMagicSpace(lua_State* state, LiveWorld& world)
{
    ScriptVariables::setVar(world, luaStringArg(state, 1), MagicOperations::hasFreePlayerMagicSlot(world) ? 1 : 0);
    return 0;
}

int hasFreeMagicSpace(lua_State* state, LiveWorld& world)
{
    // Pushes a number, not a boolean. Lua treats 0 as true, so a script has to compare the answer
    // with 0 or 1 instead of testing it directly.
    lua_pushinteger(state, MagicOperations::hasFreePlayerMagicSlot(world) ? 1 : 0);
    return 1;
}

int storeLeechcraftDifference(lua_State* state, LiveWorld& world)
{
    MagicOperations::getLeechcraftDifference(world, luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

}  // namespace MagicCommandHandlers

// Magics.
// Names on one line are aliases of one command.
std::span<const CommandEntry> magicCommands()
{
    using namespace MagicCommandHandlers;
    // The number is the fewest arguments the command needs; a handler that pushes an answer also
    // names its kind.
    static constexpr ScriptHandler answerMagicLevel = scriptCommand<&magicLevel, 1, CommandDefault::Integer>;
    static constexpr ScriptHandler answerFreeSpace = scriptCommand<&hasFreeMagicSpace, 0, CommandDefault::Integer>;
    // Static storage is required: the returned span only points at these rows and would dangle
    // over a local array.
    static constexpr CommandEntry table[] = {
        {"SetMagicLevel", scriptCommand<&setMagicLevel, 2>},
        {"GetPlayerMagicLevel", scriptCommand<&storeMagicLevel, 2>},
        {"GetLeechcraftDifference", scriptCommand<&storeLeechcraftDifference, 2>},
        {"MoveMagic", scriptCommand<&moveMagic, 2>},
        {"AddMagic", scriptCommand<&learnMagic<false>, 1>},
        {"AddTalent", scriptCommand<&learnMagic<true>, 1>},
        {"AddOneMagic", scriptCommand<&addOneMagic, 2>}, {"AddOneMogic", scriptCommand<&addOneMagic, 2>},
        {"DelMagic", scriptCommand<&removeMagic, 1>}, {"DeleteMagic", scriptCommand<&removeMagic, 1>},
        {"AddMagicExp", scriptCommand<&addMagicExperience, 2>},
        {"ClearMagic", scriptCommand<&clearMagic, 0>},
        {"CheckFreeMagicSpace", scriptCommand<&storeFreeMagicSpace, 1>},
        {"HasMagicFreeSpace", answerFreeSpace},
        {"GetMagicLevel", answerMagicLevel},
    };
    return table;
}
