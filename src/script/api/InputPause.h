#pragma once

#include "platform/tasks/ScopeGuard.h"

class LiveWorld;

// The waits of the scripts (Sleep, the blocking moves of the player) turn
// the world's input switch (CanInput of the saved game state) off for
// their duration. The returned guard puts back what the switch was when it
// goes out of scope, also when a quit or a script error unwinds the wait,
// unless the world it belongs to is gone by then. Without a world state it
// changes nothing.
ScopeGuard pauseWorldInput(LiveWorld& game);
