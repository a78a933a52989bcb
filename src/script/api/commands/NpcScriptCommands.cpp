/*
 * Binds Lua command names for character scripts, destinations and magic to NpcOperations,
 * MagicOperations and EntityFileOperations. The table pairs a name with a handler wrapped by the
 * scriptCommand adapter; the handler unpacks the Lua arguments and calls the operation. Where one
 * command has several forms, the number of arguments decides whether a live character, the script
 * target or a saved list is changed, so those handlers are registered with a minimum of 0 and do
 * their own counting.
 */
#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/entityfiles/EntityFileOperations.h"
#include "script/api/magic/MagicOperations.h"
#include "script/api/npc/NpcOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace NpcScriptCommandsDetail {

using TextOperation = void (*)(LiveWorld&, const std::string&, const std::string&);
using ListOperation = void (*)(LiveWorld&, const std::string&, const std::string&, const std::string&);

// Two arguments change a live character; a list file as third argument
// edits that list instead and no live character.
template <TextOperation live, ListOperation inList>
int scriptCommand(lua_State* state, LiveWorld& world)
{
    // With a minimum of 0 in the table, this count is the sole check: one argument or none changes
    // nothing. Lua counts an explicit nil as an argument, so (name, script, nil) has a count of 3
    // and takes the list branch, not the live one.
    const int count = lua_gettop(state);
    if (count >= 3)
        inList(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    else if (count == 2)
        live(world, luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

// NpcPropertyHandlers has a template of the same name. The separate namespaces keep the two apart
// when both files land in one batch, so do not merge them.
template <TextOperation operation>
int nameAndText(lua_State* state, LiveWorld& world)
{
    operation(world, luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

// The two integers are forwarded in the script's order, for a destination as well as for
// SetKeepAttack.
template <void (*operation)(LiveWorld&, const std::string&, std::int32_t, std::int32_t)>
int nameAndTile(lua_State* state, LiveWorld& world)
{
    operation(world, luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    return 0;
}

// Here the integer comes last, after both texts; a command with another order needs its own
// handler, since the indices are fixed.
template <void (*operation)(LiveWorld&, const std::string&, const std::string&, std::int32_t)>
int nameTextAndInt(lua_State* state, LiveWorld& world)
{
    operation(world, luaStringArg(state, 1), luaStringArg(state, 2), luaIntArg(state, 3));
    return 0;
}

// SetNpcMagicFile(name, magic), or SetNpcMagicFile(magic) for the script
// target.
int setNpcMagicFile(lua_State* state, LiveWorld& world)
{
    // The longer form is tested first because the meaning of index 1 depends on it: a name with
    // two arguments, the magic file with one. The empty name passed in the short form selects the
    // script target.
    if (lua_gettop(state) >= 2)
        NpcOperations::setNpcMagicFile(world, luaStringArg(state, 1), luaStringArg(state, 2));
    else if (lua_gettop(state) == 1)
        NpcOperations::setNpcMagicFile(world, "", luaStringArg(state, 1));
    return 0;
}

// SetNpcMagicLevel(name, level) sets both levels; SetNpcMagicLevel(name,
// magic, level) teaches a party character the magic at that level, or
// gives a character outside the party the magic and both levels.
int setNpcMagicLevel(lua_State* state, LiveWorld& world)
{
    // The level moves with the form: ("a", 5) reads it from index 2, ("a", "m", 5) from index 3.
    // The two forms also end in different modules, so a change to how levels are set may have to
    // be made in both. A name alone does nothing.
    if (lua_gettop(state) >= 3)
        MagicOperations::setNpcMagicLevel(world, luaStringArg(state, 1), luaStringArg(state, 2), luaIntArg(state, 3));
    else if (lua_gettop(state) == 2)
        NpcOperations::setNpcAttackAndMagicLevel(world, luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// Takes the name alone; the minimum of 1 in the table keeps a call without it from getting here.
int setNpcPartner(lua_State* state, LiveWorld& world)
{
    NpcOperations::setNpcPartner(world, luaStringArg(state, 1));
    return 0;
}

}  // namespace NpcScriptCommandsDetail

// Character scripts and magic lists.
// Names on one line are aliases of one command.
std::span<const CommandEntry> npcScriptCommands()
{
    using namespace NpcScriptCommandsDetail;
    // Two templates called scriptCommand meet in this table. The outer one is the adapter, given a
    // handler and a minimum count; the inner one is the template above, given a live and a list
    // operation. The kind of template arguments tells them apart, so keep the signatures distinct.
    // The using directive stays inside the function so that these names do not spread through a
    // batch.
    static constexpr CommandEntry table[] = {
        {"SetNpcScript",
         scriptCommand<&scriptCommand<&NpcOperations::setNpcScript, &EntityFileOperations::setNpcScriptInFile>, 0>},
        {"SetNpcDeathScript",
         scriptCommand<&scriptCommand<&NpcOperations::setNpcDeathScript, &EntityFileOperations::setNpcDeathScriptInFile>,
                       0>},
        {"SetAllNpcScript", scriptCommand<&nameAndText<&NpcOperations::setAllNpcScript>, 2>},
        {"SetAllNpcDeathScript", scriptCommand<&nameAndText<&NpcOperations::setAllNpcDeathScript>, 2>},
        {"SetNpcDestination", scriptCommand<&nameAndTile<&NpcOperations::setNpcDestination>, 3>},
        {"ChangeFlyIni", scriptCommand<&nameAndText<&NpcOperations::changeFlyIni>, 2>},
        {"ChangeNpcFlyIni", scriptCommand<&nameAndText<&NpcOperations::changeFlyIni>, 2>},
        {"ChangeFlyIni2", scriptCommand<&nameAndText<&NpcOperations::changeFlyIni2>, 2>},
        {"ChangeNpcFlyIni2", scriptCommand<&nameAndText<&NpcOperations::changeFlyIni2>, 2>},
        {"AddFlyInis", scriptCommand<&nameTextAndInt<&NpcOperations::addFlyInis>, 3>},
        {"AddNpcFlyInis", scriptCommand<&nameTextAndInt<&NpcOperations::addFlyInis>, 3>},
        {"AddNpcMagic", scriptCommand<&nameAndText<&NpcOperations::addNpcMagic>, 2>},
        {"SetKeepAttack", scriptCommand<&nameAndTile<&NpcOperations::setKeepAttack>, 3>},
        {"SetNpcKeepAttack", scriptCommand<&nameAndTile<&NpcOperations::setKeepAttack>, 3>},
        {"SetNpcMagicFile", scriptCommand<&setNpcMagicFile, 0>},
        {"SetNpcMagicLevel", scriptCommand<&setNpcMagicLevel, 0>},
        {"SetNpcMagicToUseWhenBeAttacked", scriptCommand<&nameTextAndInt<&NpcOperations::setNpcMagicWhenAttacked>, 3>},
        {"SetNpcMagicWhenAttacked", scriptCommand<&nameTextAndInt<&NpcOperations::setNpcMagicWhenAttacked>, 3>},
        {"SetNpcMagicToUseWhenBeatacked", scriptCommand<&nameTextAndInt<&NpcOperations::setNpcMagicWhenAttacked>, 3>},
        {"SetNpcPartner", scriptCommand<&setNpcPartner, 1>},
    };
    // Static storage keeps the entries alive behind the returned span; a plain local array would
    // be gone by then.
    return table;
}
