/*
 * Resets the hint record and hands out its one instance, which is built on the first call.
 */
#include "menus/control/hints/ControllerHintState.h"

void ControllerHintState::activate()
{
    *this = ControllerHintState{};
    active = true;
}

void ControllerHintState::deactivate()
{
    // clear() alone would keep the capacity.
    labelCache.clear();
    labelCache.shrink_to_fit();
    active = false;
}

ControllerHintState& controllerHintState()
{
    static ControllerHintState state;
    return state;
}
