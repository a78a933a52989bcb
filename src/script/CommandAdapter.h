#pragma once

class LiveWorld;
struct lua_State;

// The one adapter every command handler runs through. It turns a
// std::exception thrown by the handler into the Lua error
// "<command>: <what()>", raised from the handler's own frame once the
// exception is gone, so that the script can catch it with pcall and no C++
// exception reaches Lua (whose protected calls would swallow it). Lua's own
// errors are not std::exceptions and pass through untouched. There is no
// catch-all here: ScopeGuard's destructor is the only one.
//
// A family's table names its handlers through the templates below:
//
//   {"AddMoney", scriptCommand<&addMoney, 1>},
//   {"GetMoney", scriptCommand<&getMoney, 0, CommandDefault::Integer>},
//   {"printf", plainCommand<&logText>},
//
// where `int addMoney(lua_State*, LiveWorld&)` reads its arguments, calls
// its family's operations on the world (script/api/<family>/) and returns
// the number of values it pushed; the adapter has already made sure of the
// world and of at least the given number of arguments. worldCommand is the
// same without an argument count, for handlers that check their own.

// What a command hands back when there is no world to ask: nothing, or the
// query's default answer.
enum class CommandDefault {
    None,         // no values
    Integer,      // 0
    Number,       // 0.0
    String,       // ""
    TwoIntegers,  // 0, 0
};

using WorldCommandHandler = int (*)(lua_State* state, LiveWorld& game);

// Runs `call(state, context)`; a std::exception it throws becomes the Lua
// error named after the running command.
int runGuardedCommand(lua_State* state, int (*call)(lua_State*, void*), void* context);
// Pushes the default answer; returns how many values it pushed.
int pushCommandDefault(lua_State* state, CommandDefault answer);
// The live world the commands act on, or null.
LiveWorld* commandWorld();
// The script passed at least `count` arguments.
bool hasCommandArguments(lua_State* state, int count);

// A command of the live world: without a world, or with fewer than
// `minimumArguments` arguments, it does nothing but answer its default (a
// host may run without a world).
template <WorldCommandHandler handler, int minimumArguments = 0, CommandDefault answer = CommandDefault::None>
int scriptCommand(lua_State* state)
{
    LiveWorld* game = commandWorld();
    if (!game || !hasCommandArguments(state, minimumArguments))
        return pushCommandDefault(state, answer);
    return runGuardedCommand(
        state, [](lua_State* s, void* world) { return handler(s, *static_cast<LiveWorld*>(world)); }, game);
}

// A command of the live world that reads its arguments itself.
template <WorldCommandHandler handler, CommandDefault answer = CommandDefault::None>
int worldCommand(lua_State* state)
{
    return scriptCommand<handler, 0, answer>(state);
}

// A command that needs no world (printf).
template <int (*handler)(lua_State*)>
int plainCommand(lua_State* state)
{
    return runGuardedCommand(state, [](lua_State* s, void*) { return handler(s); }, nullptr);
}
