#pragma once

// The water surface's waves and ripples as the settings and the save keep
// them.

#include <cstdint>

// A wave that travels across the whole surface along one direction.
struct WaterWave {
    float dirX = 1.0f;          // cos(angle)
    float dirY = 0.0f;          // -sin(angle): screen y grows downward
    float amplitude = 0.0f;     // pixels
    float angularSpeed = 0.0f;  // radians per second
    float waveNumber = 0.0f;    // radians per pixel
    float angle = 0.0f;         // radians
    float phase = 0.0f;         // pixels

    bool operator==(const WaterWave&) const = default;
};

// A wave that spreads in circles from a centre fixed on the ground.
struct WaterRadialWave {
    float amplitude = 0.0f;
    float angularSpeed = 0.0f;
    float waveNumber = 0.0f;
    float centreX = 0.0f;  // water coordinates
    float centreY = 0.0f;

    bool operator==(const WaterRadialWave&) const = default;
};

// A short-lived ring started by a press; x and y in water coordinates.
struct WaterRipple {
    float x = 0.0f;
    float y = 0.0f;
    std::uint64_t start = 0;     // ms
    std::uint64_t lifetime = 0;  // ms; 0 makes it inert
};
