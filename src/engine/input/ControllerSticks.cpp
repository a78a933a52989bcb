/*
 * Scales raw axis values to floats, with a round dead zone for sticks: it is measured on the
 * length of both axes, not on each one.
 */
#include "ControllerSticks.h"

#include <algorithm>
#include <cmath>

namespace ControllerSticks {

float normalise(std::int16_t raw)
{
    return raw > 0 ? static_cast<float>(raw) / 32767.0f : static_cast<float>(raw) / 32768.0f;
}

float rawLength(std::int16_t rawX, std::int16_t rawY)
{
    return std::hypot(normalise(rawX), normalise(rawY));
}

StickVector stickVector(std::int16_t rawX, std::int16_t rawY)
{
    const float x = normalise(rawX);
    const float y = normalise(rawY);
    const float length = std::hypot(x, y);
    if (length <= kDeadZone)
        return {};
    // The length is above the dead zone here, so the division below cannot be by zero. A length of
    // 0.5 gives magnitude 0.4, and both axes shrink by 0.8.
    const float magnitude = length > kFullDeflection ? 1.0f : (length - kDeadZone) / (kFullDeflection - kDeadZone);
    const float scale = magnitude / length;
    return {x * scale, y * scale, magnitude};
}

float triggerValue(std::int16_t raw)
{
    return std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f);
}

}  // namespace ControllerSticks
