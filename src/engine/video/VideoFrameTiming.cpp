/*
 * Checks picture sizes and works out frame durations and display times, with no state of its own.
 * Doubtful input falls back to a usable value: a fixed duration, or the previous time plus the
 * duration.
 */
#include "engine/video/VideoFrameTiming.h"

#include <cmath>
#include <limits>

const char* videoFrameBudgetFailure(int width, int height)
{
    // Dividing by height avoids a product; at height 1080 the widest picture passing this test is
    // 62137.
    if (width < 1 || height < 1 || static_cast<std::int64_t>(width) > kMaxVideoFramePixels / height)
        return "frame dimensions exceed the decoded pixel budget";
    if (videoFrameBytes(width, height) > kMaxVideoFrameBytes)
        return "frame exceeds the video texture byte budget";
    return nullptr;
}

float videoFrameDurationMs(std::int64_t frameDuration, float timeBaseMs, float streamIntervalMs)
{
    double duration = streamIntervalMs;
    if (frameDuration > 0 && timeBaseMs > 0.0f)
        duration = static_cast<double>(frameDuration) * timeBaseMs;
    if (!std::isfinite(duration) || duration <= 0.0 || duration > std::numeric_limits<float>::max())
        return kFallbackFrameDurationMs;
    return static_cast<float>(duration);
}

float videoFrameDisplayMs(float previousMs, float durationMs, std::int64_t timestamp, std::int64_t start,
                          float timeBaseMs, std::int64_t noTimestamp)
{
    float display = previousMs < 0.0f ? 0.0f : previousMs + durationMs;
    if (timestamp != noTimestamp && start != noTimestamp) {
        // Both operands become double before subtracting, so distant 64-bit timestamps cannot
        // overflow.
        const double fromStart = (static_cast<double>(timestamp) - static_cast<double>(start)) * timeBaseMs;
        // After a frame at 40 with duration 20, a timestamp at 45 gives 45, while one at 35 is
        // ignored and gives 60.
        if (std::isfinite(fromStart) && fromStart >= 0.0 && fromStart <= std::numeric_limits<float>::max() &&
            fromStart > previousMs)
            display = static_cast<float>(fromStart);
    }
    return display;
}
