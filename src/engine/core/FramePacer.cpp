#include "FramePacer.h"

#include "TickSource.h"

#include <algorithm>
#include <cmath>

std::uint64_t FramePacer::refreshIntervalMs(float refreshHz)
{
    const float hz = std::isfinite(refreshHz) && refreshHz > 0.0f ? refreshHz : kDefaultRefreshHz;
    // At least a millisecond, even for a display that claims thousands of hertz.
    return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(1000.0f / hz));
}

std::uint32_t FramePacer::afterPresent(float refreshHz)
{
    const std::uint64_t now = platformTicks();
    const std::optional<std::uint64_t> previous = lastFrameEnd_;
    lastFrameEnd_ = now;
    if (!previous || now < *previous)
        return 0;
    const std::uint64_t interval = refreshIntervalMs(refreshHz);
    const std::uint64_t took = now - *previous;
    if (took + kToleranceMs >= interval)
        return 0;
    const auto rest = static_cast<std::uint32_t>(interval - took);
    platformSleep(rest);
    // The next frame counts from when this one really ended.
    lastFrameEnd_ = platformTicks();
    return rest;
}
