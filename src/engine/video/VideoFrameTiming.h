#pragma once

#include <cstdint>

inline constexpr std::int64_t kMaxVideoFramePixels = 67108864;  // 64 Mi pixels
inline constexpr std::int64_t kMaxVideoFrameBytes = 67108864;   // 64 MiB of texture
inline constexpr float kFallbackFrameDurationMs = 20.0f;

// Why a decoded picture of that size cannot be shown, or null when it can:
// each side at least 1, at most 64 Mi pixels, at most 64 MiB as a 4-byte
// texture.
const char* videoFrameBudgetFailure(int width, int height);

// The texture bytes of a picture that passed the budget.
inline std::int64_t videoFrameBytes(int width, int height)
{
    return static_cast<std::int64_t>(width) * height * 4;
}

// A frame's own duration in ms (its duration in time-base units times the
// time base) when both are positive, else the stream's frame interval; 20 ms
// when that is no positive finite number either.
float videoFrameDurationMs(std::int64_t frameDuration, float timeBaseMs, float streamIntervalMs);

// When a frame is shown: the previous frame's time plus this duration (0
// for the first frame, previousMs < 0), replaced by the timestamp's time
// from the start when that is a finite, non-negative number that comes
// after the previous frame. `noTimestamp` marks a missing timestamp.
float videoFrameDisplayMs(float previousMs, float durationMs, std::int64_t timestamp, std::int64_t start,
                          float timeBaseMs, std::int64_t noTimestamp);
