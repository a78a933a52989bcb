/*
 * Computes gain and pan from a position alone, without keeping state. At x = 3, y = 0 the distance
 * is about 3.16, so volume 1 gives gain 0.158, left 0.23 and right 1.40.
 */
#include "engine/sound/SoundPanning.h"

#include <cmath>

namespace {

// At exactly this distance 0.5 / 5000 equals kFarGain, so the gain does not jump at the limit.
constexpr float kFarDistance = 5000.0f;
constexpr float kFarGain = 0.0001f;
constexpr float kSqrt2 = 1.41421356f;

}  // namespace

TrackGains computeTrackGains(float volume, bool positional, float x, float y)
{
    TrackGains gains;
    gains.gain = volume;
    const float distance = std::sqrt(x * x + y * y + 1.0f);
    if (positional)
        gains.gain *= distance > kFarDistance ? kFarGain : 0.5f / distance;
    if (!(gains.gain >= 0.0f))  // also catches not-a-number
        gains.gain = 0.0f;
    if (!positional)
        return gains;

    gains.stereo = true;
    const float c = x / distance;
    if (c < -1.0f) {
        gains.left = kSqrt2;
        gains.right = 0.0f;
    } else if (c > 1.0f) {
        gains.left = 0.0f;
        gains.right = kSqrt2;
    } else {
        gains.left = std::sqrt(1.0f - c);
        gains.right = std::sqrt(1.0f + c);
    }
    return gains;
}
