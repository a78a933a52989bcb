#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

namespace {

// The commands below need at least this many arguments; with fewer they do
// nothing.
bool hasArguments(lua_State* state, int count)
{
    return lua_gettop(state) >= count;
}

// SetPlayerPos(x, y) places the command character; SetPlayerPos(name, x, y)
// the first character of that name.
int setPlayerPosition(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api)
        return 0;
    if (hasArguments(state, 3))
        api->placeCharacterByName(luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    else if (hasArguments(state, 2))
        api->placeCommandCharacter(luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// The moves that take a tile: (x, y).
template <void (ScriptAPI::*move)(std::int32_t, std::int32_t)>
int movePlayer(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 2))
        (api->*move)(luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int setPlayerDirection(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        api->setPlayerDirection(luaIntArg(state, 1));
    return 0;
}

// SetPlayerState(flag): any flag but 0 means fighting.
int setPlayerFightingState(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        api->setPlayerFightingState(luaIntArg(state, 1) != 0);
    return 0;
}

int endFightingStates(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->endPlayerFightingStates();
    return 0;
}

// ---- Attributes, switches, states and casting ----

// The commands of one integer argument; with none they do nothing.
template <void (ScriptAPI::*change)(std::int32_t)>
int changePlayer(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        (api->*change)(luaIntArg(state, 1));
    return 0;
}

// EnableRun, DisableRun and the like: a fixed value.
template <void (ScriptAPI::*set)(bool), bool on>
int switchPlayer(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        (api->*set)(on);
    return 0;
}

// SetRunEnabled(on) and the like: no argument means on.
template <void (ScriptAPI::*set)(bool)>
int setPlayerSwitch(lua_State* state, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        (api->*set)(luaBoolArg(state, 1));
    return 0;
}

// The commands that take nothing.
template <void (ScriptAPI::*act)()>
int actOnPlayer(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        (api->*act)();
    return 0;
}

int setLevelFile(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        api->setLevelFile(luaStringArg(state, 1));
    return 0;
}

// LimitMana(flag): 0 allows mana, anything else forbids it.
int limitMana(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        api->setPlayerCanUseMana(luaIntArg(state, 1) == 0);
    return 0;
}

template <ScriptAPI::PlayerStatusEffect effect>
int applyStatusEffect(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        api->applyPlayerStatusEffect(effect, luaIntArg(state, 1));
    return 0;
}

// AddAttack(delta, kind) and AddDefend(delta, kind): kind 1 when absent.
template <void (ScriptAPI::*add)(std::int32_t, std::int32_t)>
int addKindedAttribute(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        (api->*add)(luaIntArg(state, 1), hasArguments(state, 2) ? luaIntArg(state, 2) : 1);
    return 0;
}

// PlayerAddEmotion(delta) and PlayerAddJustice(delta): the story counters.
int addToCounter(lua_State* state, LiveWorld& game, const char* counter)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        api->addToVariable(counter, luaIntArg(state, 1));
    return 0;
}

int addEmotion(lua_State* state, LiveWorld& game)
{
    return addToCounter(state, game, "Emotion");
}

int addJustice(lua_State* state, LiveWorld& game)
{
    return addToCounter(state, game, "Justice");
}

// GetExp(var) stores 0 without a player; GetPlayerLevel(var) then stores
// nothing.
int storeExp(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        api->setVar(luaStringArg(state, 1), api->playerExp());
    return 0;
}

int storeLevel(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && game.player() && hasArguments(state, 1))
        api->setVar(luaStringArg(state, 1), api->playerLevel());
    return 0;
}

int pushExp(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    lua_pushinteger(state, api ? api->playerExp() : 0);
    return 1;
}

// UseMagic(file) and UseMagic(file, x, y); a lone second argument is
// ignored.
int useMagic(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api)
        return 0;
    if (hasArguments(state, 3))
        api->usePlayerMagicAt(luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3));
    else if (hasArguments(state, 1))
        api->usePlayerMagic(luaStringArg(state, 1));
    return 0;
}

