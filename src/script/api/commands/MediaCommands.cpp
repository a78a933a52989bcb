#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/media/MediaOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <string>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace MediaCommandHandlers {

// PlayMusic(name): without a name nothing happens (an empty one stops the
// music).
int playMusic(lua_State* state, LiveWorld& game)
{
    if (lua_gettop(state) >= 1)
        game.playMusic(luaStringArg(state, 1));
    return 0;
}

// PlayRandomMusic(a, b, c): missing names are empty.
int playRandomMusic(lua_State* state, LiveWorld& world)
{
    std::string names[3];
    for (int index = 1; index <= 3; ++index)
        if (lua_gettop(state) >= index)
            names[index - 1] = luaStringArg(state, index);
    MediaOperations::playRandomMusic(world, names[0], names[1], names[2]);
    return 0;
}

int stopMusic(lua_State* /*state*/, LiveWorld& game)
{
    game.stopMusic();
    return 0;
}

int playSound(lua_State* state, LiveWorld& world)
{
    MediaOperations::playSound(world, luaStringArg(state, 1));
    return 0;
}

int stopSounds(lua_State* /*state*/, LiveWorld& world)
{
    MediaOperations::stopSounds(world);
    return 0;
}

// PlayMovie(file): returns once the video has ended.
int playMovie(lua_State* state, LiveWorld& world)
{
    MediaOperations::playMovie(world, luaStringArg(state, 1));
    return 0;
}

int stopMovie(lua_State* /*state*/, LiveWorld& world)
{
    MediaOperations::stopMovie(world);
    return 0;
}

}  // namespace MediaCommandHandlers

// Music, sound and video.
// Names on one line are aliases of one command.
std::span<const CommandEntry> mediaCommands()
{
    using namespace MediaCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"PlayMusic", worldCommand<&playMusic>},
        {"PlayRandomMusic", scriptCommand<&playRandomMusic, 0>},
        {"StopMusic", worldCommand<&stopMusic>},
        {"PlaySound", scriptCommand<&playSound, 1>},
        {"StopSound", scriptCommand<&stopSounds, 0>},
        {"PlayMovie", scriptCommand<&playMovie, 1>},
        {"StopMovie", scriptCommand<&stopMovie, 0>},
    };
    return table;
}
