/*
 * Decides when a countdown step reaches its trigger, stops the countdown, and carries its state to
 * and from the [Timer] section. Writing and reading are not exact mirrors: write folds the running
 * and hidden flags into one window flag, and read turns that flag back into the hidden state. Both
 * bring the numbers into range, so a value edited by hand is corrected on the next load.
 */
#include "save/gameini/TimerState.h"

#include "platform/ini/INIReader.h"
#include "save/gameini/GameIniValues.h"

#include <algorithm>

namespace {

constexpr const char* kTimerSection = "Timer";

}  // namespace

bool TimerState::isTriggerCrossed(std::int32_t previous, std::int32_t remaining, std::int32_t trigger)
{
    // With trigger 5 the steps 6 to 5 and 5 to 4 both match, and a step from 8 to 3 catches it on
    // the way. Nothing here remembers an earlier match.
    return trigger >= 0 && remaining <= trigger && trigger <= previous;
}

void TimerState::switchOff()
{
    // triggerTime keeps its value too; write still stores it, but read drops it because IsOn is
    // false.
    isOn = false;
    totalSecond = 0;
    accumulatedMilliseconds = 0;
    isScriptSet = false;
    timerScript.clear();
}

void TimerState::write(INIReader& document, const TimerState& state)
{
    // The old keys go first: a leftover "IsHidden" set to true would make read hide a window that
    // was written as shown.
    removeSectionKeys(document, kTimerSection);
    document.setBoolean(kTimerSection, "IsOn", state.isOn);
    document.setInteger(kTimerSection, "TotalSecond", std::max<std::int32_t>(state.totalSecond, 0));
    // "IsHidden" is only read: the window's state is all in this key.
    document.setBoolean(kTimerSection, "IsTimerWindowShow", state.isOn && !state.isHidden);
    document.setBoolean(kTimerSection, "IsScriptSet", state.isOn && state.isScriptSet);
    document.setString(kTimerSection, "TimerScript", state.timerScript);
    document.setInteger(kTimerSection, "TriggerTime", std::max<std::int32_t>(state.triggerTime, 0));
    // 1250 is stored as 250; the whole second is dropped, not carried into TotalSecond.
    document.setUnsigned(kTimerSection, "AccumulatedMilliseconds", state.accumulatedMilliseconds % 1000);
}

TimerState TimerState::read(const INIReader& document)
{
    TimerState state;
    // A stopped timer keeps nothing, whatever else the section says.
    if (!document.getBoolean(kTimerSection, "IsOn", false))
        return state;
    state.isOn = true;
    state.totalSecond = readNonNegativeInt(document, kTimerSection, "TotalSecond");
    // Older saves only have "IsHidden"; a window written as not shown is
    // hidden whatever that says.
    if (document.getBoolean(kTimerSection, "IsTimerWindowShow", true))
        state.isHidden = document.getBoolean(kTimerSection, "IsHidden", false);
    else
        state.isHidden = true;
    state.accumulatedMilliseconds = readUnsignedValue(document, kTimerSection, "AccumulatedMilliseconds") % 1000;
    state.isScriptSet = document.getBoolean(kTimerSection, "IsScriptSet", false);
    state.timerScript = document.getString(kTimerSection, "TimerScript", "");
    if (state.timerScript.empty())
        state.isScriptSet = false;
    state.triggerTime = readNonNegativeInt(document, kTimerSection, "TriggerTime");
    return state;
}
