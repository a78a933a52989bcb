#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"
#include "world/LiveWorld.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace MagicCommandHandlers {

// The commands below need at least this many arguments; with fewer they do
// nothing.
bool given(lua_State* state, int count)
{
    return lua_gettop(state) >= count;
}

template <bool talent>
int learnMagic(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && given(state, 1))
        api->learnPlayerMagic(luaStringArg(state, 1), talent);
    return 0;
}

// AddOneMagic(character, file): the player or a party character learns it.
int addOneMagic(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && given(state, 2))
        api->addMagicToCharacter(luaStringArg(state, 1), luaStringArg(state, 2), 0);
    return 0;
}

int removeMagic(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && given(state, 1))
        api->removePlayerMagic(luaStringArg(state, 1));
    return 0;
}

int addMagicExperience(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && given(state, 2))
        api->addPlayerMagicExperience(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int setMagicLevel(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && given(state, 2))
        api->setPlayerMagicLevel(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// GetMagicLevel(file) answers the level; 0 without an argument.
int magicLevel(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    lua_pushinteger(state, api && given(state, 1) ? api->playerMagicLevel(luaStringArg(state, 1)) : 0);
    return 1;
}

// GetPlayerMagicLevel(file, var) stores it.
int storeMagicLevel(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && given(state, 2))
        api->setVar(luaStringArg(state, 2), api->playerMagicLevel(luaStringArg(state, 1)));
    return 0;
}

int moveMagic(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && given(state, 2))
        api->movePlayerMagicToBottomBar(luaStringArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int clearMagic(lua_State* /*state*/, LiveWorld& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->clearPlayerMagic();
    return 0;
}

int storeFreeMagicSpace(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && given(state, 1))
        api->setVar(luaStringArg(state, 1), api->hasFreePlayerMagicSlot() ? 1 : 0);
    return 0;
}

int hasFreeMagicSpace(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    lua_pushinteger(state, api && api->hasFreePlayerMagicSlot() ? 1 : 0);
    return 1;
}

int storeLeechcraftDifference(lua_State* state, LiveWorld& game)
{
    ScriptAPI* api = game.scriptAPI();
    if (api && given(state, 2))
        api->getLeechcraftDifference(luaStringArg(state, 1), luaStringArg(state, 2));
    return 0;
}

}  // namespace MagicCommandHandlers

// Magics.
// Names on one line are aliases of one command.
std::span<const CommandEntry> magicCommands()
{
    using namespace MagicCommandHandlers;
    static constexpr ScriptHandler answerMagicLevel = worldCommand<&magicLevel, CommandDefault::Integer>;
    static constexpr ScriptHandler answerFreeSpace = worldCommand<&hasFreeMagicSpace, CommandDefault::Integer>;
    static constexpr CommandEntry table[] = {
        {"SetMagicLevel", worldCommand<&setMagicLevel>},
        {"GetPlayerMagicLevel", worldCommand<&storeMagicLevel>},
        {"GetLeechcraftDifference", worldCommand<&storeLeechcraftDifference>},
        {"MoveMagic", worldCommand<&moveMagic>},
        {"AddMagic", worldCommand<&learnMagic<false>>},
        {"AddTalent", worldCommand<&learnMagic<true>>},
        {"AddOneMagic", worldCommand<&addOneMagic>}, {"AddOneMogic", worldCommand<&addOneMagic>},
        {"DelMagic", worldCommand<&removeMagic>}, {"DeleteMagic", worldCommand<&removeMagic>},
        {"AddMagicExp", worldCommand<&addMagicExperience>},
        {"ClearMagic", worldCommand<&clearMagic>},
        {"CheckFreeMagicSpace", worldCommand<&storeFreeMagicSpace>},
        {"HasMagicFreeSpace", answerFreeSpace},
        {"GetMagicLevel", answerMagicLevel},
    };
    return table;
}
