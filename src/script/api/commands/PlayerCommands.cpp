/*
 * Binds Lua command names to PlayerOperations: moving and placing the player, attributes,
 * switches, status effects, magic, and loading or saving. A table entry wraps a handler in the
 * scriptCommand adapter together with its minimum argument count, and the handler turns Lua
 * arguments into a call on the LiveWorld. Most handlers are templates over the operation, so
 * commands of one shape share code. Results reach a script either through a script variable it
 * names or as a pushed Lua value. The helpers sit in an unnamed namespace, which files of one
 * batch share, so new names must not clash with those of other files.
 */
#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptVariables.h"
#include "script/api/player/PlayerOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

namespace {

// The script passed at least `count` arguments (optional ones).
bool hasArguments(lua_State* state, int count)
{
    // Counts what is on the stack, so call it before pushing any result. An explicit nil counts as
    // an argument.
    return lua_gettop(state) >= count;
}

// SetPlayerPos(x, y) places the command character; SetPlayerPos(name, x, y)
// the first character of that name.
int setPlayerPosition(lua_State* state, LiveWorld& world)
{
    // hasArguments means "at least", so the longer form has to be tested first: with the order
    // reversed, ("a", 3, 4) would match the two-argument form and its name would be read as x.
    // Fewer than two arguments place nobody.
    if (hasArguments(state, 3))
        PlayerOperations::placeCharacterByName(world, luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    else if (hasArguments(state, 2))
        PlayerOperations::placeCommandCharacter(world, luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// The moves that take a tile: (x, y).
template <void (*move)(LiveWorld&, std::int32_t, std::int32_t)>
int movePlayer(lua_State* state, LiveWorld& world)
{
    // Only forwards two integers; what they mean is up to the operation, so this also serves moves
    // by direction or by pixels.
    move(world, luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int setPlayerDirection(lua_State* state, LiveWorld& world)
{
    PlayerOperations::setPlayerDirection(world, luaIntArg(state, 1));
    return 0;
}

// SetPlayerState(flag): any flag but 0 means fighting.
int setPlayerFightingState(lua_State* state, LiveWorld& world)
{
    // The comparison folds any integer to a bool, so 2 and -1 count as fighting just like 1.
    PlayerOperations::setPlayerFightingState(world, luaIntArg(state, 1) != 0);
    return 0;
}

// Takes no flag, unlike SetPlayerState, and goes to an operation of its own instead of passing
// false to setPlayerFightingState.
int endFightingStates(lua_State* /*state*/, LiveWorld& world)
{
    PlayerOperations::endPlayerFightingStates(world);
    return 0;
}

// ---- Attributes, switches, states and casting ----

// The commands of one integer argument; with none they do nothing.
template <void (*change)(LiveWorld&, std::int32_t)>
int changePlayer(lua_State* state, LiveWorld& world)
{
    // The integer is passed on unchecked, whether it is a delta or a new value; any range limit
    // has to be kept by the operation.
    change(world, luaIntArg(state, 1));
    return 0;
}

// EnableRun, DisableRun and the like: a fixed value.
template <void (*set)(LiveWorld&, bool), bool on>
int switchPlayer(lua_State* /*state*/, LiveWorld& world)
{
    set(world, on);
    // The value is fixed in the template, so arguments a script passes to EnableRun or DisableRun
    // are ignored.
    return 0;
}

// SetRunEnabled(on) and the like: no argument means on.
template <void (*set)(LiveWorld&, bool)>
int setPlayerSwitch(lua_State* state, LiveWorld& world)
{
    set(world, luaBoolArg(state, 1));
    // Calls the same operations as switchPlayer: SetRunEnabled(false) and DisableRun() end in the
    // same call.
    return 0;
}

// The commands that take nothing.
template <void (*act)(LiveWorld&)>
int actOnPlayer(lua_State* /*state*/, LiveWorld& world)
{
    act(world);
    return 0;
}

int setLevelFile(lua_State* state, LiveWorld& world)
{
    PlayerOperations::setLevelFile(world, luaStringArg(state, 1));
    return 0;
}

// LimitMana(flag): 0 allows mana, anything else forbids it.
int limitMana(lua_State* state, LiveWorld& world)
{
    // The sense is turned round, as the command speaks of a limit and the operation of a
    // permission: LimitMana(1) passes false, LimitMana(0) passes true.
    PlayerOperations::setPlayerCanUseMana(world, luaIntArg(state, 1) == 0);
    return 0;
}

// The effect is a template argument, so one handler body serves all three effects and the script
// supplies just the amount.
template <PlayerOperations::PlayerStatusEffect effect>
int applyStatusEffect(lua_State* state, LiveWorld& world)
{
    // The number goes on unscaled. Petrify and PetrifyMillisecond share this path, so Petrify(500)
    // and PetrifyMillisecond(500) do the same.
    PlayerOperations::applyPlayerStatusEffect(world, effect, luaIntArg(state, 1));
    return 0;
}

// AddAttack(delta, kind) and AddDefend(delta, kind): kind 1 when absent.
template <void (*add)(LiveWorld&, std::int32_t, std::int32_t)>
int addKindedAttribute(lua_State* state, LiveWorld& world)
{
    // The count is tested before index 2 is read: AddAttack(5) calls add with 5 and 1,
    // AddAttack(5, 2) with 5 and 2. The minimum of 1 in the table is what lets the short form
    // through.
    add(world, luaIntArg(state, 1), hasArguments(state, 2) ? luaIntArg(state, 2) : 1);
    return 0;
}

// PlayerAddEmotion(delta) and PlayerAddJustice(delta): the story counters.
int addToCounter(lua_State* state, LiveWorld& world, const char* counter)
{
    // The counter is a script variable found by its name, so the literals passed by addEmotion and
    // addJustice are keys: changing one moves the count to another variable. Those two wrappers
    // exist because a table entry has no place for a third parameter.
    PlayerOperations::addToVariable(world, counter, luaIntArg(state, 1));
    return 0;
}

int addEmotion(lua_State* state, LiveWorld& world)
{
    return addToCounter(state, world, "Emotion");
}

int addJustice(lua_State* state, LiveWorld& world)
{
    return addToCounter(state, world, "Justice");
}

// GetExp(var) stores 0 without a player; GetPlayerLevel(var) then stores
// nothing.
int storeExp(lua_State* state, LiveWorld& world)
{
    // The script passes the name of a variable and reads the result from there; nothing is
    // returned through Lua.
    ScriptVariables::setVar(world, luaStringArg(state, 1), PlayerOperations::playerExp(world));
    return 0;
}

int storeLevel(lua_State* state, LiveWorld& world)
{
    // Without a player the variable keeps whatever value it had, so a script can see an old level
    // here, whereas storeExp overwrites with 0.
    if (world.player())
        ScriptVariables::setVar(world, luaStringArg(state, 1), PlayerOperations::playerLevel(world));
    return 0;
}

int pushExp(lua_State* state, LiveWorld& world)
{
    // Hands the value back as a Lua result, hence the return of 1. It must stay equal to the
    // number of values pushed.
    lua_pushinteger(state, PlayerOperations::playerExp(world));
    return 1;
}

// UseMagic(file) and UseMagic(file, x, y); a lone second argument is
// ignored.
int useMagic(lua_State* state, LiveWorld& world)
{
    // Two arguments fail the first test and pass the second, so UseMagic(file, 7) casts as
    // UseMagic(file) does. With none, neither branch runs.
    if (hasArguments(state, 3))
        PlayerOperations::usePlayerMagicAt(world, luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    else if (hasArguments(state, 1))
        PlayerOperations::usePlayerMagic(world, luaStringArg(state, 1));
    return 0;
}

int setMagicWhenAttacked(lua_State* state, LiveWorld& world)
{
    // Both arguments are required, as the table entry demands two; there is no short form with a
    // default here.
    PlayerOperations::setPlayerMagicWhenAttacked(world, luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// LoadPlayer(index) and SavePlayer(index): without an index the file
// "player.ini" of index -1.
template <void (*transfer)(LiveWorld&, std::int32_t)>
int playerFile(lua_State* state, LiveWorld& world)
{
    // The fallback is reached only because the table registers these commands with a minimum of 0.
    // An explicit -1 makes the same call as leaving the index out.
    transfer(world, hasArguments(state, 1) ? luaIntArg(state, 1) : -1);
    return 0;
}

// The movement handlers, named so that aliases share a line of the table.
constexpr ScriptHandler walkPlayer = scriptCommand<&movePlayer<&PlayerOperations::playerWalkTo>, 2>;
// The start variants differ from walkPlayer and runPlayer in the operation alone; arguments and
// minimum count are the same.
constexpr ScriptHandler startPlayerWalk = scriptCommand<&movePlayer<&PlayerOperations::playerWalkToDestination>, 2>;
constexpr ScriptHandler runPlayer = scriptCommand<&movePlayer<&PlayerOperations::playerRunTo>, 2>;
constexpr ScriptHandler startPlayerRun = scriptCommand<&movePlayer<&PlayerOperations::playerStartRun>, 2>;
constexpr ScriptHandler jumpPlayer = scriptCommand<&movePlayer<&PlayerOperations::playerJumpTo>, 2>;
constexpr ScriptHandler walkPlayerInDirection = scriptCommand<&movePlayer<&PlayerOperations::playerWalkInDirection>, 2>;
// The pair given here is not a target tile, though it passes through the same movePlayer template.
constexpr ScriptHandler walkPlayerByPixels = scriptCommand<&movePlayer<&PlayerOperations::playerWalkByPixels>, 2>;
using StatusEffect = PlayerOperations::PlayerStatusEffect;
// These are compile-time constants, which the constexpr table below needs. Adding an effect takes
// one more constant and its table lines.
constexpr ScriptHandler petrifyPlayer = scriptCommand<&applyStatusEffect<StatusEffect::Petrified>, 1>;
constexpr ScriptHandler poisonPlayer = scriptCommand<&applyStatusEffect<StatusEffect::Poisoned>, 1>;
constexpr ScriptHandler freezePlayer = scriptCommand<&applyStatusEffect<StatusEffect::Frozen>, 1>;
// Named once because three spellings of the command use it; the table then cannot give them
// different handlers or counts by accident.
constexpr ScriptHandler setMagicWhenAttackedCommand = scriptCommand<&setMagicWhenAttacked, 2>;

}  // namespace

// The player.
// Names on one line are aliases of one command.
std::span<const CommandEntry> playerCommands()
{
    // A minimum of 0 marks commands that take nothing, have a default or count for themselves;
    // raising it would cut off their short forms. Despite similar names, GetExp and GetPlayerLevel
    // need a variable name and store into it, while GetPlayerExp takes nothing and returns the
    // value, so it also states an integer default for the adapter. In the PlayerChange entry the
    // outer changePlayer is the handler template above and the qualified one is the operation it
    // calls.
    static constexpr CommandEntry table[] = {
        {"LoadPlayer", scriptCommand<&playerFile<&PlayerOperations::loadPlayer>, 0>},
        {"SavePlayer", scriptCommand<&playerFile<&PlayerOperations::savePlayer>, 0>},
        {"SetPlayerPos", scriptCommand<&setPlayerPosition, 0>},
        {"SetPlayerDir", scriptCommand<&setPlayerDirection, 1>}, {"SetPlayrDir", scriptCommand<&setPlayerDirection, 1>},
        {"SetPlayerLum", scriptCommand<&changePlayer<&PlayerOperations::setPlayerLum>, 1>},
        {"SetLevelFile", scriptCommand<&setLevelFile, 1>},
        {"SetPlayerLevel", scriptCommand<&changePlayer<&PlayerOperations::setPlayerLevel>, 1>},
        {"SetPlayerState", scriptCommand<&setPlayerFightingState, 1>},
        {"ToNonFightingState", scriptCommand<&endFightingStates, 0>},
        {"EnableRun", scriptCommand<&switchPlayer<&PlayerOperations::setPlayerCanRun, true>, 0>},
        {"DisableRun", scriptCommand<&switchPlayer<&PlayerOperations::setPlayerCanRun, false>, 0>},
        {"EnableJump", scriptCommand<&switchPlayer<&PlayerOperations::setPlayerCanJump, true>, 0>},
        {"DisableJump", scriptCommand<&switchPlayer<&PlayerOperations::setPlayerCanJump, false>, 0>},
        {"EnableFight", scriptCommand<&switchPlayer<&PlayerOperations::setPlayerCanFight, true>, 0>},
        {"DisableFight", scriptCommand<&switchPlayer<&PlayerOperations::setPlayerCanFight, false>, 0>},
        {"PlayerGoto", walkPlayer}, {"PlayGoto", walkPlayer}, {"PlayerWalkTo", walkPlayer},
        {"PlayerGotoEx", startPlayerWalk}, {"PlayerWalkToNonBlocking", startPlayerWalk},
        {"PlayerRunTo", runPlayer},
        {"PlayerRunToEx", startPlayerRun}, {"PlayerRunToNonBlocking", startPlayerRun},
        {"PlayerJumpTo", jumpPlayer},
        {"PlayerGotoDir", walkPlayerInDirection}, {"PlayerWalkToDir", walkPlayerInDirection},
        {"PlayerGotoDirEx", walkPlayerByPixels},
        {"SetWalkIsRun", scriptCommand<&changePlayer<&PlayerOperations::setPlayerWalkIsRun>, 1>},
        {"AddMoveSpeedPercent", scriptCommand<&changePlayer<&PlayerOperations::addPlayerMoveSpeedPercent>, 1>},
        {"UseMagic", scriptCommand<&useMagic, 0>},
        {"PetrifyMillisecond", petrifyPlayer}, {"Petrify", petrifyPlayer},
        {"PoisonMillisecond", poisonPlayer}, {"Poison", poisonPlayer},
        {"FrozenMillisecond", freezePlayer}, {"Frozen", freezePlayer},
        {"AddLife", scriptCommand<&changePlayer<&PlayerOperations::addPlayerLife>, 1>},
        {"AddLifeMax", scriptCommand<&changePlayer<&PlayerOperations::addPlayerLifeMax>, 1>},
        {"AddThew", scriptCommand<&changePlayer<&PlayerOperations::addPlayerThew>, 1>},
        {"AddThewMax", scriptCommand<&changePlayer<&PlayerOperations::addPlayerThewMax>, 1>},
        {"AddMana", scriptCommand<&changePlayer<&PlayerOperations::addPlayerMana>, 1>},
        {"AddManaMax", scriptCommand<&changePlayer<&PlayerOperations::addPlayerManaMax>, 1>},
        {"AddAttack", scriptCommand<&addKindedAttribute<&PlayerOperations::addPlayerAttack>, 1>},
        {"AddDefend", scriptCommand<&addKindedAttribute<&PlayerOperations::addPlayerDefend>, 1>},
        {"AddEvade", scriptCommand<&changePlayer<&PlayerOperations::addPlayerEvade>, 1>},
        {"AddExp", scriptCommand<&changePlayer<&PlayerOperations::addPlayerExp>, 1>},
        {"FullLife", scriptCommand<&actOnPlayer<&PlayerOperations::fillPlayerLife>, 0>},
        {"FullThew", scriptCommand<&actOnPlayer<&PlayerOperations::fillPlayerThew>, 0>},
        {"FullMana", scriptCommand<&actOnPlayer<&PlayerOperations::fillPlayerMana>, 0>},
        {"UpdateState", scriptCommand<&actOnPlayer<&PlayerOperations::refreshPlayerPages>, 0>},
        {"GetExp", scriptCommand<&storeExp, 1>},
        {"GetPlayerExp", scriptCommand<&pushExp, 0, CommandDefault::Integer>},
        {"GetPlayerLevel", scriptCommand<&storeLevel, 1>},
        {"SetRunEnabled", scriptCommand<&setPlayerSwitch<&PlayerOperations::setPlayerCanRun>, 0>},
        {"SetJumpEnabled", scriptCommand<&setPlayerSwitch<&PlayerOperations::setPlayerCanJump>, 0>},
        {"SetFightEnabled", scriptCommand<&setPlayerSwitch<&PlayerOperations::setPlayerCanFight>, 0>},
        {"LimitMana", scriptCommand<&limitMana, 1>},
        {"SetPlayerMagicToUseWhenBeAttacked", setMagicWhenAttackedCommand}, {"SetPlayerMagicWhenAttacked", setMagicWhenAttackedCommand},
        {"SetPlayerMagicToUseWhenBeatacked", setMagicWhenAttackedCommand},
        {"PlayerAddEmotion", scriptCommand<&addEmotion, 1>},
        {"PlayerAddJustice", scriptCommand<&addJustice, 1>},
        {"PlayerChange", scriptCommand<&changePlayer<&PlayerOperations::changePlayer>, 1>},
    };
    // The caller gets a view, not a copy; the table is static, so the view stays valid after the
    // return.
    return table;
}
