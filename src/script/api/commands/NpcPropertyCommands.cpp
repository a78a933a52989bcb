/*
 * Binds Lua command names that change characters to functions of NpcOperations. A script call
 * enters through the scriptCommand adapter, set up in the table with a handler and the smallest
 * argument count it accepts. The handler reads the arguments from the Lua stack by index and
 * forwards them with the LiveWorld. Operations that share a signature share a handler template,
 * while commands with optional, checked or oddly ordered arguments have a function of their own.
 */
#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/npc/NpcOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace NpcPropertyHandlers {

// The common forms: each runs its operation once the script gave the
// arguments it needs, and does nothing with fewer.
template <void (*operation)(LiveWorld&)>
int noArguments(lua_State* /*state*/, LiveWorld& world)
{
    operation(world);
    // The return value is the number of results the handler pushed for Lua, so 0 hands the script
    // nothing back.
    return 0;
}

// The operation is a template argument, so an instantiation is a plain function whose address can
// stand in the constexpr table. A further command of this shape needs a table line and no new
// handler.
template <void (*operation)(LiveWorld&, const std::string&, std::int32_t)>
int nameAndInt(lua_State* state, LiveWorld& world)
{
    // Arguments are read by fixed index, so the order in which C++ evaluates the two calls, which
    // it leaves open, does not matter.
    operation(world, luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

template <void (*operation)(LiveWorld&, const std::string&, const std::string&)>
int nameAndText(lua_State* state, LiveWorld& world)
{
    operation(world, luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

template <void (*operation)(LiveWorld&, const std::string&)>
int nameOnly(lua_State* state, LiveWorld& world)
{
    operation(world, luaStringArg(state, 1));
    return 0;
}

int setDropEnabled(lua_State* state, LiveWorld& world)
{
    // Registered with a minimum of 0, so this also runs when the script passes nothing; what
    // luaBoolArg yields for the missing argument then picks the branch.
    if (luaBoolArg(state, 1))
        NpcOperations::enableDrop(world);
    else
        NpcOperations::disableDrop(world);
    return 0;
}

// SetPartnerLevel(level) sets every partner; (name, level) one character.
int setPartnerLevel(lua_State* state, LiveWorld& world)
{
    // Nothing has been pushed yet, so the stack height is the number of arguments. (5) gives every
    // partner level 5, ("a", 5) gives only "a" that level, and no argument changes nothing. Index
    // 1 is a level in one form and a name in the other, hence the count must be tested before
    // reading.
    if (lua_gettop(state) >= 2)
        NpcOperations::setNpcLevel(world, luaStringArg(state, 1), luaIntArg(state, 2));
    else if (lua_gettop(state) == 1)
        NpcOperations::setPartnersLevel(world, luaIntArg(state, 1));
    return 0;
}

// ChangeNpcRes(name, file): neither may be empty.
int changeNpcRes(lua_State* state, LiveWorld& world)
{
    const std::string name = luaStringArg(state, 1);
    const std::string file = luaStringArg(state, 2);
    // An empty name would reach the operation as the script target, the meaning setNpcRes below
    // relies on, so it is stopped here.
    if (!name.empty() && !file.empty())
        NpcOperations::setNpcRes(world, name, file);
    return 0;
}

// SetNpcRes(name, file), or SetNpcRes(file) for the script target.
int setNpcRes(lua_State* state, LiveWorld& world)
{
    // The empty name stands for the script target, so SetNpcRes("", file) ends in the same call as
    // SetNpcRes(file).
    if (lua_gettop(state) >= 2)
        NpcOperations::setNpcRes(world, luaStringArg(state, 1), luaStringArg(state, 2));
    else if (lua_gettop(state) == 1)
        NpcOperations::setNpcRes(world, "", luaStringArg(state, 1));
    return 0;
}

// The integer sits between the two texts, which fits none of the shared templates above.
int setNpcActionFile(lua_State* state, LiveWorld& world)
{
    NpcOperations::setNpcActionFile(world, luaStringArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3));
    return 0;
}

int showSignalTip(lua_State* state, LiveWorld& world)
{
    NpcOperations::showSignalTip(world, luaStringArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3));
    return 0;
}

int getNpcCount(lua_State* state, LiveWorld& world)
{
    NpcOperations::getNpcCount(world, luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

}  // namespace NpcPropertyHandlers

// Character properties.
// Names on one line are aliases of one command.
std::span<const CommandEntry> npcPropertyCommands()
{
    using namespace NpcPropertyHandlers;
    // The number after a handler is its minimum argument count. It is 0 where the handler counts
    // for itself, as a higher one would shut out the short forms. Some names on separate lines,
    // such as ChangeLife and ChangeNpcLife, also share an operation, so edit them together.
    static constexpr CommandEntry table[] = {
        {"SetNpcRes", scriptCommand<&setNpcRes, 0>}, {"SetNpcResource", scriptCommand<&setNpcRes, 0>},
        {"ChangeNpcRes", scriptCommand<&changeNpcRes, 2>},
        {"EnablePartnerCombat", scriptCommand<&noArguments<&NpcOperations::enablePartnerCombat>, 0>},
        {"DisablePartnerCombat", scriptCommand<&noArguments<&NpcOperations::disablePartnerCombat>, 0>},
        {"SetNpcKind", scriptCommand<&nameAndInt<&NpcOperations::setNpcKind>, 2>},
        {"SetNpcLevel", scriptCommand<&nameAndInt<&NpcOperations::setNpcLevel>, 2>},
        {"SetNpcLevelEqualPlayer", scriptCommand<&nameOnly<&NpcOperations::setNpcLevelEqualPlayer>, 1>},
        {"SetNpcRelation", scriptCommand<&nameAndInt<&NpcOperations::setNpcRelation>, 2>},
        {"SetNpcActionFile", scriptCommand<&setNpcActionFile, 3>},
        {"ChangeLife", scriptCommand<&nameAndInt<&NpcOperations::changeLife>, 2>},
        {"ChangeNpcLife", scriptCommand<&nameAndInt<&NpcOperations::changeLife>, 2>},
        {"ChangeMana", scriptCommand<&nameAndInt<&NpcOperations::changeMana>, 2>},
        {"ChangeNpcMana", scriptCommand<&nameAndInt<&NpcOperations::changeMana>, 2>},
        {"ChangeThew", scriptCommand<&nameAndInt<&NpcOperations::changeThew>, 2>},
        {"ChangeNpcThew", scriptCommand<&nameAndInt<&NpcOperations::changeThew>, 2>},
        {"AddKindValue", scriptCommand<&nameAndInt<&NpcOperations::addKindValue>, 2>},
        {"SetDropIni", scriptCommand<&nameAndText<&NpcOperations::setDropIni>, 2>},
        {"EnableDrop", scriptCommand<&noArguments<&NpcOperations::enableDrop>, 0>},
        {"EnabelDrop", scriptCommand<&noArguments<&NpcOperations::enableDrop>, 0>},
        {"DisableDrop", scriptCommand<&noArguments<&NpcOperations::disableDrop>, 0>},
        {"SetDropEnabled", scriptCommand<&setDropEnabled, 0>},
        {"ShowSignalTip", scriptCommand<&showSignalTip, 3>},
        {"SetSignalTipHidden", scriptCommand<&nameOnly<&NpcOperations::setSignalTipHidden>, 1>},
        {"GetNpcCount", scriptCommand<&getNpcCount, 2>},
        {"SetPartnerLevel", scriptCommand<&setPartnerLevel, 0>},
    };
    // The span points into the table, which is static and therefore outlives the call.
    return table;
}