int setMagicWhenAttacked(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 2))
        api->setPlayerMagicWhenAttacked(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// LoadPlayer(index) and SavePlayer(index): without an index the file
// "player.ini" of index -1.
template <void (ScriptAPI::*transfer)(std::int32_t)>
int playerFile(lua_State* state, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        (api->*transfer)(hasArguments(state, 1) ? luaIntArg(state, 1) : -1);
    return 0;
}

// The movement handlers, named so that aliases share a line of the table.
constexpr ScriptHandler walkPlayer = worldCommand<&movePlayer<&ScriptAPI::playerWalkTo>>;
constexpr ScriptHandler startPlayerWalk = worldCommand<&movePlayer<&ScriptAPI::playerWalkToDestination>>;
constexpr ScriptHandler runPlayer = worldCommand<&movePlayer<&ScriptAPI::playerRunTo>>;
constexpr ScriptHandler startPlayerRun = worldCommand<&movePlayer<&ScriptAPI::playerStartRun>>;
constexpr ScriptHandler jumpPlayer = worldCommand<&movePlayer<&ScriptAPI::playerJumpTo>>;
constexpr ScriptHandler walkPlayerInDirection = worldCommand<&movePlayer<&ScriptAPI::playerWalkInDirection>>;
constexpr ScriptHandler walkPlayerByPixels = worldCommand<&movePlayer<&ScriptAPI::playerWalkByPixels>>;
constexpr ScriptHandler petrifyPlayer = worldCommand<&applyStatusEffect<ScriptAPI::PlayerStatusEffect::Petrified>>;
constexpr ScriptHandler poisonPlayer = worldCommand<&applyStatusEffect<ScriptAPI::PlayerStatusEffect::Poisoned>>;
constexpr ScriptHandler freezePlayer = worldCommand<&applyStatusEffect<ScriptAPI::PlayerStatusEffect::Frozen>>;
constexpr ScriptHandler setMagicWhenAttackedCommand = worldCommand<&setMagicWhenAttacked>;

}  // namespace

