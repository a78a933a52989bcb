/*
 * Saves canInput, clears it and returns a guard that restores the saved value, so an inner pause
 * leaves input off for the outer one.
 */
#include "script/api/InputPause.h"

#include "world/LiveWorld.h"
#include "world/global/Global.h"

ScopeGuard pauseWorldInput(LiveWorld& game)
{
    Global* global = game.global();
    if (!global)
        return {};
    const bool previous = global->canInput;
    global->canInput = false;
    return ScopeGuard([&game, global, previous] {
        if (LiveWorld::current() == &game && game.global() == global)
            global->canInput = previous;
    });
}
