/*
 * Marks an in-world showing as wanted in the shared hint record; with hints inactive or no gamepad
 * counted, the record stays untouched.
 */
#include "menus/control/hints/ControllerHintRequest.h"

#include "engine/Engine.h"
#include "engine/input/ControllerInput.h"
#include "menus/control/hints/ControllerHintState.h"

void requestControllerHints()
{
    ControllerHintState& hints = controllerHintState();
    if (!hints.active || Engine::getInstance().getControllerInput().getGamepadCount() == 0)
        return;
    hints.requested = true;
    hints.inWorld = true;
}
