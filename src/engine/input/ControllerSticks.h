#pragma once

#include <cstdint>

// The arithmetic that turns raw gamepad axes into stick vectors and trigger
// values, with the thresholds the bindings use.
namespace ControllerSticks {

// Below this length a stick counts as centred (worn sticks rarely rest at 0).
constexpr float kDeadZone = 0.2f;
// Past this length a stick counts as fully pushed.
constexpr float kFullDeflection = 0.95f;
// An analog input crossing this turns on (and counts as a first use of a pad).
constexpr float kOnThreshold = 0.55f;
// A trigger that is on turns off again at this value or below.
constexpr float kOffThreshold = 0.45f;
// The largest raw trigger value of a pad at rest (0.45 of full travel).
constexpr std::int16_t kIdleTriggerRaw = 14745;

struct StickVector {
    float x = 0.0f;
    float y = 0.0f;
    float magnitude = 0.0f;
};

// One raw axis value as -1 to 1 (negative values scaled by 2^-15, positive by 1/32767).
float normalise(std::int16_t raw);
// The stick from its two raw axes: (0, 0) inside the dead zone, else scaled
// so that the magnitude runs from 0 at the dead zone to 1 at full deflection.
StickVector stickVector(std::int16_t rawX, std::int16_t rawY);
// The stick's length without dead zone.
float rawLength(std::int16_t rawX, std::int16_t rawY);
// A trigger from its raw axis, clamped to 0 to 1.
float triggerValue(std::int16_t raw);

}  // namespace ControllerSticks
