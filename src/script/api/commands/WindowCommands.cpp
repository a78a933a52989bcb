#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/window/WindowOperations.h"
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
int openPaper(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    std::vector<std::string> texts;
    for (int index = 2; index <= count; ++index)
        texts.push_back(luaStringArg(state, index));
    WindowOperations::openPaper(world, luaIntArg(state, 1), texts);
    return 0;
}

// ShowGamble(stake, opponent) -> 1 or 0.
int showGamble(lua_State* state, LiveWorld& world)
{
    lua_pushinteger(state, WindowOperations::gamble(world, luaIntArg(state, 1), luaIntArg(state, 2)));
    return 1;
}

// Gamble(stake, opponent, variable): the outcome goes into the variable.
int gambleToVariable(lua_State* state, LiveWorld& world)
{
    const int nameType = lua_type(state, 3);
    if (nameType != LUA_TSTRING && nameType != LUA_TNUMBER)
        return 0;
    WindowOperations::gambleToVariable(world, luaIntArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3));
    return 0;
}

// ShowDiceGame(title).
int showDiceGame(lua_State* state, LiveWorld& world)
{
    WindowOperations::showDiceGame(world, luaStringArg(state, 1));
    return 0;
}

// ShowFishGame(): its arguments are not read.
int showFishGame(lua_State*, LiveWorld& world)
{
    WindowOperations::showFishGame(world);
    return 0;
}

// ShowMiniGame(kind, bank, opponent, character name, variable). Only the
// full form reads more than the kind, which is read as text: a number
// names no game.
int showMiniGame(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    if (count != 5) {
        WindowOperations::showMiniGame(world, luaStringArg(state, 1), kDefaultMiniGameBank, 0, "", "");
        return 0;
    }
    WindowOperations::showMiniGame(world, luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3),
                                   luaStringArg(state, 4), luaStringArg(state, 5));
    return 0;
}

}  // namespace WindowCommandHandlers

// Game windows and mini-games.
// Names on one line are aliases of one command.
std::span<const CommandEntry> windowCommands()
{
    using namespace WindowCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"Gamble", scriptCommand<&gambleToVariable, 3>},
        {"ShowGamble", scriptCommand<&showGamble, 0, CommandDefault::Integer>},
        {"ShowDiceGame", scriptCommand<&showDiceGame, 0>},
        {"ShowFishGame", scriptCommand<&showFishGame, 0>},
        {"ShowMiniGame", scriptCommand<&showMiniGame, 1>},
        {"OpenPaper", scriptCommand<&openPaper, 2>},
    };
    return table;
}
