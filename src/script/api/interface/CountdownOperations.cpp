// The countdown timer as the scripts start, stop and hide it. The countdown
// is the game manager's, counted down by its update; the window follows it
// every frame, and the calls here make a change visible at once.
#include "script/api/interface/InterfaceOperations.h"

#include "menus/control/MenuController.h"
#include "save/gameini/TimerState.h"
#include "world/LiveWorld.h"

void InterfaceOperations::openTimer(LiveWorld& world, std::int32_t seconds)
{
    TimerState& countdown = world.timerState();
    countdown.totalSecond = seconds;
    countdown.accumulatedMilliseconds = 0;
    countdown.isOn = true;
    // Whether the window is hidden stays as it was.
    if (const std::shared_ptr<MenuController>& menus = world.menuController())
        menus->openTimerWindow(seconds);
}

void InterfaceOperations::closeTimer(LiveWorld& world)
{
    TimerState& countdown = world.timerState();
    countdown.isOn = false;
    // A closed countdown forgets its script, which must not fire when a
    // later one passes the same second.
    countdown.isScriptSet = false;
    countdown.timerScript.clear();
    if (const std::shared_ptr<MenuController>& menus = world.menuController())
        menus->closeTimerWindow();
}

void InterfaceOperations::hideTimer(LiveWorld& world)
{
    world.timerState().isHidden = true;
    if (const std::shared_ptr<MenuController>& menus = world.menuController())
        menus->hideTimerWindow();
}
