#pragma once

#include <cstdint>
#include <string>

class INIReader;

// The game manager's countdown timer: the scripts start it, the per-frame
// update counts it down, and a save keeps it in section [Timer] of
// "game.ini".
struct TimerState {
    bool isOn = false;      // the countdown runs
    bool isHidden = false;  // its window is hidden while it runs
    std::int32_t totalSecond = 0;  // whole seconds left
    std::uint64_t accumulatedMilliseconds = 0;  // counted towards the next second
    bool isScriptSet = false;  // a trigger script waits
    std::int32_t triggerTime = 0;  // the seconds left at which it runs
    std::string timerScript;

    // The trigger lies within the step from `previous` down to `remaining`
    // seconds (both ends included); a negative trigger never fires.
    static bool isTriggerCrossed(std::int32_t previous, std::int32_t remaining, std::int32_t trigger);

    // Stops the countdown and forgets its script; whether the window is
    // hidden stays as it was.
    void switchOff();

    // Replaces section [Timer] with the state. A stopped timer is written
    // with its window and script flags off; negative seconds are written as
    // 0 and the milliseconds modulo 1000.
    static void write(INIReader& document, const TimerState& state);
    // Section [Timer]; a timer that is not on reads as all zero and empty,
    // an empty script as no script set, bad numbers as 0.
    static TimerState read(const INIReader& document);

    bool operator==(const TimerState&) const = default;
};