// The player.
// Names on one line are aliases of one command.
std::span<const CommandEntry> playerCommands()
{
    static constexpr CommandEntry table[] = {
        {"LoadPlayer", worldCommand<&playerFile<&ScriptAPI::loadPlayer>>},
        {"SavePlayer", worldCommand<&playerFile<&ScriptAPI::savePlayer>>},
        {"SetPlayerPos", worldCommand<&setPlayerPosition>},
        {"SetPlayerDir", worldCommand<&setPlayerDirection>}, {"SetPlayrDir", worldCommand<&setPlayerDirection>},
        {"SetPlayerLum", worldCommand<&changePlayer<&ScriptAPI::setPlayerLum>>},
        {"SetLevelFile", worldCommand<&setLevelFile>},
        {"SetPlayerLevel", worldCommand<&changePlayer<&ScriptAPI::setPlayerLevel>>},
        {"SetPlayerState", worldCommand<&setPlayerFightingState>},
        {"ToNonFightingState", worldCommand<&endFightingStates>},
        {"EnableRun", worldCommand<&switchPlayer<&ScriptAPI::setPlayerCanRun, true>>},
        {"DisableRun", worldCommand<&switchPlayer<&ScriptAPI::setPlayerCanRun, false>>},
        {"EnableJump", worldCommand<&switchPlayer<&ScriptAPI::setPlayerCanJump, true>>},
        {"DisableJump", worldCommand<&switchPlayer<&ScriptAPI::setPlayerCanJump, false>>},
        {"EnableFight", worldCommand<&switchPlayer<&ScriptAPI::setPlayerCanFight, true>>},
        {"DisableFight", worldCommand<&switchPlayer<&ScriptAPI::setPlayerCanFight, false>>},
        {"PlayerGoto", walkPlayer}, {"PlayGoto", walkPlayer}, {"PlayerWalkTo", walkPlayer},
        {"PlayerGotoEx", startPlayerWalk}, {"PlayerWalkToNonBlocking", startPlayerWalk},
        {"PlayerRunTo", runPlayer},
        {"PlayerRunToEx", startPlayerRun}, {"PlayerRunToNonBlocking", startPlayerRun},
        {"PlayerJumpTo", jumpPlayer},
        {"PlayerGotoDir", walkPlayerInDirection}, {"PlayerWalkToDir", walkPlayerInDirection},
        {"PlayerGotoDirEx", walkPlayerByPixels},
        {"SetWalkIsRun", worldCommand<&changePlayer<&ScriptAPI::setPlayerWalkIsRun>>},
        {"AddMoveSpeedPercent", worldCommand<&changePlayer<&ScriptAPI::addPlayerMoveSpeedPercent>>},
        {"UseMagic", worldCommand<&useMagic>},
        {"PetrifyMillisecond", petrifyPlayer}, {"Petrify", petrifyPlayer},
        {"PoisonMillisecond", poisonPlayer}, {"Poison", poisonPlayer},
        {"FrozenMillisecond", freezePlayer}, {"Frozen", freezePlayer},
        {"AddLife", worldCommand<&changePlayer<&ScriptAPI::addPlayerLife>>},
        {"AddLifeMax", worldCommand<&changePlayer<&ScriptAPI::addPlayerLifeMax>>},
        {"AddThew", worldCommand<&changePlayer<&ScriptAPI::addPlayerThew>>},
        {"AddThewMax", worldCommand<&changePlayer<&ScriptAPI::addPlayerThewMax>>},
        {"AddMana", worldCommand<&changePlayer<&ScriptAPI::addPlayerMana>>},
        {"AddManaMax", worldCommand<&changePlayer<&ScriptAPI::addPlayerManaMax>>},
        {"AddAttack", worldCommand<&addKindedAttribute<&ScriptAPI::addPlayerAttack>>},
        {"AddDefend", worldCommand<&addKindedAttribute<&ScriptAPI::addPlayerDefend>>},
        {"AddEvade", worldCommand<&changePlayer<&ScriptAPI::addPlayerEvade>>},
        {"AddExp", worldCommand<&changePlayer<&ScriptAPI::addPlayerExp>>},
        {"FullLife", worldCommand<&actOnPlayer<&ScriptAPI::fillPlayerLife>>},
        {"FullThew", worldCommand<&actOnPlayer<&ScriptAPI::fillPlayerThew>>},
        {"FullMana", worldCommand<&actOnPlayer<&ScriptAPI::fillPlayerMana>>},
        {"UpdateState", worldCommand<&actOnPlayer<&ScriptAPI::refreshPlayerPages>>},
        {"GetExp", worldCommand<&storeExp>},
        {"GetPlayerExp", worldCommand<&pushExp, CommandDefault::Integer>},
        {"GetPlayerLevel", worldCommand<&storeLevel>},
        {"SetRunEnabled", worldCommand<&setPlayerSwitch<&ScriptAPI::setPlayerCanRun>>},
        {"SetJumpEnabled", worldCommand<&setPlayerSwitch<&ScriptAPI::setPlayerCanJump>>},
        {"SetFightEnabled", worldCommand<&setPlayerSwitch<&ScriptAPI::setPlayerCanFight>>},
        {"LimitMana", worldCommand<&limitMana>},
        {"SetPlayerMagicToUseWhenBeAttacked", setMagicWhenAttackedCommand}, {"SetPlayerMagicWhenAttacked", setMagicWhenAttackedCommand},
        {"SetPlayerMagicToUseWhenBeatacked", setMagicWhenAttackedCommand},
        {"PlayerAddEmotion", worldCommand<&addEmotion>},
        {"PlayerAddJustice", worldCommand<&addJustice>},
        {"PlayerChange", worldCommand<&changePlayer<&ScriptAPI::changePlayer>>},
    };
    return table;
}
