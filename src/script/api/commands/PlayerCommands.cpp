#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

namespace {

// The script passed at least `count` arguments (optional ones).
bool hasArguments(lua_State* state, int count)
{
    return lua_gettop(state) >= count;
}

// SetPlayerPos(x, y) places the command character; SetPlayerPos(name, x, y)
// the first character of that name.
int setPlayerPosition(lua_State* state, ScriptAPI& api)
{
    if (hasArguments(state, 3))
        api.placeCharacterByName(luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    else if (hasArguments(state, 2))
        api.placeCommandCharacter(luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// The moves that take a tile: (x, y).
template <void (ScriptAPI::*move)(std::int32_t, std::int32_t)>
int movePlayer(lua_State* state, ScriptAPI& api)
{
    (api.*move)(luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int setPlayerDirection(lua_State* state, ScriptAPI& api)
{
    api.setPlayerDirection(luaIntArg(state, 1));
    return 0;
}

// SetPlayerState(flag): any flag but 0 means fighting.
int setPlayerFightingState(lua_State* state, ScriptAPI& api)
{
    api.setPlayerFightingState(luaIntArg(state, 1) != 0);
    return 0;
}

int endFightingStates(lua_State* /*state*/, ScriptAPI& api)
{
    api.endPlayerFightingStates();
    return 0;
}

// ---- Attributes, switches, states and casting ----

// The commands of one integer argument; with none they do nothing.
template <void (ScriptAPI::*change)(std::int32_t)>
int changePlayer(lua_State* state, ScriptAPI& api)
{
    (api.*change)(luaIntArg(state, 1));
    return 0;
}

// EnableRun, DisableRun and the like: a fixed value.
template <void (ScriptAPI::*set)(bool), bool on>
int switchPlayer(lua_State* /*state*/, ScriptAPI& api)
{
    (api.*set)(on);
    return 0;
}

// SetRunEnabled(on) and the like: no argument means on.
template <void (ScriptAPI::*set)(bool)>
int setPlayerSwitch(lua_State* state, ScriptAPI& api)
{
    (api.*set)(luaBoolArg(state, 1));
    return 0;
}

// The commands that take nothing.
template <void (ScriptAPI::*act)()>
int actOnPlayer(lua_State* /*state*/, ScriptAPI& api)
{
    (api.*act)();
    return 0;
}

int setLevelFile(lua_State* state, ScriptAPI& api)
{
    api.setLevelFile(luaStringArg(state, 1));
    return 0;
}

// LimitMana(flag): 0 allows mana, anything else forbids it.
int limitMana(lua_State* state, ScriptAPI& api)
{
    api.setPlayerCanUseMana(luaIntArg(state, 1) == 0);
    return 0;
}

template <ScriptAPI::PlayerStatusEffect effect>
int applyStatusEffect(lua_State* state, ScriptAPI& api)
{
    api.applyPlayerStatusEffect(effect, luaIntArg(state, 1));
    return 0;
}

// AddAttack(delta, kind) and AddDefend(delta, kind): kind 1 when absent.
template <void (ScriptAPI::*add)(std::int32_t, std::int32_t)>
int addKindedAttribute(lua_State* state, ScriptAPI& api)
{
    (api.*add)(luaIntArg(state, 1), hasArguments(state, 2) ? luaIntArg(state, 2) : 1);
    return 0;
}

// PlayerAddEmotion(delta) and PlayerAddJustice(delta): the story counters.
int addToCounter(lua_State* state, ScriptAPI& api, const char* counter)
{
    api.addToVariable(counter, luaIntArg(state, 1));
    return 0;
}

int addEmotion(lua_State* state, ScriptAPI& api)
{
    return addToCounter(state, api, "Emotion");
}

int addJustice(lua_State* state, ScriptAPI& api)
{
    return addToCounter(state, api, "Justice");
}

// GetExp(var) stores 0 without a player; GetPlayerLevel(var) then stores
// nothing.
int storeExp(lua_State* state, ScriptAPI& api)
{
    api.setVar(luaStringArg(state, 1), api.playerExp());
    return 0;
}

int storeLevel(lua_State* state, ScriptAPI& api)
{
    if (api.gameManager().player())
        api.setVar(luaStringArg(state, 1), api.playerLevel());
    return 0;
}

int pushExp(lua_State* state, ScriptAPI& api)
{
    lua_pushinteger(state, api.playerExp());
    return 1;
}

// UseMagic(file) and UseMagic(file, x, y); a lone second argument is
// ignored.
int useMagic(lua_State* state, ScriptAPI& api)
{
    if (hasArguments(state, 3))
        api.usePlayerMagicAt(luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    else if (hasArguments(state, 1))
        api.usePlayerMagic(luaStringArg(state, 1));
    return 0;
}

int setMagicWhenAttacked(lua_State* state, ScriptAPI& api)
{
    api.setPlayerMagicWhenAttacked(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// LoadPlayer(index) and SavePlayer(index): without an index the file
// "player.ini" of index -1.
template <void (ScriptAPI::*transfer)(std::int32_t)>
int playerFile(lua_State* state, ScriptAPI& api)
{
    (api.*transfer)(hasArguments(state, 1) ? luaIntArg(state, 1) : -1);
    return 0;
}

// The movement handlers, named so that aliases share a line of the table.
constexpr ScriptHandler walkPlayer = scriptCommand<&movePlayer<&ScriptAPI::playerWalkTo>, 2>;
constexpr ScriptHandler startPlayerWalk = scriptCommand<&movePlayer<&ScriptAPI::playerWalkToDestination>, 2>;
constexpr ScriptHandler runPlayer = scriptCommand<&movePlayer<&ScriptAPI::playerRunTo>, 2>;
constexpr ScriptHandler startPlayerRun = scriptCommand<&movePlayer<&ScriptAPI::playerStartRun>, 2>;
constexpr ScriptHandler jumpPlayer = scriptCommand<&movePlayer<&ScriptAPI::playerJumpTo>, 2>;
constexpr ScriptHandler walkPlayerInDirection = scriptCommand<&movePlayer<&ScriptAPI::playerWalkInDirection>, 2>;
constexpr ScriptHandler walkPlayerByPixels = scriptCommand<&movePlayer<&ScriptAPI::playerWalkByPixels>, 2>;
constexpr ScriptHandler petrifyPlayer = scriptCommand<&applyStatusEffect<ScriptAPI::PlayerStatusEffect::Petrified>, 1>;
constexpr ScriptHandler poisonPlayer = scriptCommand<&applyStatusEffect<ScriptAPI::PlayerStatusEffect::Poisoned>, 1>;
constexpr ScriptHandler freezePlayer = scriptCommand<&applyStatusEffect<ScriptAPI::PlayerStatusEffect::Frozen>, 1>;
constexpr ScriptHandler setMagicWhenAttackedCommand = scriptCommand<&setMagicWhenAttacked, 2>;

}  // namespace

// The player.
// Names on one line are aliases of one command.
std::span<const CommandEntry> playerCommands()
{
    static constexpr CommandEntry table[] = {
        {"LoadPlayer", scriptCommand<&playerFile<&ScriptAPI::loadPlayer>, 0>},
        {"SavePlayer", scriptCommand<&playerFile<&ScriptAPI::savePlayer>, 0>},
        {"SetPlayerPos", scriptCommand<&setPlayerPosition, 0>},
        {"SetPlayerDir", scriptCommand<&setPlayerDirection, 1>}, {"SetPlayrDir", scriptCommand<&setPlayerDirection, 1>},
        {"SetPlayerLum", scriptCommand<&changePlayer<&ScriptAPI::setPlayerLum>, 1>},
        {"SetLevelFile", scriptCommand<&setLevelFile, 1>},
        {"SetPlayerLevel", scriptCommand<&changePlayer<&ScriptAPI::setPlayerLevel>, 1>},
        {"SetPlayerState", scriptCommand<&setPlayerFightingState, 1>},
        {"ToNonFightingState", scriptCommand<&endFightingStates, 0>},
        {"EnableRun", scriptCommand<&switchPlayer<&ScriptAPI::setPlayerCanRun, true>, 0>},
        {"DisableRun", scriptCommand<&switchPlayer<&ScriptAPI::setPlayerCanRun, false>, 0>},
        {"EnableJump", scriptCommand<&switchPlayer<&ScriptAPI::setPlayerCanJump, true>, 0>},
        {"DisableJump", scriptCommand<&switchPlayer<&ScriptAPI::setPlayerCanJump, false>, 0>},
        {"EnableFight", scriptCommand<&switchPlayer<&ScriptAPI::setPlayerCanFight, true>, 0>},
        {"DisableFight", scriptCommand<&switchPlayer<&ScriptAPI::setPlayerCanFight, false>, 0>},
        {"PlayerGoto", walkPlayer}, {"PlayGoto", walkPlayer}, {"PlayerWalkTo", walkPlayer},
        {"PlayerGotoEx", startPlayerWalk}, {"PlayerWalkToNonBlocking", startPlayerWalk},
        {"PlayerRunTo", runPlayer},
        {"PlayerRunToEx", startPlayerRun}, {"PlayerRunToNonBlocking", startPlayerRun},
        {"PlayerJumpTo", jumpPlayer},
        {"PlayerGotoDir", walkPlayerInDirection}, {"PlayerWalkToDir", walkPlayerInDirection},
        {"PlayerGotoDirEx", walkPlayerByPixels},
        {"SetWalkIsRun", scriptCommand<&changePlayer<&ScriptAPI::setPlayerWalkIsRun>, 1>},
        {"AddMoveSpeedPercent", scriptCommand<&changePlayer<&ScriptAPI::addPlayerMoveSpeedPercent>, 1>},
        {"UseMagic", scriptCommand<&useMagic, 0>},
        {"PetrifyMillisecond", petrifyPlayer}, {"Petrify", petrifyPlayer},
        {"PoisonMillisecond", poisonPlayer}, {"Poison", poisonPlayer},
        {"FrozenMillisecond", freezePlayer}, {"Frozen", freezePlayer},
        {"AddLife", scriptCommand<&changePlayer<&ScriptAPI::addPlayerLife>, 1>},
        {"AddLifeMax", scriptCommand<&changePlayer<&ScriptAPI::addPlayerLifeMax>, 1>},
        {"AddThew", scriptCommand<&changePlayer<&ScriptAPI::addPlayerThew>, 1>},
        {"AddThewMax", scriptCommand<&changePlayer<&ScriptAPI::addPlayerThewMax>, 1>},
        {"AddMana", scriptCommand<&changePlayer<&ScriptAPI::addPlayerMana>, 1>},
        {"AddManaMax", scriptCommand<&changePlayer<&ScriptAPI::addPlayerManaMax>, 1>},
        {"AddAttack", scriptCommand<&addKindedAttribute<&ScriptAPI::addPlayerAttack>, 1>},
        {"AddDefend", scriptCommand<&addKindedAttribute<&ScriptAPI::addPlayerDefend>, 1>},
        {"AddEvade", scriptCommand<&changePlayer<&ScriptAPI::addPlayerEvade>, 1>},
        {"AddExp", scriptCommand<&changePlayer<&ScriptAPI::addPlayerExp>, 1>},
        {"FullLife", scriptCommand<&actOnPlayer<&ScriptAPI::fillPlayerLife>, 0>},
        {"FullThew", scriptCommand<&actOnPlayer<&ScriptAPI::fillPlayerThew>, 0>},
        {"FullMana", scriptCommand<&actOnPlayer<&ScriptAPI::fillPlayerMana>, 0>},
        {"UpdateState", scriptCommand<&actOnPlayer<&ScriptAPI::refreshPlayerPages>, 0>},
        {"GetExp", scriptCommand<&storeExp, 1>},
        {"GetPlayerExp", scriptCommand<&pushExp, 0, CommandDefault::Integer>},
        {"GetPlayerLevel", scriptCommand<&storeLevel, 1>},
        {"SetRunEnabled", scriptCommand<&setPlayerSwitch<&ScriptAPI::setPlayerCanRun>, 0>},
        {"SetJumpEnabled", scriptCommand<&setPlayerSwitch<&ScriptAPI::setPlayerCanJump>, 0>},
        {"SetFightEnabled", scriptCommand<&setPlayerSwitch<&ScriptAPI::setPlayerCanFight>, 0>},
        {"LimitMana", scriptCommand<&limitMana, 1>},
        {"SetPlayerMagicToUseWhenBeAttacked", setMagicWhenAttackedCommand}, {"SetPlayerMagicWhenAttacked", setMagicWhenAttackedCommand},
        {"SetPlayerMagicToUseWhenBeatacked", setMagicWhenAttackedCommand},
        {"PlayerAddEmotion", scriptCommand<&addEmotion, 1>},
        {"PlayerAddJustice", scriptCommand<&addJustice, 1>},
        {"PlayerChange", scriptCommand<&changePlayer<&ScriptAPI::changePlayer>, 1>},
    };
    return table;
}
