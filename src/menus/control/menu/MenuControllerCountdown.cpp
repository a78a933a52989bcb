// The countdown window's forwards. The window has no display of its own
// yet, so there is nothing to show or hide: they change nothing until it has.
#include "menus/control/MenuController.h"

void MenuController::openTimerWindow(std::int32_t /*seconds*/) {}

void MenuController::hideTimerWindow() {}

void MenuController::closeTimerWindow() {}
