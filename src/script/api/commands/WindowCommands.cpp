#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <string>
#include <vector>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace WindowCommandHandlers {

// ShowMiniGame's defaults when it is not given all five arguments.
constexpr std::int32_t kDefaultMiniGameBank = 50;

// OpenPaper(kind, text 1, ..., text n).
int openPaper(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    const int count = lua_gettop(state);
    if (!api || count < 2)
        return 0;
    std::vector<std::string> texts;
    for (int index = 2; index <= count; ++index)
        texts.push_back(luaStringArg(state, index));
    api->openPaper(luaIntArg(state, 1), texts);
    return 0;
}

// ShowGamble(stake, opponent) -> 1 or 0.
int showGamble(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    const std::int32_t won = api ? api->gamble(luaIntArg(state, 1), luaIntArg(state, 2)) : 0;
    lua_pushinteger(state, won);
    return 1;
}

// Gamble(stake, opponent, variable): the outcome goes into the variable.
int gambleToVariable(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (!api || lua_gettop(state) < 3)
        return 0;
    const int nameType = lua_type(state, 3);
    if (nameType != LUA_TSTRING && nameType != LUA_TNUMBER)
        return 0;
    api->gambleToVariable(luaIntArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3));
    return 0;
}

// ShowDiceGame(title).
int showDiceGame(lua_State* state, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->showDiceGame(luaStringArg(state, 1));
    return 0;
}

// ShowFishGame(): its arguments are not read.
int showFishGame(lua_State*, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->showFishGame();
    return 0;
}

// ShowMiniGame(kind, bank, opponent, character name, variable). Only the
// full form reads more than the kind, which is read as text: a number
// names no game.
int showMiniGame(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    const int count = lua_gettop(state);
    if (!api || count < 1)
        return 0;
    if (count != 5) {
        api->showMiniGame(luaStringArg(state, 1), kDefaultMiniGameBank, 0, "", "");
        return 0;
    }
    api->showMiniGame(luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3), luaStringArg(state, 4),
                      luaStringArg(state, 5));
    return 0;
}

}  // namespace WindowCommandHandlers

// Game windows and mini-games.
// Names on one line are aliases of one command.
std::span<const CommandEntry> windowCommands()
{
    using namespace WindowCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"Gamble", worldCommand<&gambleToVariable>},
        {"ShowGamble", worldCommand<&showGamble, CommandDefault::Integer>},
        {"ShowDiceGame", worldCommand<&showDiceGame>},
        {"ShowFishGame", worldCommand<&showFishGame>},
        {"ShowMiniGame", worldCommand<&showMiniGame>},
        {"OpenPaper", worldCommand<&openPaper>},
    };
    return table;
}
