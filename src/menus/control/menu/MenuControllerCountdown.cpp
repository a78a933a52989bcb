// The countdown window's forwards: the callers have already set the game
// manager's countdown, and the window would follow it at its next update;
// these make the change visible at once.
#include "menus/control/MenuController.h"

#include "menus/hud/timer/TimerMenu.h"

void MenuController::openTimerWindow(std::int32_t seconds)
{
    if (timerMenu)
        timerMenu->open(seconds);
}

void MenuController::hideTimerWindow()
{
    if (timerMenu)
        timerMenu->hide();
}

void MenuController::closeTimerWindow()
{
    if (timerMenu)
        timerMenu->close();
}
