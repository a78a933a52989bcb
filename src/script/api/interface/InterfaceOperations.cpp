// The HUD, the mouse cursor, the player's input switch and the return to
// the title as the scripts switch them.
#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"
#include "menus/control/MenuController.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

void ScriptAPI::hideInterface(bool closeMenus)
{
    if (!game_)
        return;
    if (const std::shared_ptr<MenuController>& menus = game_->menuController())
        menus->hideInterface();
    if (closeMenus)
        game_->closeAllMenus();
}

void ScriptAPI::showInterface()
{
    if (!game_)
        return;
    if (const std::shared_ptr<MenuController>& menus = game_->menuController())
        menus->showInterface();
}

void ScriptAPI::setInputEnabled(bool on)
{
    if (!game_)
        return;
    // A button or finger still held would otherwise keep the player
    // walking after the switch went off.
    if (!on)
        game_->releaseTouchPointers();
    if (Global* state = game_->global())
        state->canInput = on;
}

void ScriptAPI::hideMouseCursor()
{
    engine_->hideCursor();
}

void ScriptAPI::showMouseCursor()
{
    engine_->showCursor();
}

void ScriptAPI::returnToTitle()
{
    if (!game_)
        return;
    // A parallel script left queued would run in the next game.
    game_->clearParallelScriptRequests();
    // The main scene reads the result in its next update; until then the
    // running script goes on.
    game_->worldElement().exitLoop(1);
}
