#include "save/gameini/TimerState.h"

bool TimerState::isTriggerCrossed(std::int32_t previous, std::int32_t remaining, std::int32_t trigger)
{
    return trigger >= 0 && remaining <= trigger && trigger <= previous;
}

void TimerState::switchOff()
{
    isOn = false;
    totalSecond = 0;
    accumulatedMilliseconds = 0;
    isScriptSet = false;
    timerScript.clear();
}
