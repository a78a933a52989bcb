// The HUD, the mouse cursor, the player's input switch and the return to
// the title as the scripts switch them.
#include "script/api/interface/InterfaceOperations.h"

#include "engine/Engine.h"
#include "menus/control/MenuController.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

void InterfaceOperations::hideInterface(LiveWorld& world, bool closeMenus)
{
    if (const std::shared_ptr<MenuController>& menus = world.menuController())
        menus->hideInterface();
    if (closeMenus)
        world.closeAllMenus();
}

void InterfaceOperations::showInterface(LiveWorld& world)
{
    if (const std::shared_ptr<MenuController>& menus = world.menuController())
        menus->showInterface();
}

void InterfaceOperations::setInputEnabled(LiveWorld& world, bool on)
{
    // A button or finger still held would otherwise keep the player
    // walking after the switch went off.
    if (!on)
        world.releaseTouchPointers();
    if (Global* state = world.global())
        state->canInput = on;
}

void InterfaceOperations::hideMouseCursor(LiveWorld& /*world*/)
{
    Engine::getInstance().hideCursor();
}

void InterfaceOperations::showMouseCursor(LiveWorld& /*world*/)
{
    Engine::getInstance().showCursor();
}

void InterfaceOperations::returnToTitle(LiveWorld& world)
{
    // A parallel script left queued would run in the next game.
    world.clearParallelScriptRequests();
    // The main scene reads the result in its next update; until then the
    // running script goes on.
    world.worldElement().exitLoop(1);
}
