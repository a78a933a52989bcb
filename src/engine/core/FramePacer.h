#pragma once

#include <cstdint>
#include <optional>

// Keeps presented frames one display refresh apart where presenting does
// not wait for the display (no vsync: a virtual display, some drivers), so
// that the frame loop does not spin a whole core at the title or on the
// map. Where vsync waits, frames already come a refresh apart and nothing
// is slept. Runs on the engine's clock and sleep (TickSource.h).
class FramePacer {
public:
    // The refresh rate taken when the display does not tell its own.
    static constexpr float kDefaultRefreshHz = 60.0f;
    // Frames this close to a whole interval count as paced by the display:
    // the clock counts whole milliseconds.
    static constexpr std::uint64_t kToleranceMs = 1;

    // Called right after a frame was presented, with the display's refresh
    // rate (0 or less when unknown). Sleeps the rest of the refresh interval
    // when the frame, counted from the end of the previous one, took less;
    // answers the milliseconds it slept (0 for none).
    std::uint32_t afterPresent(float refreshHz);
    // The next frame starts a new count (nothing was presented for a while).
    void reset() { lastFrameEnd_.reset(); }

    // Whole milliseconds of one refresh at that rate (the default when unknown).
    static std::uint64_t refreshIntervalMs(float refreshHz);

private:
    std::optional<std::uint64_t> lastFrameEnd_;
};
