/*
 * Keeps video time as the distance from a start tick, so seeking and resuming work by moving that
 * start.
 */
#include "engine/video/VideoClock.h"

void VideoClock::reset(float now)
{
    startTick = now;
    pauseTick = 0.0f;
    paused = false;
}

void VideoClock::setPaused(bool pause, float now)
{
    if (pause) {
        paused = true;
        pauseTick = now;
    } else {
        // Started at 100, paused at 400 and resumed at 1000, the start becomes 700 and the time
        // still reads 300.
        startTick = now - pauseTick + startTick;
        paused = false;
    }
}

float VideoClock::seek(float t, float now)
{
    startTick = (paused ? pauseTick : now) - t;
    return time(now);
}
