#pragma once

#include <cstdint>
#include <string>

// The game manager's countdown timer: the scripts start it, the per-frame
// update counts it down, and a save keeps it in "game.ini".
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
};
