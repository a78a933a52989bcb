#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/talk/TalkOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <cstdint>
#include <string>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace TalkCommandHandlers {

// Talk(name) shows a talk of the map's talk file (a number names the
// section of that text); Talk(from, to) a run of the talk text table.
int talk(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    if (count == 1)
        TalkOperations::talk(world, luaStringArg(state, 1));
    else
        TalkOperations::talkRange(world, luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// ShowTalk(from, to).
int showTalk(lua_State* state, LiveWorld& world)
{
    TalkOperations::talkRange(world, luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// Say(text), Say(text, portrait), Say(speaker, text) or
// Say(speaker, text, portrait): a number (a numeric string too) in second
// place is the portrait; a missing portrait is -1.
int say(lua_State* state, LiveWorld& world)
{
    const int count = lua_gettop(state);
    if (count == 1) {
        TalkOperations::say(world, luaStringArg(state, 1), -1);
        return 0;
    }
    if (lua_isnumber(state, 2)) {
        TalkOperations::say(world, luaStringArg(state, 1), luaIntArg(state, 2));
        return 0;
    }
    const std::string line = TalkOperations::formatSpeakerLine(world, luaStringArg(state, 1), luaStringArg(state, 2));
    TalkOperations::say(world, line, count >= 3 ? luaIntArg(state, 3) : -1);
    return 0;
}

// DisplayMessage(text): does not wait.
int displayMessage(lua_State* state, LiveWorld& world)
{
    TalkOperations::displayMessage(world, luaStringArg(state, 1));
    return 0;
}

}  // namespace TalkCommandHandlers

// Talk and speech.
// Names on one line are aliases of one command.
std::span<const CommandEntry> talkCommands()
{
    using namespace TalkCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"Talk", scriptCommand<&talk, 1>},
        {"ShowTalk", scriptCommand<&showTalk, 2>},
        {"Say", scriptCommand<&say, 1>},
        {"DisplayMessage", scriptCommand<&displayMessage, 1>}, {"MessageBox", scriptCommand<&displayMessage, 1>},
        {"Message", scriptCommand<&displayMessage, 1>},
    };
    return table;
}
