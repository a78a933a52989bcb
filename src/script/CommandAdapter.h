#pragma once

#include <type_traits>

class LiveWorld;
class ScriptAPI;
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
// where `int addMoney(lua_State*, ScriptAPI&)` reads its arguments, calls
// the script operations and returns the number of values it pushed; the
// adapter has already made sure of the operations and of at least the
// given number of arguments. A handler that needs the world itself rather
// than the operations takes `LiveWorld&` through worldCommand.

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
using OperationsCommandHandler = int (*)(lua_State* state, ScriptAPI& operations);

// Runs `call(state, context)`; a std::exception it throws becomes the Lua
// error named after the running command.
int runGuardedCommand(lua_State* state, int (*call)(lua_State*, void*), void* context);
// Pushes the default answer; returns how many values it pushed.
int pushCommandDefault(lua_State* state, CommandDefault answer);
// The live world the commands act on, or null.
LiveWorld* commandWorld();
// The script operations of the live world, or null without a world or
// before it built them.
ScriptAPI* commandOperations();
// The script passed at least `count` arguments.
bool hasCommandArguments(lua_State* state, int count);

// A command of the live world: without a GameManager it does nothing and
// answers its default (a host may run without a world).
template <WorldCommandHandler handler, CommandDefault answer = CommandDefault::None>
int worldCommand(lua_State* state)
{
    LiveWorld* game = commandWorld();
    if (!game)
        return pushCommandDefault(state, answer);
    return runGuardedCommand(
        state, [](lua_State* s, void* world) { return handler(s, *static_cast<LiveWorld*>(world)); }, game);
}

// A command of the script operations: without a world it answers its
// default; without the operations or with fewer than `minimumArguments`
// arguments it does nothing but answer its default.
// The handler takes the operations, or the live world to call its families'
// operations on (the world is there whenever its operations are).
template <auto handler, int minimumArguments = 0, CommandDefault answer = CommandDefault::None>
int scriptCommand(lua_State* state)
{
    ScriptAPI* operations = commandOperations();
    if (!operations || !hasCommandArguments(state, minimumArguments))
        return pushCommandDefault(state, answer);
    if constexpr (std::is_convertible_v<decltype(handler), WorldCommandHandler>) {
        return runGuardedCommand(
            state, [](lua_State* s, void* world) { return handler(s, *static_cast<LiveWorld*>(world)); },
            commandWorld());
    } else {
        static_assert(std::is_convertible_v<decltype(handler), OperationsCommandHandler>);
        return runGuardedCommand(
            state, [](lua_State* s, void* ops) { return handler(s, *static_cast<ScriptAPI*>(ops)); }, operations);
    }
}

// A command that needs no world (printf).
template <int (*handler)(lua_State*)>
int plainCommand(lua_State* state)
{
    return runGuardedCommand(state, [](lua_State* s, void*) { return handler(s); }, nullptr);
}
