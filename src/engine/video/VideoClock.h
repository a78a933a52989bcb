#pragma once

// The millisecond clock of one video. It reads the platform tick count as
// single-precision milliseconds, passed in by the caller, so that tests can
// drive it without waiting.
struct VideoClock {
    float startTick = 0.0f;
    bool paused = false;
    float pauseTick = 0.0f;

    // now - start, paused or not.
    float elapsed(float now) const { return now - startTick; }
    // The video time: frozen at the pause while paused.
    float time(float now) const { return paused ? pauseTick - startTick : elapsed(now); }
    // Starts again at 0, running.
    void reset(float now);
    // Pausing remembers now; resuming moves the start by the paused span.
    void setPaused(bool pause, float now);
    // Moves the start so that the video time reads `t`; returns that time.
    float seek(float t, float now);
};
