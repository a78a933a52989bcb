#include "script/api/CommandTable.h"

#include "game/GameManager.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"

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
int setPlayerPosition(lua_State* state, GameManager& game)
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
int movePlayer(lua_State* state, GameManager& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 2))
        (api->*move)(luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int setPlayerDirection(lua_State* state, GameManager& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        api->setPlayerDirection(luaIntArg(state, 1));
    return 0;
}

// SetPlayerState(flag): any flag but 0 means fighting.
int setPlayerFightingState(lua_State* state, GameManager& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && hasArguments(state, 1))
        api->setPlayerFightingState(luaIntArg(state, 1) != 0);
    return 0;
}

int endFightingStates(lua_State* /*state*/, GameManager& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->endPlayerFightingStates();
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

}  // namespace

// The player.
// Names on one line are aliases of one command. Those still on the shared
// stub are not built yet.
std::span<const CommandEntry> playerCommands()
{
    static constexpr CommandEntry table[] = {
        {"LoadPlayer", unbuiltCommand},
        {"SavePlayer", unbuiltCommand},
        {"SetPlayerPos", worldCommand<&setPlayerPosition>},
        {"SetPlayerDir", worldCommand<&setPlayerDirection>}, {"SetPlayrDir", worldCommand<&setPlayerDirection>},
        {"SetPlayerLum", unbuiltCommand},
        {"SetLevelFile", unbuiltCommand},
        {"SetPlayerLevel", unbuiltCommand},
        {"SetPlayerState", worldCommand<&setPlayerFightingState>},
        {"ToNonFightingState", worldCommand<&endFightingStates>},
        {"EnableRun", unbuiltCommand},
        {"DisableRun", unbuiltCommand},
        {"EnableJump", unbuiltCommand},
        {"DisableJump", unbuiltCommand},
        {"EnableFight", unbuiltCommand},
        {"DisableFight", unbuiltCommand},
        {"PlayerGoto", walkPlayer}, {"PlayGoto", walkPlayer}, {"PlayerWalkTo", walkPlayer},
        {"PlayerGotoEx", startPlayerWalk}, {"PlayerWalkToNonBlocking", startPlayerWalk},
        {"PlayerRunTo", runPlayer},
        {"PlayerRunToEx", startPlayerRun}, {"PlayerRunToNonBlocking", startPlayerRun},
        {"PlayerJumpTo", jumpPlayer},
        {"PlayerGotoDir", walkPlayerInDirection}, {"PlayerWalkToDir", walkPlayerInDirection},
        {"PlayerGotoDirEx", walkPlayerByPixels},
        {"SetWalkIsRun", unbuiltCommand},
        {"AddMoveSpeedPercent", unbuiltCommand},
        {"UseMagic", unbuiltCommand},
        {"PetrifyMillisecond", unbuiltCommand}, {"Petrify", unbuiltCommand},
        {"PoisonMillisecond", unbuiltCommand}, {"Poison", unbuiltCommand},
        {"FrozenMillisecond", unbuiltCommand}, {"Frozen", unbuiltCommand},
        {"AddLife", unbuiltCommand},
        {"AddLifeMax", unbuiltCommand},
        {"AddThew", unbuiltCommand},
        {"AddThewMax", unbuiltCommand},
        {"AddMana", unbuiltCommand},
        {"AddManaMax", unbuiltCommand},
        {"AddAttack", unbuiltCommand},
        {"AddDefend", unbuiltCommand},
        {"AddEvade", unbuiltCommand},
        {"AddExp", unbuiltCommand},
        {"FullLife", unbuiltCommand},
        {"FullThew", unbuiltCommand},
        {"FullMana", unbuiltCommand},
        {"UpdateState", unbuiltCommand},
        {"GetExp", unbuiltCommand},
        {"GetPlayerExp", unbuiltCommand},
        {"GetPlayerLevel", unbuiltCommand},
        {"SetRunEnabled", unbuiltCommand},
        {"SetJumpEnabled", unbuiltCommand},
        {"SetFightEnabled", unbuiltCommand},
        {"LimitMana", unbuiltCommand},
        {"SetPlayerMagicToUseWhenBeAttacked", unbuiltCommand}, {"SetPlayerMagicWhenAttacked", unbuiltCommand}, {"SetPlayerMagicToUseWhenBeatacked", unbuiltCommand},
        {"PlayerAddEmotion", unbuiltCommand},
        {"PlayerAddJustice", unbuiltCommand},
        {"PlayerChange", unbuiltCommand},
    };
    return table;
}
