#pragma once

#include "engine/sprites/IMPImage.h"

#include <cstdint>
#include <vector>

// One sprite of a hit-count orbit.
struct HitCountOrbitEntry {
    std::uint64_t elapsed = 0;
    std::uint64_t vanishStartTime = 0;
    std::int32_t direction = 0;
};

// Sprites orbiting a caster, one per counted hit of a magic.
struct HitCountOrbit {
    IMPImagePtr flyingImage;
    IMPImagePtr vanishImage;
    std::uint64_t startTime = 0;
    std::int32_t maxCount = 0;
    std::int32_t radius = 0;      // pixels
    std::int32_t angleSpeed = 0;  // degrees per second
    std::vector<HitCountOrbitEntry> entries;
};
