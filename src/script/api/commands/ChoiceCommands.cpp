#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/choice/ChoiceOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <string>
#include <vector>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace ChoiceCommandHandlers {

// The string arguments from `first` to `last`, both included.
std::vector<std::string> stringArgs(lua_State* state, int first, int last)
{
    std::vector<std::string> texts;
    for (int index = first; index <= last; ++index)
        texts.push_back(luaStringArg(state, index));
    return texts;
}

// Choose(message, option 1, option 2, variable).
int choose(lua_State* state, LiveWorld& world)
{
    ChoiceOperations::choose(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3),
                             luaStringArg(state, 4));
    return 0;
}

// Select(message id, option 1 id, option 2 id, variable): texts of the talk
// text table.
int selectTalkTexts(lua_State* state, LiveWorld& world)
{
    ChoiceOperations::select(world, luaIntArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3), luaStringArg(state,
                             4));
    return 0;
}

// ChooseEx(message, option 1, ..., option n, variable): the last argument
// is always the variable.
int chooseEx(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    ChoiceOperations::chooseEx(world, luaStringArg(state, 1), stringArgs(state, 2, count - 1), luaStringArg(state,
                               count));
    return 0;
}

// ChooseMultiple(columns, required, variable prefix, message, option 1, ...).
int chooseMultiple(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    ChoiceOperations::chooseMultiple(world, luaIntArg(state, 1), luaIntArg(state, 2), luaStringArg(state, 3),
                                     luaStringArg(state, 4), stringArgs(state, 5, count));
    return 0;
}

// ChoosePlus(speaker, portrait index, layout mode, message, option 1, ...,
// option n, variable): the last argument is always the variable.
int choosePlus(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    ChoiceOperations::choosePlus(world, luaStringArg(state, 1), luaIntArg(state, 2), luaIntArg(state, 3),
                                 luaStringArg(state, 4), stringArgs(state, 5, count - 1), luaStringArg(state, count));
    return 0;
}

}  // namespace ChoiceCommandHandlers

// Choices and their conditions.
// Names on one line are aliases of one command.
std::span<const CommandEntry> choiceCommands()
{
    using namespace ChoiceCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"Choose", scriptCommand<&choose, 4>},
        {"ChooseEx", scriptCommand<&chooseEx, 3>},
        {"ChooseMultiple", scriptCommand<&chooseMultiple, 5>},
        {"ChoosePlus", scriptCommand<&choosePlus, 6>},
        {"Select", scriptCommand<&selectTalkTexts, 4>},
    };
    return table;
}
