/*
 * Counts element time from the first update and leaves the modal loop with result 0 when the
 * duration is reached.
 */
#include "script/api/waiting/ScriptSleep.h"

ScriptSleep::ScriptSleep(std::int64_t durationMs) : duration_(durationMs)
{
    name = kElementName;
    hitTestable = 0;
    enabled = 0;
    drawable = 0;
}

ScriptSleep::~ScriptSleep() = default;

void ScriptSleep::update()
{
    if (!started_) {
        resetTime();
        started_ = true;
        return;
    }
    // Tested before the cast, which would turn a negative duration into a huge wait.
    if (duration_ <= 0 || time() >= static_cast<std::uint64_t>(duration_))
        exitLoop(0);
}
