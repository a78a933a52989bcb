#include "script/api/InputPause.h"

#include "game/GameManager.h"
#include "world/global/Global.h"

ScopeGuard pauseWorldInput(GameManager& game)
{
    Global* global = game.global();
    if (!global)
        return {};
    const bool previous = global->canInput;
    global->canInput = false;
    return ScopeGuard([&game, global, previous] {
        if (GameManager::getInstance() == &game && game.global() == global)
            global->canInput = previous;
    });
}
