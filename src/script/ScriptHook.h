#pragma once

struct lua_State;
struct lua_Debug;

// The error value that ends a script because the program quits: the address
// of this object, pushed as a light userdata. Compared by address only.
extern const char scriptAbortSentinel;

// The instruction-count hook of every host (and every thread of its state):
// raises the abort once a quit is requested, and the error "script ran too
// long without a frame" once the host's instruction budget for the current
// engine frame is spent. Having raised either, it fires on every
// instruction of that thread until the cause is gone, so that a script
// catching the error with pcall cannot carry on.
void scriptCountHook(lua_State* state, lua_Debug* event);

// Raises the abort in `state`, with the hook firing on every instruction.
[[noreturn]] void raiseScriptAbort(lua_State* state);

// Whether the value at `index` is the abort while a quit is requested.
bool isScriptAbort(lua_State* state, int index);
